/*
 * Exercises a queue that any thread can append to and one thread drains, together with a table
 * that maps notification names to handler lists. The queue tests cover posting from several
 * threads while draining, entries pushed from inside a handler, and a handler that throws. The
 * table test covers handler order and repeated names.
 */
#include "kit/NotificationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(notification_queue, concurrent_posts_are_all_delivered_once_in_order_per_thread) {
  Pelkit::NotificationQueue<int> queue;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 20000;
  std::vector<int> delivered;
  std::vector<std::thread> posters;
  std::atomic<int> done{0};
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) queue.push(t * kPerThread + i);
      ++done;
    });
  }
  // The main thread drains while the posters are still appending.
  while (done < kThreads) queue.deliverAll([&](int value) { delivered.push_back(value); });
  for (auto& poster : posters) poster.join();
  // A last drain after the joins picks up whatever the posters appended after the loop's final
  // pass.
  queue.deliverAll([&](int value) { delivered.push_back(value); });

  ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kThreads * kPerThread));
  std::vector<int> lastSeen(kThreads, -1);
  for (int value : delivered) {
    // Values are t * kPerThread + i, so dividing recovers the posting thread, e.g. 41234 / 20000 =
    // 2; each thread's values must then arrive strictly increasing.
    const int thread = value / kPerThread;
    EXPECT_GT(value, lastSeen[thread]);
    lastSeen[thread] = value;
  }
  EXPECT_TRUE(queue.takeAll().empty());
}

TEST(notification_queue, entries_arriving_during_delivery_go_out_in_the_same_pass) {
  Pelkit::NotificationQueue<std::string> queue;
  queue.push("first");
  std::vector<std::string> seen;
  queue.deliverAll([&](const std::string& name) {
    seen.push_back(name);
    // Pushing from inside a handler must not block, and the new entry is handed out before this
    // deliverAll returns.
    if (name == "first") queue.push("second");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  int calls = 0;
  queue.deliverAll([&](const std::string&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(notification_queue, every_entry_is_let_go_exactly_once_even_when_a_handler_throws) {
  Pelkit::NotificationQueue<std::shared_ptr<int>> queue;
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
  for (const auto& entry : {a, b, c}) queue.push(entry);
  EXPECT_THROW(queue.deliverAll([](const std::shared_ptr<int>& entry) {
    if (*entry == 2) throw std::runtime_error("handler failed");
  }),
               std::runtime_error);
  // A count of 1 means the queue holds no copy of any entry, including c, which comes after the
  // entry whose handler threw.
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(b.use_count(), 1);
  EXPECT_EQ(c.use_count(), 1);
  EXPECT_TRUE(queue.takeAll().empty());
}

TEST(notification_dispatch_table, handlers_in_subscription_order_one_registration_per_name) {
  Pelkit::NotificationDispatchTable<std::string> table;
  EXPECT_TRUE(table.add("NSPreferredScrollerStyleDidChangeNotification", "scroller"));
  // add reports true only for a name's first handler, yet later handlers still join that name's
  // list; names compare case-sensitively, so the lower-case spelling counts as a new name.
  EXPECT_FALSE(table.add("NSPreferredScrollerStyleDidChangeNotification", "gallery"));
  EXPECT_TRUE(table.add("nspreferredscrollerstyledidchangenotification", "other case"));
  const auto* handlers = table.handlersFor("NSPreferredScrollerStyleDidChangeNotification");
  ASSERT_NE(handlers, nullptr);
  EXPECT_EQ(*handlers, (std::vector<std::string>{"scroller", "gallery"}));
  EXPECT_EQ(table.handlersFor("unknown"), nullptr);
}

}  // namespace

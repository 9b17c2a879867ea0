/*
 * Exercises the bridge's map from integer handles to weak references on program objects, with a
 * plain Window as the payload. Tests add entries with registerObject, then read them back through
 * lookup, reverseLookup, references and size. They remove entries with unregister or
 * unregisterViaWeakRef. A handle can carry several entries, and lookup and reverseLookup keep a
 * cached answer that later calls can reuse. Lookups never remove entries, while
 * unregisterViaWeakRef also clears dead ones. CapturedDiagnostics collects the map's log lines so
 * refused or unmatched calls can be compared word for word.
 */
#include "bridge/NSObjectToCorvaneMap.h"

#include "CapturedDiagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The number only tells apart which registered object a lookup handed back.
struct Window {
  int number;
};

using Map = bridge::NSObjectToCorvaneMap<Window>;


// Gives -1 when the reference is empty or its object has died, so one comparison covers the found,
// expired and never-registered cases.
int numberOf(const std::weak_ptr<Window>& ref) {
  auto window = ref.lock();
  return window ? window->number : -1;
}

}  // namespace

TEST(bridge_object_map, handle_zero_is_never_registered) {
  bridge::test::CapturedDiagnostics log;
  Map map;
  auto window = std::make_shared<Window>(Window{1});
  // Handle 0 stands for a nil native object: nothing is stored, one log line is written, and a
  // later lookup of 0 answers an expired reference.
  map.registerObject(0, window);
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                           "NSObjectToCorvaneMap.register failed to register delegate for object as it's ID is nil"});
  EXPECT_EQ(numberOf(map.lookup(0)), -1);
}

TEST(bridge_object_map, the_earliest_live_registration_wins_and_unregister_removes_the_latest) {
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  auto b = std::make_shared<Window>(Window{2});
  map.registerObject(5, a);
  // Both a and b are alive under handle 5, and the earlier one answers the lookup.
  map.registerObject(5, b);
  EXPECT_EQ(numberOf(map.lookup(5)), 1);
  // Only one of the two entries goes, so size drops from 2 to 1 and the lookup still answers a,
  // whose number is 1.
  map.unregister(5);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(numberOf(map.lookup(5)), 1);
}

TEST(bridge_object_map, unregister_clears_the_cached_entry) {
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  map.registerObject(5, a);
  EXPECT_EQ(numberOf(map.lookup(5)), 1);
  // Removal must also drop the cached entry; otherwise this lookup would still hand back a.
  map.unregister(5);
  EXPECT_TRUE(map.lookup(5).expired());
}

TEST(bridge_object_map, a_handle_whose_only_entry_is_dead_finds_nothing_alive) {
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  map.registerObject(5, a);
  EXPECT_EQ(numberOf(map.lookup(5)), 1);  // cached
  // Dropping the only strong hold kills the cached entry's object, so the lookup answers expired
  // even though the entry stays counted.
  a.reset();
  EXPECT_TRUE(map.lookup(5).expired());
  EXPECT_EQ(map.size(), 1u);  // lookups sweep nothing
}

TEST(bridge_object_map, a_live_window_under_a_reused_handle_gets_its_callbacks) {
  Map map;
  auto closed = std::make_shared<Window>(Window{1});
  map.registerObject(5, closed);
  EXPECT_EQ(numberOf(map.lookup(5)), 1);
  closed.reset();  // never unregistered; its native window's address is reused
  auto opened = std::make_shared<Window>(Window{2});
  // The dead cached entry must not hide the newer live one, and the repeated lookup must still
  // answer 2 after the first has run.
  map.registerObject(5, opened);
  EXPECT_EQ(numberOf(map.lookup(5)), 2);
  EXPECT_EQ(numberOf(map.lookup(5)), 2);
}

TEST(bridge_object_map, unregister_of_an_unknown_handle_only_logs) {
  bridge::test::CapturedDiagnostics log;
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  map.registerObject(7, a);
  // A handle with no entries leaves the map unchanged, and exactly one line naming the handle in
  // parentheses is logged.
  map.unregister(42);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"NSObjectToCorvaneMap.unregister No CorvaneObject was found for NSObject(42)"});
}

TEST(bridge_object_map, reverse_lookup_answers_the_earlier_handle_unless_cached) {
  bridge::test::CapturedDiagnostics log;
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  map.registerObject(10, a);
  map.registerObject(20, a);
  // With a under 10 and 20, the earlier handle answers; after unregistering 10 the answer is 20,
  // and that answer is kept even once a is also under 30.
  EXPECT_EQ(map.reverseLookup(a.get()), 10u);
  map.unregister(10);
  EXPECT_EQ(map.reverseLookup(a.get()), 20u);
  map.registerObject(30, a);
  EXPECT_EQ(map.reverseLookup(a.get()), 20u);  // served from the cache
  Window stranger{9};
  // A pointer that was never registered answers 0 and writes the single expected log line.
  EXPECT_EQ(map.reverseLookup(&stranger), 0u);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"NSObjectToCorvaneMap.reverseLookup No NSObject was found for CorvaneObject"});
}

TEST(bridge_object_map, unregister_via_weak_ref_sweeps_the_object_and_every_dead_entry) {
  bridge::test::CapturedDiagnostics log;
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  auto b = std::make_shared<Window>(Window{2});
  auto gone = std::make_shared<Window>(Window{3});
  std::weak_ptr<Window> refA = a;
  map.registerObject(1, refA);
  // Handles 1 and 2 hold separate weak references to a, 3 holds b, 4 holds an object about to die,
  // and 5 holds an empty reference.
  map.registerObject(2, std::weak_ptr<Window>(a));  // another reference to the same object
  map.registerObject(3, b);
  map.registerObject(4, gone);
  map.registerObject(5, std::weak_ptr<Window>());  // registered without a reference
  gone.reset();
  EXPECT_EQ(numberOf(map.lookup(1)), 1);  // cache an entry that goes
  // Every entry for a goes, along with every dead or empty one, so 1, 2, 4 and 5 are removed and
  // the cached entry for 1 is cleared.
  map.unregisterViaWeakRef(refA);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(numberOf(map.lookup(3)), 2);
  EXPECT_TRUE(map.lookup(1).expired());
  map.unregisterViaWeakRef(std::weak_ptr<Window>());  // removes nothing, logs nothing
  EXPECT_EQ(map.size(), 1u);
  // Neither sweep logs anything, unlike unregister of an unknown handle.
  EXPECT_TRUE(log.lines().empty());
}

TEST(bridge_object_map, an_entry_without_a_reference_looks_up_as_nothing) {
  Map map;
  // An empty reference is stored and counted, but lookup treats it like a dead entry.
  map.registerObject(8, std::weak_ptr<Window>());
  EXPECT_EQ(map.size(), 1u);
  EXPECT_TRUE(map.lookup(8).expired());
}

TEST(bridge_object_map, references_come_in_registration_order_dead_ones_included) {
  Map map;
  auto a = std::make_shared<Window>(Window{1});
  auto b = std::make_shared<Window>(Window{2});
  map.registerObject(7, b);
  map.registerObject(5, a);
  {
    auto gone = std::make_shared<Window>(Window{3});
    map.registerObject(9, gone);
  }
  std::vector<int> numbers;
  // references() returns a copy in registration order (handles 7, 5, 9 give 2, 1, -1), so removing
  // handle 5 mid-walk shrinks only the map and not the walk.
  for (const auto& ref : map.references()) {
    if (numbers.empty()) map.unregister(5);  // changing the map while walking the copy
    numbers.push_back(numberOf(ref));
  }
  EXPECT_EQ(numbers, (std::vector<int>{2, 1, -1}));
  EXPECT_EQ(map.size(), 2u);
}

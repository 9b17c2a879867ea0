/*
 * Checks the crash kit's pure text helpers and its alert queue against literal inputs, with no
 * files, processes or desktop involved. Most tests are tables: each row pairs an input with the
 * exact text expected, and the row's input goes into the failure message so a broken row names
 * itself. The queue test drives one queue object through a fixed order of offers and takes,
 * because its answers depend on what was offered before.
 */
#include "kit/CrashAlertQueue.h"
#include "kit/CrashReportText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pelkit::ExceptionSummary;

// The header is the class name, ": " and the number, followed by " reason:" and " message:" only
// when each is non-empty. With no frames the text ends in one line end.
TEST(crash_report_text, header_carries_reason_and_message_only_when_present) {
  struct Case {
    std::string reason, message, header;
  };
  const std::vector<Case> cases = {
      {"", "", "NilObjectException: 0"},
      {"bad", "", "NilObjectException: 0 reason:bad"},
      {"", "gone", "NilObjectException: 0 message:gone"},
      {"bad", "gone", "NilObjectException: 0 reason:bad message:gone"},
  };
  for (const Case& c : cases) {
    ExceptionSummary e{"NilObjectException", 0, c.reason, c.message, {}};
    EXPECT_EQ(Pelkit::reportText(e), c.header + "\n") << c.reason << "/" << c.message;
  }
  // With frames, each follows the header on its own line and the text has no final line end.
  ExceptionSummary withStack{"IOException", 13, "", "", {"Window.Open", "App.Event_Open"}};
  EXPECT_EQ(Pelkit::reportText(withStack), "IOException: 13\nWindow.Open\nApp.Event_Open");
}

// Raise and dispatch frames, blank lines and the bare entry names are dropped, even with padding
// around them. Yet "main" is matched untrimmed, so " main" survives. For "name at file:line" only
// the name before " at " is judged.
TEST(crash_report_text, stack_filter_rules) {
  struct Case {
    const char* line;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"notchWindow.updateNotch", true},
      {"  RaiseNilObjectException  ", false},
      {"RuntimeRaiseException", false},
      {"", false},
      {"   ", false},
      {"crv::runGuarded(std::function<void ()> const&)", false},
      {"objc::send<void>(objc_object*, char const*)", false},
      {"crv::Window::Close()", true},
      {"_objc_msgSend", false},
      {"-[NSApplication run]", false},
      {"main", false},
      {" main", true},  // compared untrimmed
      {"start", false},
      {"RuntimeRun", false},
      {"Application._CallFunctionWithExceptionHandling%%o<Application>p", false},
      {"mainWindow.Open", true},
      // Frames that say where their source is are judged by their function.
      {"main at src/main.cpp:82", false},
      {" main at src/main.cpp:82", true},
      {"App::OpenEvent() at src/shell/App.cpp:140", true},
      {"maintain at home", true},  // " at" without a place is part of the name
  };
  for (const Case& c : cases) EXPECT_EQ(Pelkit::stackLineKept(c.line), c.kept) << '"' << c.line << '"';
}

// The header goes through the same filter as the frames. In the second call "_x" is dropped like
// "_objc_msgSend", which leaves an empty body before the blank line and the versions.
TEST(crash_report_text, alert_explanation_keeps_filtered_lines_then_versions) {
  const std::string report = "RuntimeException: 1 reason:x\nRaiseNilObjectException\nprefs.Open\nmain";
  EXPECT_EQ(Pelkit::crashAlertExplanation(report, "1.0 (1)", "Version 12 (Build x)"),
            "RuntimeException: 1 reason:x\nprefs.Open\n\n1.0 (1)\nVersion 12 (Build x)");
  // A stack whose every line is filtered away: two line ends, then the version.
  EXPECT_EQ(Pelkit::crashAlertExplanation("_x\nmain", "1.0 (1)", "OS"), "\n\n1.0 (1)\nOS");
}

// Colons in the time become dashes. Slashes, backslashes, colons, quotes and control characters
// are removed from the computer name, while dots and spaces stay. "../../etc/x" gives "....etcx",
// and a bare ".." leaves no name at all.
TEST(crash_report_text, file_name_uses_dashes_in_time_and_a_safe_computer_name) {
  struct Case {
    const char* computer;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"studio-7", "Skelby_2024-03-05 09-08-07_studio-7.error"},
      {"Ann's Mac", "Skelby_2024-03-05 09-08-07_Anns Mac.error"},
      {"../../etc/x", "Skelby_2024-03-05 09-08-07_....etcx.error"},
      {"a/b\\c:d\n", "Skelby_2024-03-05 09-08-07_abcd.error"},
      {"..", "Skelby_2024-03-05 09-08-07_.error"},
  };
  for (const Case& c : cases) {
    const std::string name = Pelkit::reportFileName("Skelby", "2024-03-05 09:08:07", c.computer);
    EXPECT_EQ(name, c.name) << c.computer;
    // Whatever the computer name, the file name stays a single path component.
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
}

TEST(crash_report_text, file_content_banner_report_and_three_lines) {
  // The offset is given in seconds and shown as signed whole hours: 3600 gives "+1", -18000 gives
  // "-5" and 0 gives "+0".
  const std::string banner = Pelkit::reportBanner("2024-03-05 09:08:07", 3600);
  const std::string rule(58, '/');
  EXPECT_EQ(banner, rule + "\n/// Error Report written @ 2024-03-05 09:08:07 (+1)\n" + rule + "\n\n");
  EXPECT_NE(Pelkit::reportBanner("t", -5 * 3600).find("(-5)"), std::string::npos);
  EXPECT_NE(Pelkit::reportBanner("t", 0).find("(+0)"), std::string::npos);
  // The report, a blank line, then the application, system and hardware lines, each ending in a
  // line end.
  EXPECT_EQ(Pelkit::reportFileContent("B\n", "E: 1\nframe", "app", "os", "hw"), "B\nE: 1\nframe\n\napp\nos\nhw\n");
}

// The field is the text after "up " up to the next comma, in both the BSD form ("load averages")
// and the Linux form. Output with no such field yields nullopt rather than an empty string.
TEST(crash_report_text, uptime_field_samples) {
  struct Case {
    const char* output;
    std::optional<std::string> field;
  };
  const std::vector<Case> cases = {
      {"10:07 up 5 days, 23:19, 2 users, load averages: 2.17 2.36 2.43", "5 days"},
      {"10:07 up 23:19, 2 users, load averages: 2.17 2.36 2.43", "23:19"},
      {" 13:21:15 up 8 min,  0 user,  load average: 0.49, 0.20, 0.09\n", "8 min"},
      {" 13:21:15 up 3 days,  2:04,  1 user,  load average: 0.49, 0.20, 0.09\n", "3 days"},
      {"", std::nullopt},
      {"up", std::nullopt},
      {"no such shape", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Pelkit::uptimeField(c.output), c.field) << c.output;
}

// At most the first four decimal digits are kept, each written as the hex of its ASCII code.
// 123456789 keeps "1234" and gives "31323334"; 0 gives "30".
TEST(crash_report_text, mail_tag_encodes_the_first_four_digits) {
  EXPECT_EQ(Pelkit::mailSubjectTag(123456789), "31323334");
  EXPECT_EQ(Pelkit::mailSubjectTag(42), "3432");
  EXPECT_EQ(Pelkit::mailSubjectTag(0), "30");
}

// The recipient is left raw, so '+' and '@' stay. Subject and body are percent-encoded byte by
// byte in UTF-8: '[' becomes %5B, newline %0A, and 'ü' becomes %C3%BC.
TEST(crash_report_text, mailto_url_encodes_subject_and_body_but_not_the_recipient) {
  EXPECT_EQ(Pelkit::mailtoURL("help+crash@example.com", "Skelby Error Report [3132]", "a&b=c\n?ü"),
            "mailto:help+crash@example.com?subject=Skelby%20Error%20Report%20%5B3132%5D"
            "&body=a%26b%3Dc%0A%3F%C3%BC");
}

TEST(crash_report_text, mail_body_places_the_information_lines) {
  using enum Pelkit::DiagnosticPlacement;
  // With None the body comes back untouched. The other two placements join the three lines, each
  // ending in a line end, to the body with a blank line between them.
  EXPECT_EQ(Pelkit::mailBodyWithInformation("hi", None, "a", "o", "h"), "hi");
  EXPECT_EQ(Pelkit::mailBodyWithInformation("hi", AfterBody, "a", "o", "h"), "hi\n\na\no\nh\n");
  EXPECT_EQ(Pelkit::mailBodyWithInformation("hi", BeforeBody, "a", "o", "h"), "a\no\nh\n\nhi");
  // The report is trimmed of surrounding whitespace and follows two line ends and the "errorID: "
  // line.
  EXPECT_EQ(Pelkit::crashMailBody("abc", "  E: 1\nframe \n"), "\n\nerrorID: abc\nE: 1\nframe");
}


}  // namespace

namespace {

// While one crash alert is open, a second report must not open a second
// modal alert over it: it waits, and a repeat of a waiting report is dropped.
TEST(crash_alert_queue, a_report_during_an_open_alert_waits_for_it) {
  // offer answers true only when no alert is showing, meaning the caller should open one now.
  // While one is showing, reports wait, and a repeat of a waiting report is dropped, so the count
  // is 2, not 3.
  Pelkit::CrashAlertQueue queue;
  EXPECT_TRUE(queue.offer({"first", "Vendor", "a@b"}));
  EXPECT_FALSE(queue.offer({"second", "Vendor", "a@b"}));
  EXPECT_FALSE(queue.offer({"second", "Vendor", "a@b"}));
  EXPECT_FALSE(queue.offer({"third", "Vendor", "a@b"}));
  EXPECT_EQ(queue.waitingCount(), 2u);

  auto next = queue.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->reportText, "second");
  EXPECT_TRUE(queue.showing());
  next = queue.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->reportText, "third");
  // Once the waiting list is empty, next returns nothing and clears showing, so the following
  // offer opens at once again.
  EXPECT_FALSE(queue.next());
  EXPECT_FALSE(queue.showing());
  EXPECT_TRUE(queue.offer({"fourth", "Vendor", "a@b"}));
}

}  // namespace

namespace {

TEST(crash_report_text, application_line_fields) {
  Pelkit::ApplicationFacts facts{"1.0 (1)", "2h 3m", 118000000, 1234, "Developer ID Application: Tarnwick",
                                 "/opt/Skelby.app/Skelby"};
  // The object count gets thousands separators, and the "Developer ID Application: " prefix
  // shortens to "Dev.ID: ". With an ordinary path the last field is empty, which leaves a trailing
  // ", ".
  EXPECT_EQ(Pelkit::applicationLine(facts), "1.0 (1), 2h 3m, 118 MB (1,234 obj), Dev.ID: Tarnwick, ");
  facts.signingIdentity = "Apple Mac OS Application Signing";
  facts.executablePath = "/private/var/folders/x/Skelby";
  // The store identity and an executable under /private/var/folders each give their own marker
  // text.
  EXPECT_EQ(Pelkit::applicationLine(facts),
            "1.0 (1), 2h 3m, 118 MB (1,234 obj), \uF8FF Mac App Store, \u26A0\uFE0F Translocated");
}

// The memory figure is the kit's own byte text, which never reads "Zero" for
// a few bytes; a count that nothing keeps is left out, not shown as unknown.
TEST(crash_report_text, application_line_memory_and_missing_object_count) {
  // Sizes use decimal units: 999 gives "999 bytes", 1000 gives "1 KB" and 2500000000 gives "2.5
  // GB". With no count, the parentheses are left out entirely.
  const struct {
    std::uint64_t bytes;
    std::optional<std::uint64_t> objects;
    const char* line;
  } cases[] = {
      {1, 7, "1.0, 1s, 1 byte (7 obj), Not code signed, "},
      {999, 1234567, "1.0, 1s, 999 bytes (1,234,567 obj), Not code signed, "},
      {1000, std::nullopt, "1.0, 1s, 1 KB, Not code signed, "},
      {2500000000, std::nullopt, "1.0, 1s, 2.5 GB, Not code signed, "},
  };
  for (const auto& c : cases) {
    const Pelkit::ApplicationFacts facts{"1.0", "1s", c.bytes, c.objects, "Not code signed", "/opt/Skelby"};
    EXPECT_EQ(Pelkit::applicationLine(facts), c.line) << c.bytes;
  }
}

TEST(crash_report_text, system_and_hardware_lines) {
  // "Version" is replaced by "macOS". An empty last hardware field leaves a trailing ", ", and
  // 2600000000 Hz reads "2.6 Ghz".
  EXPECT_EQ(Pelkit::systemLine("Version 12.1 (Build 1)", "5 days", "x86_64", "English"),
            "macOS 12.1 (Build 1), 5 days, x86_64, English");
  EXPECT_EQ(Pelkit::hardwareLine("Standard PC", "2.6 Ghz", "16 GB", ""), "Standard PC @ 2.6 Ghz, 16 GB, ");
  EXPECT_EQ(Pelkit::frequencyText(2600000000ULL), "2.6 Ghz");
}

TEST(crash_report_text, process_start_from_proc_texts) {
  const std::string selfStat =
      "4242 (my (odd) app) S 1 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 12345 1000 10";
  const std::string procStat = "cpu  1 2 3\nintr 5\nbtime 1700000000\nprocesses 9\n";
  // The name contains spaces and parentheses, so the fields are counted from after the last ')'.
  // Field 22, 12345 ticks at 100 per second, is 123.45 s, which is added to btime.
  EXPECT_EQ(Pelkit::processStartTime(selfStat, procStat, 100), 1700000000.0 + 123.45);
  // An unparsable stat or a missing btime yields nullopt.
  EXPECT_FALSE(Pelkit::processStartTime("garbage", procStat, 100));
  EXPECT_FALSE(Pelkit::processStartTime(selfStat, "cpu 1\n", 100));
}

}  // namespace

namespace {

TEST(crash_report_text, stack_frame_names_from_symbol_lines) {
  struct Case {
    const char* line;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"./Skelby(_ZN6Pelkit17checkForHardResetEv+0x19) [0x55d1]", "Pelkit::checkForHardReset()"},
      {"./Skelby(main+0x9) [0x55d1]", "main"},
      {"/usr/lib/libgnustep-gui.so.0.29(+0x2724a) [0x7fda]", "libgnustep-gui.so.0.29+0x2724a"},
      {"./Skelby(_start+0x21) [0x55d1]", "_start"},
      {"no shape at all", "no shape at all"},
  };
  // Mangled names inside the parentheses are demangled and their offset is dropped. An unnamed
  // frame becomes library plus offset, and a line of another shape comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(Pelkit::stackFrameName(c.line), c.name) << c.line;
}

TEST(crash_report_text, stack_frame_lines_name_function_and_source) {
  const char* const root = "/home/dev/skelby";
  struct Case {
    Pelkit::StackFrameSource frame;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{"notchWindow::showWithAnimation()", "/home/dev/skelby/build/../src/shell/notchWindow.cpp", 178, "Skelby", 0x48d25},
       "notchWindow::showWithAnimation() at src/shell/notchWindow.cpp:178"},
      {{"std::function<void ()>::operator()() const", "/usr/include/c++/12/bits/std_function.h", 591, "Skelby", 0x100},
       "std::function<void ()>::operator()() const at std_function.h:591"},
      {{"crv::Application::run()", "", 0, "Skelby", 0x100}, "crv::Application::run()"},
      {{"objc_msg_lookup", "objc/sendmsg.c", 0, "libobjc.so.4", 0x10}, "objc_msg_lookup"},
      {{"", "", 0, "libc.so.6", 0x2724a}, "libc.so.6+0x2724a"},
      {{"", "", 0, "", 0x10}, "?+0x10"},
      // A file that only looks like it is inside the root.
      {{"f()", "/home/dev/skelby-old/src/f.cpp", 3, "Skelby", 0}, "f() at f.cpp:3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pelkit::stackFrameLine(c.frame, root), c.line) << c.line;
}

}  // namespace

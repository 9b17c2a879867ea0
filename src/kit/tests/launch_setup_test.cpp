/*
 * Tests the kit's launch set-up. initWithArguments writes or removes user defaults from a list of
 * bridge values, logs a launch line, reads the pin-stripe default once, chooses the appearance
 * selector and sets the system-version flags. animationUse, fullColorToolbarIconsShouldUse and
 * supportsTabbing are answered from the application's defaults, the desktop's settings or the
 * Objective-C runtime. The LaunchSetup fixture wipes stored settings and starts an application
 * with a fixed version before each case. Several cases patch classes at run time (the process
 * info's system version, NSWindow's tabbing method, a window's appearance) to steer which branch
 * the kit takes.
 */
#include "DesktopSettings.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "RunAlone.h"
#include "StandardErrorCapture.h"
#include "kit/AppInfo.h"
#include "kit/LaunchSetup.h"
#include "kit/NativeAccess.h"
#include "kit/WindowUtilities.h"

#include "bridge/AppKit.h"
#include "bridge/Foundation.h"
#include "corvane/ApplicationObject.h"
#include "corvane/WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using bridge::Value;

// Every helper below goes through the kit's own native accessor; stored() answers nil for a key
// that holds nothing, and the cases compare against that.
ns::UserDefaults defaults() { return ns::UserDefaults(Pelkit::native::standardUserDefaults()); }
id stored(const char* key) { return defaults().objectForKey(key); }
void storeBool(const char* key, bool value) { defaults().setBool(value, key); }
void storeText(const char* key, const char* text) { defaults().setObject(objc::nsString(text), key); }
bool storedBool(const char* key) { return defaults().boolForKey(key); }

using skelby::test::StandardErrorCapture;

// The autorelease pool is a member, so objects the helpers return stay alive for the whole case.
struct LaunchSetup : testing::Test {
  crv::Application application;
  objc::AutoreleasePool pool;
  void SetUp() override {
    // As a new user: an earlier case of the process may have stored settings.
    skelby::test::forgetStoredSettings();
    // These fields are set before start(); the launch line test expects "1.0 (7)", built from
    // versionText and nonReleaseVersion.
    application.version.versionText = "1.0";
    application.version.majorVersion = 1;
    application.version.nonReleaseVersion = 7;
    application.start();
  }
};

// Value{true} is stored as a bool and an empty Value removes its key. A text is stored as a
// string, a 32-bit integer is not stored at all, and keepMe, which is not in the list, is
// untouched.
TEST_F(LaunchSetup, applies_the_settings_to_the_user_defaults) {
  storeBool("removeMe", true);
  storeText("keepMe", "kept");
  Pelkit::initWithArguments({{"NSApplicationCrashOnExceptions", Value{true}},
                             {"removeMe", Value{}},
                             {"aText", Value{"hello"}},
                             {"anInteger", Value{std::int32_t{5}}}});
  EXPECT_TRUE(storedBool("NSApplicationCrashOnExceptions"));
  EXPECT_EQ(stored("removeMe"), nil);
  EXPECT_EQ(objc::toString(stored("aText")), "hello");
  EXPECT_EQ(stored("anInteger"), nil);
  EXPECT_EQ(objc::toString(stored("keepMe")), "kept");
}

// An empty list changes no default but still runs the rest of the set-up: a selector is chosen and
// both bridge modules answer non-zero handles.
TEST_F(LaunchSetup, an_empty_list_changes_no_default_and_still_sets_up) {
  Pelkit::initWithArguments({});
  EXPECT_EQ(stored("NSApplicationCrashOnExceptions"), nil);
  EXPECT_NE(Pelkit::appearanceFunctionSelector(), nullptr);
  // Both bridge modules started, AppKit's after Foundation's.
  EXPECT_NE(Foundation::NSUserDefaults_standard(), 0U);
  EXPECT_NE(AppKit::NSApplicationSharedApplication(), 0U);
  EXPECT_NE(AppKit::NSColor_seperatorColorToUse(), 0U);
}

TEST_F(LaunchSetup, writes_the_launch_line_to_the_system_log) {
  // The capture collects standard error while it lives, so the launch line written during
  // initWithArguments lands in text().
  StandardErrorCapture capture;
  Pelkit::initWithArguments({{"NSApplicationCrashOnExceptions", Value{true}}});
  const std::string log = capture.text();
  EXPECT_NE(log.find("- launched version: " + Pelkit::infoVersionString()), std::string::npos) << log;
  EXPECT_NE(log.find("- launched version: 1.0 (7)"), std::string::npos) << log;
}

// drawPinStrips is read only by initWithArguments, so storing false afterwards leaves
// pinstripesShouldDraw at its launch value.
TEST_F(LaunchSetup, reads_the_pin_stripe_default_as_it_stood_at_launch) {
  storeBool("drawPinStrips", true);
  Pelkit::initWithArguments({});
  EXPECT_TRUE(Pelkit::pinstripesShouldDraw());
  storeBool("drawPinStrips", false);
  EXPECT_TRUE(Pelkit::pinstripesShouldDraw());
}

// The expected selector is effectiveAppearance when the shared application responds to it,
// otherwise appearance.
TEST_F(LaunchSetup, chooses_the_appearance_selector_the_application_answers) {
  Pelkit::initWithArguments({});
  const bool effective = objc::respondsTo(Pelkit::native::sharedApplication(), "effectiveAppearance");
  EXPECT_TRUE(sel_isEqual(Pelkit::appearanceFunctionSelector(),
                          objc::sel(effective ? "effectiveAppearance" : "appearance")));
}

// The version NSProcessInfo answers while the object lives.
class AnsweredSystemVersion {
 public:
  // Puts answer in place of operatingSystemVersion on the process-info object's class, so calls to
  // that method return whatever set() last stored.
  AnsweredSystemVersion() {
    objc::addOrReplaceMethod(object_getClass(Pelkit::native::processInfo()), "operatingSystemVersion", &answer);
  }
  void set(const Foundation::NSOperatingSystemVersion& version) { version_ = version; }

 private:
  // Has the shape of an Objective-C method (receiver, selector); it copies the three parts of the
  // stored version into the kit's return type.
  static ns::OperatingSystemVersion answer(id, SEL) {
    return {version_.majorVersion, version_.minorVersion, version_.patchVersion};
  }
  // Static because answer is a plain function with no object to reach.
  static inline Foundation::NSOperatingSystemVersion version_{};
};

// The launch flags are those of the version the system answers, on either
// side of each threshold; a kernel's release (6.1.0) sets neither.
TEST_F(LaunchSetup, version_flags_are_those_of_the_running_system) {
  AnsweredSystemVersion system;
  // 10.14.0 is the first case with mojave true and 11.0.0 the first with bigSur; 6.1.0 has a major
  // below 10, so neither flag is set.
  const struct {
    Foundation::NSOperatingSystemVersion version;
    bool mojave, bigSur;
  } cases[] = {
      {{10, 13, 6}, false, false}, {{10, 14, 0}, true, false}, {{10, 15, 7}, true, false},
      {{11, 0, 0}, true, true},    {{6, 1, 0}, false, false},
  };
  for (const auto& c : cases) {
    // Set before initWithArguments, because the set-up asks the patched method for the version.
    system.set(c.version);
    // Flags that must change for the case to pass.
    Pelkit::adoptSystemVersion(c.mojave ? Foundation::NSOperatingSystemVersion{}
                                        : Foundation::NSOperatingSystemVersion{12, 0, 0});
    Pelkit::initWithArguments({});
    EXPECT_EQ(Pelkit::runningSystemVersion(), c.version);
    // Major and minor only, such as "10.14", used to label a failure.
    const std::string version = std::to_string(c.version.majorVersion) + "." + std::to_string(c.version.minorVersion);
    EXPECT_EQ(Pelkit::operatingSystemisAtLeastMojave(), c.mojave) << version;
    EXPECT_EQ(Pelkit::operatingSystemisAtLeastBigSur(), c.bigSur) << version;
  }
}

// Checked against the real running version: it is at least itself and at least 0.0.0, never at
// least the next major, and its versionNumber is positive.
TEST_F(LaunchSetup, version_flags_follow_the_running_system) {
  Pelkit::initWithArguments({});
  const Foundation::NSOperatingSystemVersion running = Pelkit::runningSystemVersion();
  EXPECT_GT(Pelkit::versionNumber(running), 0);
  EXPECT_TRUE(Pelkit::operatingSystemIsAtLeastVersion(running.majorVersion, running.minorVersion,
                                                      running.patchVersion));
  EXPECT_FALSE(Pelkit::operatingSystemIsAtLeastVersion(running.majorVersion + 1, 0, 0));
  EXPECT_TRUE(Pelkit::operatingSystemIsAtLeastVersion(0, 0, 0));
}

// The default is read at every call, not only at launch, so each store flips the answer at once;
// the wiped store makes it true at first.
TEST_F(LaunchSetup, animations_follow_the_application_default) {
  EXPECT_TRUE(Pelkit::animationUse());
  storeBool("animationDisabledForThisApplication", true);
  EXPECT_FALSE(Pelkit::animationUse());
  storeBool("animationDisabledForThisApplication", false);
  EXPECT_TRUE(Pelkit::animationUse());
}

// The desktop's animation switch, in a settings store of the test's own
// (a key file under the test's configuration folder).
TEST(animation_use, the_desktops_reduced_motion_wins_over_the_application_default) {
  // DesktopSettings gives the desktop's settings a key file of the test's own; with
  // enable-animations stored off, animationUse is false although the application default allows
  // animation.
  skelby::test::DesktopSettings desktop;
  desktop.store("enable-animations", false);
  objc::AutoreleasePool pool;
  // The workspace must not answer the reduce-motion query, so the result can only come from the
  // desktop's switch.
  ASSERT_FALSE(objc::respondsTo(Pelkit::native::sharedWorkspace(), "accessibilityDisplayShouldReduceMotion"));
  storeBool("animationDisabledForThisApplication", false);
  EXPECT_FALSE(Pelkit::animationUse());
}

// Stored on, stored off, or not stored (the schema's default: on).
TEST(animation_use, the_desktops_switch_is_read_from_its_key_file_with_the_schemas_default) {
  skelby::test::DesktopSettings desktop;
  objc::AutoreleasePool pool;
  storeBool("animationDisabledForThisApplication", false);
  EXPECT_TRUE(Pelkit::animationUse()) << "nothing stored";
  desktop.store("enable-animations", true);
  EXPECT_TRUE(Pelkit::animationUse()) << "stored on";
  desktop.store("enable-animations", false);
  EXPECT_FALSE(Pelkit::animationUse()) << "stored off";
}

namespace {
// Each entry of /proc/self/task is one thread of this process.
long threadCount() {
  long count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}
}  // namespace

// Read once at launch: neither dconf's store (the desktop's usual one) nor
// the key file starts a thread or a connection to a message bus for it.
TEST(animation_use, reading_the_desktops_switch_starts_no_thread) {
  objc::AutoreleasePool pool;
  // The workspace is made before any count, so only what animationUse itself starts would change
  // the number.
  Pelkit::native::sharedWorkspace();
  // Guards GSETTINGS_BACKEND, which setenv below changes for the whole process.
  const skelby::test::KeptEnvironmentVariable keptBackend("GSETTINGS_BACKEND");
  for (const char* backend : {"dconf", "keyfile"}) {
    setenv("GSETTINGS_BACKEND", backend, 1);
    const long before = threadCount();
    Pelkit::animationUse();
    EXPECT_EQ(threadCount(), before) << backend;
  }
}

// Below 11 the icons are full colour whether Pelkit.fullColorIconsUse is stored on or off,
// including 10.16.0; at 11.0.0 with the default off they are not.
TEST_F(LaunchSetup, toolbar_icons_are_full_colour_before_big_sur_whatever_the_default) {
  struct Case {
    Foundation::NSOperatingSystemVersion system;
    bool stored;
    bool fullColour;
  };
  for (const Case c : {Case{{10, 15, 7}, false, true}, Case{{10, 15, 7}, true, true}, Case{{11, 0, 0}, false, false},
                       Case{{10, 16, 0}, true, true}}) {
    Pelkit::adoptSystemVersion(c.system);
    storeBool("Pelkit.fullColorIconsUse", c.stored);
    EXPECT_EQ(Pelkit::fullColorToolbarIconsShouldUse(), c.fullColour) << c.system.majorVersion << c.stored;
  }
}

namespace {
// Does nothing; only its presence matters, because it makes NSWindow respond to the tabbing
// selector.
void allowsAutomaticWindowTabbing(id, SEL, BOOL) {}
}  // namespace

TEST_F(LaunchSetup, tabbing_is_asked_of_the_system_once) {
  id windowClass = objc::classObject("NSWindow");
  ASSERT_FALSE(objc::respondsTo(windowClass, "setAllowsAutomaticWindowTabbing:"));
  // The first call fixes the answer: after the method is added below, supportsTabbing still
  // answers false.
  EXPECT_FALSE(Pelkit::supportsTabbing());
  // The system now offers tabbing; the program keeps the answer it had.
  objc::addOrReplaceMethod(object_getClass(windowClass), "setAllowsAutomaticWindowTabbing:",
                           &allowsAutomaticWindowTabbing);
  ASSERT_TRUE(objc::respondsTo(windowClass, "setAllowsAutomaticWindowTabbing:"));
  EXPECT_FALSE(Pelkit::supportsTabbing());
}

// This test program runs inside a bundle with the application's information list.
TEST(info_bundle, entries_come_from_the_application_bundle) {
  objc::AutoreleasePool pool;
  // Each value comes from the information list of the bundle the test runs in, so these checks pin
  // that list's entries.
  EXPECT_EQ(Pelkit::infoBundleIdentifier(), "com.tarnwick.skelby");
  EXPECT_EQ(Pelkit::infoLocalizedAppName(), "Skelby");
  EXPECT_EQ(Pelkit::infoPublisherName(), "Tarnwick Software");
  EXPECT_EQ(Pelkit::infoPublisherURL(), "https://www.tarnwick.example/");
  EXPECT_EQ(Pelkit::infoPublisherSupportEmail(), "support@tarnwick.example");
}

// The window answers an appearance of this name (none while it is null).
const char* windowAppearanceName = nullptr;
// Installed as a window's effectiveAppearance; it answers nil when no name is set, which isDark
// must take as not dark.
id windowAppearance(id, SEL) {
  if (windowAppearanceName == nullptr) return nil;
  return ns::Appearance::named(windowAppearanceName).get();
}

// Before the launch set-up there is no selector to ask with: the window's
// own appearance answers, and a window without one is not dark.
TEST_F(LaunchSetup, dark_appearance_is_told_before_the_launch_set_up) {
  // The launch set-up is made once per process.
  if (Pelkit::appearanceFunctionSelector() != nullptr) {
    // The selector is chosen once per process, so the case runs again in a process of its own
    // where no launch set-up has run.
    return skelby::test::runCurrentTestAlone("the appearance selector is chosen before the launch set-up");
  }
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{});
  EXPECT_FALSE(Pelkit::isDark(*window));

  // The method is replaced on the window's class, so every window of that class answers
  // windowAppearanceName from here on.
  objc::addOrReplaceMethod(object_getClass(window->native()), "effectiveAppearance", &windowAppearance);
  struct Case {
    const char* name;
    bool dark;
  };
  for (const Case c : {Case{"NSAppearanceNameDarkAqua", true}, Case{"NSAppearanceNameAqua", false},
                       Case{nullptr, false}}) {
    // DarkAqua counts as dark; Aqua and no appearance do not.
    windowAppearanceName = c.name;
    EXPECT_EQ(Pelkit::isDark(*window), c.dark) << (c.name ? c.name : "no appearance");
  }
  window->Close();
}

}  // namespace

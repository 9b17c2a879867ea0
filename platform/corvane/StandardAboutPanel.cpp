/*
 * Replaces NSApplication's two standard About panel methods with functions that fill a
 * class-library window from an options dictionary, the main bundle's information and the process
 * name. ensureStandardAboutPanel installs them once; either method goes through showPanel, which
 * gathers the content, reuses the open panel or makes and centers a new one, and shows it.
 * SingleWindow keeps at most one panel open at a time.
 */
#include "StandardAboutPanel.h"

#include "ImageWell.h"
#include "Label.h"
#include "PushButton.h"
#include "SingleWindow.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Window.h"

#include <memory>
#include <optional>
#include <string_view>

namespace crv {
namespace {

constexpr int kWidth = 320;
constexpr int kIconSize = 64;
constexpr char kEscape = 27;

// A text of the options or of the bundle's information; none when absent or
// not text.
std::optional<std::string> textOf(id value) {
  // A value of any other kind, such as a number under a text key, counts as absent.
  if (value == nil || !objc::isKindOf(value, "NSString")) return std::nullopt;
  return objc::toString(value);
}

std::optional<std::string> optionText(id options, std::string_view key) {
  // Options that are not a dictionary are treated as no options at all.
  if (options == nil || !objc::isKindOf(options, "NSDictionary")) return std::nullopt;
  return textOf(ns::Dictionary(options).objectForKey(key));
}

std::string bundleText(std::string_view key) {
  // A missing bundle key gives an empty text, which callers test for.
  return textOf(ns::Bundle::main().objectForInfoDictionaryKey(key)).value_or(std::string());
}

class AboutPanel : public Window, public SingleWindow<AboutPanel> {
 public:
  // Laid out top-down in a fixed width of 320: the icon centered at x 128, labels inset 12 on each
  // side (width 296), and the OK button centered at x 118 near the bottom of the 222-high panel.
  AboutPanel() : Window(options()) {
    icon_ = add<ImageWell>(base::IntRect{(kWidth - kIconSize) / 2, 16, kIconSize, kIconSize});
    icon_->setImageScaling(ImageWell::Scaling::ProportionallyUpOrDown);
    name_ = add<Label>(base::IntRect{12, 90, kWidth - 24, 22});
    name_->setAlignment(TextAlignment::Center);
    name_->setBold(true);
    name_->setFontSize(15);
    version_ = add<Label>(base::IntRect{12, 116, kWidth - 24, 18});
    version_->setAlignment(TextAlignment::Center);
    version_->setSelectable(true);
    copyright_ = add<Label>(base::IntRect{12, 138, kWidth - 24, 34});
    copyright_->setAlignment(TextAlignment::Center);
    copyright_->setMultiline(true);
    copyright_->setFontName("SmallSystem");
    ok_ = add<PushButton>(base::IntRect{(kWidth - 84) / 2, 184, 84, 24}, "OK");
    ok_->setName("aboutPanelOK");
    ok_->setDefault(true);
    ok_->Action = [this] { Close(); };
    // Only a single Escape character closes; any other key answers false and stays unhandled here.
    KeyDown = [this](const std::string& key) {
      if (key.size() != 1 || key[0] != kEscape) return false;
      Close();
      return true;
    };
    // The OK button, Escape and the FileClose menu item all close the same way.
    AddMenuHandler("FileClose", [this] {
      Close();
      return true;
    });
  }

  void show(const AboutPanelContent& content) {
    // A panel without a name is titled just "About".
    setTitle(content.name.empty() ? "About" : "About " + content.name);
    icon_->setImage(content.icon);
    name_->setText(content.name);
    version_->setText(content.version);
    copyright_->setText(content.copyright);
    Show();
  }

 private:
  static Options options() {
    Options options;
    options.kind = Kind::ModelessDialog;
    options.bounds = {0, 0, kWidth, 222};
    options.hasMinimizeButton = false;
    options.hasMaximizeButton = false;
    options.resizeable = false;
    return options;
  }

  std::shared_ptr<ImageWell> icon_;
  std::shared_ptr<Label> name_;
  std::shared_ptr<Label> version_;
  std::shared_ptr<Label> copyright_;
  std::shared_ptr<PushButton> ok_;
};

void showPanel(id options) {
  runGuarded([&] {
    // The content is gathered before the panel is found or made, so a throwing lookup leaves any
    // open panel as it was.
    const AboutPanelContent content = objc::guarded([&] { return aboutPanelContent(options); });
    std::shared_ptr<AboutPanel> panel = AboutPanel::openInstance();
    if (!panel) {
      panel = AboutPanel::instance();
      // Only a newly made panel is centered; an open one keeps where the user moved it.
      objc::guarded([&] { ns::Window(panel->native()).center(); });
    }
    panel->show(content);
  });
}

void orderFrontWithOptions(id, SEL, id options) { showPanel(options); }
// The sender of orderFrontStandardAboutPanel: is ignored, and the panel is shown as with no
// options.
void orderFront(id, SEL, id) { showPanel(nil); }

}  // namespace

AboutPanelContent aboutPanelContent(id options) {
  AboutPanelContent content;
  // The name comes from the ApplicationName option, else CFBundleName; an empty result, even from
  // an empty option, falls back to the process name.
  content.name = optionText(options, "ApplicationName").value_or(bundleText("CFBundleName"));
  if (content.name.empty()) content.name = ns::ProcessInfo::current().processName();
  const std::string shortVersion = bundleText("CFBundleShortVersionString");
  // An ApplicationVersion option is shown as given; otherwise a short version of 1.2 gives
  // "Version 1.2", and no version gives empty text.
  content.version = optionText(options, "ApplicationVersion")
                        .value_or(shortVersion.empty() ? std::string() : "Version " + shortVersion);
  content.copyright = optionText(options, "Copyright").value_or(bundleText("NSHumanReadableCopyright"));
  id icon = options != nil && objc::isKindOf(options, "NSDictionary")
                ? ns::Dictionary(options).objectForKey("ApplicationIcon")
                : nil;
  const bool iconGiven = icon != nil && objc::isKindOf(icon, "NSImage");
  // Only an NSImage under ApplicationIcon is used; anything else falls back to the application's
  // icon image.
  content.icon = iconGiven ? icon : ns::Application::shared().applicationIconImage();
  return content;
}

void ensureStandardAboutPanel() {
  // The static initializer makes the two methods get replaced once per process, on the
  // NSApplication class itself, however often this is called.
  static const bool installed = [] {
    Class application = objc::classNamed("NSApplication");
    objc::addOrReplaceMethod(application, "orderFrontStandardAboutPanelWithOptions:", &orderFrontWithOptions);
    objc::addOrReplaceMethod(application, "orderFrontStandardAboutPanel:", &orderFront);
    return true;
  }();
  (void)installed;
}

}  // namespace crv

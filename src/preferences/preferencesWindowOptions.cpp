// The options button: the notch's display options in a menu, and the
// window's appearance switched by an Option-click.
#include "preferencesWindow.h"

#include "OptionsMenu.h"
#include "TemplateTexts.h"
#include "bridge/AppKit.h"
#include "bridge/macOSThemeColors.h"
#include "corvane/CheckBox.h"
#include "corvane/ImageWell.h"
#include "corvane/Keyboard.h"
#include "corvane/NativeControlViews.h"
#include "corvane/MenuItem.h"
#include "corvane/PushButton.h"
#include "corvane/SystemLog.h"
#include "kit/LaunchSetup.h"
#include "kit/ManagedMenuItems.h"
#include "kit/PopupMenus.h"
#include "kit/WindowUtilities.h"
#include "shell/App.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/notchWindow.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Window.h"

namespace preferences {

namespace {

constexpr double kMenuOffsetY = -10;
constexpr unsigned long kScaleProportionallyDown = 0;
const crv::Color kLightBackground = crv::Color::rgb(236, 236, 236);
const crv::Color kDarkBackground = crv::Color::rgb(50, 50, 52);
// Texts and pictures on the dark background.
const crv::Color kDarkLookText = crv::Color::rgb(230, 230, 230);
constexpr base::DoubleSize kGearSize{18, 18};

NotchOptions storedOptions() {
  return {shell::defaults::boolFor(shell::keys::kShowInOneSpace), shell::defaults::boolFor(shell::keys::kHiddenInExpose),
          shell::defaults::boolFor(shell::keys::kHiddenInFullScreen),
          shell::defaults::boolFor(shell::keys::kLockToMenuBarHeight)};
}

}  // namespace

void preferencesWindow::optionsButton_Open() {
  optionsButton_->setBordered(false);
  // Scaled down to fit; the button answers it on macOS, its cell here.
  const ns::Button button(optionsButton_->native());
  if (objc::respondsTo(button.get(), "setImageScaling:")) {
    button.setImageScaling(kScaleProportionallyDown);
  } else if (objc::respondsTo(button.cell(), "setImageScaling:")) {
    ns::Button(button.cell()).setImageScaling(kScaleProportionallyDown);
  }
  showLookOnControls();
}

void preferencesWindow::showLookOnControls() {
  const bool dark = Pelkit::isDark(*this);
  prefsOnLaunch_->setCaptionColor(dark ? std::optional(kDarkLookText) : std::nullopt);
  id gear = objc::objectOf(AppKit::NSImage_withName("NSimageNameActionTemplate"));
  objc::AutoreleasePool pool;
  if (gear != nil && dark) gear = crv::tintedTemplateCopy(gear, crv::nativeColor(kDarkLookText));
  // Smaller than the button, so that the focus ring goes round the gear.
  optionsButton_->setImage(crv::resizedCopy(gear, kGearSize));
}

void preferencesWindow::optionsButton_Action() {
  if (crv::Keyboard::AsyncOptionKey()) {
    macOSThemeColors::setNeedsUpdating();
    const std::string name =
        toggledAppearanceName(Pelkit::isDark(*this), Pelkit::operatingSystemIsAtLeastVersion(10, 14, 0));
    ns::Window(native()).setAppearance(ns::Appearance::named(name).get());
    // The class library paints the content itself: its background follows.
    setBackgroundColor(Pelkit::isDark(*this) ? kDarkBackground : kLightBackground);
    showLookOnControls();
    Pelkit::NSView_invalidate(contentView());
    return;
  }

  const auto menu = std::make_shared<crv::MenuItem>();
  for (const OptionsMenuRow& row : optionsMenuRows(storedOptions(), kLockHeightToMenubar())) {
    auto item = std::make_shared<crv::MenuItem>(row.caption);
    item->Tag = row.tag;
    menu->AddMenu(item);
    const auto last = Pelkit::lastItem(*menu);
    last->setEnabled(row.enabled);
    if (!row.tag.empty()) last->setHasCheckMark(row.checked);
  }
  const auto chosen = Pelkit::popUpWithinView(*menu, 0, kMenuOffsetY, *optionsButton_, -1);
  if (!chosen) return;
  const auto key = optionKeyForTag(chosen->Tag);
  if (!key) return;

  const ns::UserDefaults defaults = shell::defaults::standard();
  if (optionWriteFor(defaults.boolForKey(*key)) == OptionWrite::RemoveKey) {
    defaults.removeObject(*key);
  } else {
    defaults.setBool(true, *key);
  }

  // The notch window reads its options when it opens: a shown one is
  // replaced at once, without the switch's slides.
  ::App* app = shell::App();
  if (app == nullptr) return;
  if (auto old = app->currentNotch()) {
    auto replacement = notchWindow::create();
    ns::Window(replacement->native()).orderFront();
    old->Close();
    app->setCurrentNotch(replacement);
  }
}

}  // namespace preferences

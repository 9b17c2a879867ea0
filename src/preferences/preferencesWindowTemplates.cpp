// The gallery's templates and the current display's tile.
#include "preferencesWindow.h"

#include "CurrentDisplay.h"
#include "PreferencesSettings.h"
#include "TemplateTable.h"
#include "screenTemplateButton.h"
#include "bridge/macOSSystem.h"
#include "controls/TKFlexView.h"
#include "corvane/ImageWell.h"
#include "corvane/Screens.h"
#include "kit/ControlFillingScope.h"
#include "kit/MetricUnits.h"
#include "macos/DisplayServices.h"
#include "shell/App.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/TKScreenInfo.h"
#include "shell/notchWindow.h"
#include "base/Text.h"
#include "objc/ns/Screen.h"

#include <cstring>

namespace preferences {

namespace {

// Millimetres where the system uses metric units, otherwise inches. The tooltip and the template
// table both take this unit.
LengthUnit userUnit() { return Pelkit::usesMetricUnits() ? LengthUnit::Millimetres : LengthUnit::Inches; }

// The computer's model identifier; empty when the system cannot tell it.
std::string modelIdentifier() {
  const auto value = macOSSystem::sysctl("hw.model");
  // sysctl hands back raw bytes. strnlen bounds the text by the buffer's size, so a value with no
  // terminator is read only within the buffer, and a trailing null is dropped.
  if (!value || value->empty()) return {};
  const auto* text = reinterpret_cast<const char*>(value->data());
  return std::string(text, strnlen(text, value->size()));
}

// The physical width the system reports for the only display (not its
// calibration); 0 with none or several.
double singleScreenWidthInMM() {
  // With two or more displays there is no single width, and 0 is returned rather than one
  // display's width.
  if (crv::screenCount() != 1) return 0;
  return macos::CGDisplayScreenSize(ns::Screen(ns::Screen::screens().objectAt(0)).displayID()).width;
}

}  // namespace

void preferencesWindow::updateTemplates() {
  // The scope holds `updating` for the whole refill. While it is set, the handlers store nothing,
  // so the deleting, appending and reselecting below do not write a choice back.
  Pelkit::ControlFillingScope filling(updating);
  TemplateTableInputs inputs;
  inputs.screenCount = crv::screenCount();
  inputs.singleScreenWidthInMM = singleScreenWidthInMM();
  inputs.customScreenWidthInMM =
      shell::defaults::lengthFor(keys::kCustomScreenWidthInMM, shell::LengthKind::SimulatedScreenWidth);
  inputs.unit = userUnit();
  const auto templates = templateTable(inputs);
  const std::string choice = effectiveChoice(shell::defaults::stringFor(keys::kSelectedTemplate), templates);

  // Emptied first, so that repeated calls never add a second copy of any tile.
  gallery_->deleteAllItems();
  std::shared_ptr<screenTemplateButton> chosen;
  for (const auto& t : templates) {
    auto item = add<screenTemplateButton>();
    // Every tile gets the hook; only a tile whose template is Custom ever calls it.
    item->openCustomSizeEditor = hooks_.openCustomSizeEditor;
    gallery_->append(item);
    item->setTemplate(t);
    // This is an exact, case-sensitive match. If two templates share the identifier, the later
    // tile wins.
    if (t->UUID == choice) chosen = item;
  }
  if (!gallery_->items().empty()) {
    // The first tile is the one filled from the notch's display. With an empty table nothing is
    // filled.
    updateButtonToMatchNotchScreen(static_cast<screenTemplateButton&>(*gallery_->items().front()));
  }
  // Selected only after all tiles exist. When nothing matches, no tile is selected.
  if (chosen) chosen->setSelected(true);
}

std::shared_ptr<TKScreenInfo> preferencesWindow::displayOf(const crv::Window& window) const {
  return TKScreenInfo::createWithWindow(&window);
}

std::shared_ptr<TKScreenInfo> preferencesWindow::notchScreen() const {
  std::shared_ptr<TKScreenInfo> screen;
  // The fallbacks are tried in order. With the notch hidden but this window on a second display,
  // that second display is answered. With neither window placed, screen 0 is answered.
  if (::App* app = shell::App()) {
    if (auto notch = app->currentNotch()) screen = displayOf(*notch);
  }
  if (!screen) screen = displayOf(*this);
  // Neither window lies on a display: the main one, rather than none.
  if (!screen) screen = TKScreenInfo::createWithNSScreen(objc::handleOf(ns::Screen::screens().objectAt(0)));
  return screen;
}

void preferencesWindow::updateButtonToMatchNotchScreen(screenTemplateButton& item) {
  const std::shared_ptr<TKScreenInfo> screen = notchScreen();
  // A tile that has no template yet is left alone.
  if (!screen || !item.templ()) return;
  const std::string model = modelIdentifier();
  const DisplayFacts facts{screen->name(), screen->isBuiltIn(), screen->diagonalinmm(),
                           screen->prefferedPhysicalSize(), screen->pixelSize(), screen->dpi()};
  item.ImageWell1().setTooltip(currentDisplayHelp(facts, model, userUnit()));
  // The shared template is rewritten in place. Setting it again redraws the label and icon from
  // the new name and kind.
  item.templ()->name = facts.name;
  item.templ()->type = displayKind(facts.builtIn, model);
  item.setTemplate(item.templ());
}

void preferencesWindow::notificationReceived(const std::string& name, const services::Variant&,
                                             const services::Variant&) {
  // The name is compared without regard to case; every other notification is ignored.
  if (!base::equals(name, shell::kNotchChangedScreensMessage, base::CaseSensitivity::Insensitive)) return;
  // The current display's tile by its identifier: the user may have taken
  // it out of the gallery, and then there is nothing to refresh.
  const auto& items = gallery_->items();
  const auto index = indexOfIdentifier(items, kCurrentTemplateID, [](const auto& item) {
    const auto* tile = dynamic_cast<const screenTemplateButton*>(item.get());
    // Items that are not tiles, and tiles with no template, give an empty identifier, which never
    // matches.
    return tile != nullptr && tile->templ() ? tile->templ()->UUID : std::string();
  });
  if (index) updateButtonToMatchNotchScreen(static_cast<screenTemplateButton&>(*items[*index]));
}

}  // namespace preferences

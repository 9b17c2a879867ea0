// The update window's frame and controls, as constructed: every control at
// its place on its panel, with its locks and font, the tab order and the
// handlers.

#include "NextCheck.h"
#include "YsUpdateEngineV9Window.h"
#include "update/engine/EngineActions.h"
#include "update/engine/SystemPackagePlatform.h"
#include "update/engine/YsUpdateEngineV9.h"

#include "corvane/NonVisualControl.h"
#include "objc/ns/Color.h"
#include "objc/ns/TextView.h"

namespace update::window {
namespace {

// The frame the base constructor builds: the controls below are placed for this 600 x 400 content,
// and its 400 x 200 minimum is kSmallestContent; Event_Open later resizes the window to 500 x 200
// and centres it, and Resized relays the panels out.
crv::Window::Options windowOptions() {
  crv::Window::Options options;
  options.kind = crv::Window::Kind::Document;
  options.bounds = {100, 100, 600, 400};
  options.title = "Untitled";
  options.minimumWidth = 400;
  options.minimumHeight = 200;
  return options;
}

// Names the control (index -1 for a single control, 0 or 1 for a member of a pair) and makes it a
// child of the panel's page, so it shows and takes keys only while that page is selected.
template <typename C>
void place(C& control, crv::PagePanel& pages, Panel panel, const char* name, int index) {
  control.setName(name, index);
  control.setParent(&pages, pageValue(panel));
}

// The notes and the log: read-only, black on white, a border and a vertical
// scroll bar only.
void styleTextArea(crv::TextArea& area, id font) {
  // A nil font skips setFont, so the area keeps the font it already had; the notes pass nil, the
  // log passes logFont().
  area.setReadOnly(true);
  const ns::TextView text(area.textView());
  text.setTextColor(ns::Color::black().get());
  text.setBackgroundColor(ns::Color::white().get());
  if (font != nil) text.setFont(font);
}

// The log's monospaced font: Menlo where it is installed, else the user's
// fixed-pitch font at the same size.
id logFont() {
  // The handle is checked for nil because a font that is not installed comes back without an
  // object; 11 points keeps both choices the same size.
  ns::Font menlo = ns::Font::named("Menlo", 11);
  if (menlo.get() != nil) return menlo.get();
  return ns::Font::userFixedPitch(11).get();
}

}  // namespace

// The order matters: actions_ is built only after the controls and handlers exist, and the window
// it gets from its getter is this one; Event_Open runs later, when the window first opens, not
// here.
YsUpdateEngineV9Window::YsUpdateEngineV9Window(YsUpdateEngineV9& engine)
    : crv::Window(windowOptions()), UpdateWindow(engine) {
  Layout();
  CreateControls();
  AddMenuHandlers();
  actions_ = std::make_unique<UpdateActions>(
      updateActionHooks(engine, systemPackagePlatform(engine.services(), [this] { return static_cast<crv::Window*>(this); })),
      *this);
  Opening = [this] { Event_Open(); };
}

void YsUpdateEngineV9Window::Layout() {
  // The application's shared menu bar is the window's: nothing of its own.
  setMenuBar(nullptr);
}

void YsUpdateEngineV9Window::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  connectHandlers();
}

void YsUpdateEngineV9Window::_CreateControls0() {
  // Four pages, one for each Panel value 0 to 3; all edges locked, so the pages follow the
  // window's size and the locked controls on them follow the pages.
  PagePanel1_ = add<crv::PagePanel>(base::IntRect{0, 0, 600, 400}, 4);
  PagePanel1_->setName("PagePanel1");
  PagePanel1_->setLockedEdges(crv::Edges::All);
  crv::PagePanel& pages = *PagePanel1_;

  // Its top of 46 leaves room above for the Back button at 13 (13 + 20 = 33) plus a gap.
  logViewer_ = add<crv::TextArea>(base::IntRect{0, 46, 600, 354});
  place(*logViewer_, pages, logPanel, "logViewer", -1);
  logViewer_->setLockedEdges(crv::Edges::All);
  styleTextArea(*logViewer_, logFont());

  // The status panel.
  progressTitle_ = add<crv::Label>(base::IntRect{64, 20, 516, 32}, "Untitled");
  // The wheel and title match statusLayout's gap: 20 + 32 + kColumnGap 12 = 64 for the title's
  // left, and 600 - 64 - 20 = 516 for its width.
  place(*progressTitle_, pages, statusPanel, "progressTitle", -1);
  progressTitle_->setLockedEdges(crv::Edges::Left | crv::Edges::Top | crv::Edges::Right);
  progressTitle_->setFontSize(18);
  ProgressWheel1_ = add<crv::ProgressWheel>(base::IntRect{20, 20, 32, 32});
  place(*ProgressWheel1_, pages, statusPanel, "ProgressWheel1", -1);
  // Hidden until the error state; statusLayout then moves it to the wheel's left and top.
  alertIcon_ = add<crv::ImageWell>(base::IntRect{20, 64, 32, 32});
  place(*alertIcon_, pages, statusPanel, "alertIcon", -1);
  alertIcon_->setVisible(false);
  // Starts at the title's left; statusLayout sets its left and width in the busy and error
  // layouts.
  progressMessage_ = add<crv::Label>(base::IntRect{64, 50, 516, 71}, "Untitled");
  place(*progressMessage_, pages, statusPanel, "progressMessage", -1);
  progressMessage_->setLockedEdges(crv::Edges::Left | crv::Edges::Top | crv::Edges::Right);
  progressMessage_->setMultiline(true);
  progressMessage_->setVisible(false);
  // Index 1 is the status panel's Check Again; index 0 sits on the preferences panel, and both run
  // checkAgainButton_Action. Locked right and bottom, it keeps its 20-point margin: 470 + 110 =
  // 580.
  checkAgainButton_[1] = add<crv::PushButton>(base::IntRect{470, 360, 110, 20}, "Check Again");
  place(*checkAgainButton_[1], pages, statusPanel, "checkAgainButton", 1);
  checkAgainButton_[1]->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  checkAgainButton_[1]->setDefault(true);
  checkAgainButton_[1]->setVisible(false);
  productPageButton_ = add<crv::PushButton>(base::IntRect{348, 360, 110, 20}, "Product Page");
  place(*productPageButton_, pages, statusPanel, "productPageButton", -1);
  productPageButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  productPageButton_->setVisible(false);

  // The update panel.
  appIcon_ = add<crv::ImageWell>(base::IntRect{20, 20, 48, 48});
  place(*appIcon_, pages, updatePanel, "appIcon", -1);
  updateTitle_ = add<crv::Label>(base::IntRect{80, 23, 398, 20}, "Untitled");
  place(*updateTitle_, pages, updatePanel, "updateTitle", -1);
  updateTitle_->setLockedEdges(crv::Edges::Left | crv::Edges::Top | crv::Edges::Right);
  updateTitle_->setFontSize(15);
  // Row 0 has an empty caption because it is the button's face, and "-" rows are separators;
  // rebuildOptionsButton replaces these rows for the current release, so they only fill the
  // pull-down until then.
  optionsButton_ = add<crv::PopupMenu>(
      base::IntRect{530, 23, 50, 26},
      std::vector<std::string>{"", "-", "Update Now", "Download Update...", "-", "Update Later", "-",
                               "Ignore this version"});
  place(*optionsButton_, pages, updatePanel, "optionsButton", -1);
  optionsButton_->setLockedEdges(crv::Edges::Top | crv::Edges::Right);
  optionsButton_->setSelectedRowIndex(0);
  updateSubTitle_ = add<crv::Label>(base::IntRect{80, 45, 398, 20}, "Untitled");
  place(*updateSubTitle_, pages, updatePanel, "updateSubTitle", -1);
  updateSubTitle_->setLockedEdges(crv::Edges::Left | crv::Edges::Top | crv::Edges::Right);
  updateSubTitle_->setMultiline(true);
  // One point past both sides and the bottom: the notes' border stays out of sight.
  changeInformation_ = add<crv::TextArea>(base::IntRect{-1, 84, 602, 317});
  place(*changeInformation_, pages, updatePanel, "changeInformation", -1);
  changeInformation_->setLockedEdges(crv::Edges::All);
  styleTextArea(*changeInformation_, nil);

  // Back on the log and the preferences panels.
  for (int index = 0; index < 2; ++index) {
    // Both Back buttons share one rect: only one of their pages shows at a time.
    backButton_[index] = add<crv::PushButton>(base::IntRect{20, 13, 70, 20}, "Back");
    place(*backButton_[index], pages, index == 0 ? logPanel : preferencesPanel, "backButton", index);
  }

  preferencesButton_ = add<crv::PushButton>(base::IntRect{20, 360, 100, 20}, "Preferences");
  place(*preferencesButton_, pages, statusPanel, "preferencesButton", -1);
  preferencesButton_->setLockedEdges(crv::Edges::Left | crv::Edges::Bottom);
  preferencesButton_->setVisible(false);

  // The preferences panel.
  const auto caption = [&](int index, int top, const char* text) {
    // The captions end at 136 + 130 = 266, and the values start at 278 = 266 + kColumnGap, the
    // same relation preferencesLayout keeps when it recentres the columns.
    prefsLabel_[index] = add<crv::Label>(base::IntRect{136, top, 130, 20}, text);
    place(*prefsLabel_[index], pages, preferencesPanel, "prefsLabel", index);
    prefsLabel_[index]->setAlignment(crv::TextAlignment::Right);
  };
  caption(0, 52, "Check frequency");
  std::vector<std::string> frequencies;
  // Captions are added in kFrequencyRows' order, so a row's index in the menu is its index in that
  // table.
  for (const FrequencyRow& row : kFrequencyRows) frequencies.emplace_back(row.caption);
  prefsFrequencyMenu_ = add<crv::PopupMenu>(base::IntRect{278, 54, 170, 20}, frequencies);
  place(*prefsFrequencyMenu_, pages, preferencesPanel, "prefsFrequencyMenu", -1);
  prefsFrequencyMenu_->setSelectedRowIndex(0);
  caption(1, 84, "Prereleases");
  prefsIncludePrereleases_ = add<crv::CheckBox>(base::IntRect{278, 84, 170, 20}, "Include when checking");
  place(*prefsIncludePrereleases_, pages, preferencesPanel, "prefsIncludePrereleases", -1);
  checkAgainButton_[0] = add<crv::PushButton>(base::IntRect{245, 227, 110, 20}, "Check Again");
  place(*checkAgainButton_[0], pages, preferencesPanel, "checkAgainButton", 0);
  checkAgainButton_[0]->setDefault(true);

  // The download's progress and its button, on the update panel.
  downloadProgress_ = add<crv::ProgressBar>(base::IntRect{80, 61, 398, 20});
  place(*downloadProgress_, pages, updatePanel, "downloadProgress", -1);
  downloadProgress_->setLockedEdges(crv::Edges::Left | crv::Edges::Top | crv::Edges::Right);
  downloadProgress_->setMaximum(100);
  downloadProgress_->setValue(0);
  downloadProgress_->setIndeterminate(true);
  downloadProgress_->setVisible(false);
  // As the Cancel button it takes Escape first while visible; only when no Cancel button takes the
  // key does Event_KeyDown's close run.
  buttonUpdateAction_ = add<crv::PushButton>(base::IntRect{490, 57, 90, 20}, "Cancel");
  place(*buttonUpdateAction_, pages, updatePanel, "buttonUpdateAction", -1);
  buttonUpdateAction_->setLockedEdges(crv::Edges::Top | crv::Edges::Right);
  buttonUpdateAction_->setCancel(true);
  buttonUpdateAction_->setVisible(false);

  prefsResetCache_ = add<crv::PushButton>(base::IntRect{244, 259, 110, 20}, "Reset Cache");
  place(*prefsResetCache_, pages, preferencesPanel, "prefsResetCache", -1);
  caption(2, 116, "Data last updated");
  PrefsLastDataUpdate_ = add<crv::Label>(base::IntRect{278, 116, 270, 20});
  place(*PrefsLastDataUpdate_, pages, preferencesPanel, "PrefsLastDataUpdate", -1);
  caption(3, 148, "Next update check");
  prefsNextCheckDate_ = add<crv::Label>(base::IntRect{278, 148, 270, 20});
  place(*prefsNextCheckDate_, pages, preferencesPanel, "prefsNextCheckDate", -1);

  // Tab visits each panel's controls as the panel reads (only the shown
  // panel's take the keys): the status, the log, the release found, the
  // preferences.
  setTabOrder({preferencesButton_, productPageButton_, checkAgainButton_[1], backButton_[0], logViewer_,
               optionsButton_, buttonUpdateAction_, changeInformation_, backButton_[1], prefsFrequencyMenu_,
               prefsIncludePrereleases_, checkAgainButton_[0], prefsResetCache_});
}

void YsUpdateEngineV9Window::_CreateControls1() {
  // closeSoon sets this timer to fire once; its Action logs and then closes the window, so the
  // close happens after a period of 100 and outside the call that asked for it.
  safeClose_.setPeriod(100);
  // Must exist before the window opens: Event_Open registers the screen-change and the notes'
  // bounds-change notifications on it.
  NSViewNotificationsHandler1_ = crv::placeNonVisual<NSViewNotificationsHandler>(*this);
  NSViewNotificationsHandler1_->setName("NSViewNotificationsHandler1");
}

void YsUpdateEngineV9Window::connectHandlers() {
  // Runs after both creation steps because the loops and assignments below dereference every
  // control and the notifications handler.
  PagePanel1_->Change = [this] { PagePanel1_Change(); };
  progressTitle_->Opening = [this] { progressTitle_Open(*progressTitle_); };
  // The update panel's title and icon share the status panel's Open handlers, each passed the
  // control it is for.
  updateTitle_->Opening = [this] { progressTitle_Open(*updateTitle_); };
  alertIcon_->Opening = [this] { alertIcon_Open(*alertIcon_); };
  appIcon_->Opening = [this] { alertIcon_Open(*appIcon_); };
  for (const std::shared_ptr<crv::PushButton>& button : checkAgainButton_) {
    button->Action = [this] { checkAgainButton_Action(); };
  }
  for (const std::shared_ptr<crv::PushButton>& button : backButton_) {
    button->Action = [this] { backButton_Action(); };
    // The raw pointer tells backButton_Open which of the two buttons opened; the window owns both
    // buttons, so it outlives the handler.
    button->Opening = [this, b = button.get()] { backButton_Open(*b); };
  }
  productPageButton_->Action = [this] { productPageButton_Action(); };
  optionsButton_->Opening = [this] { optionsButton_Open(); };
  optionsButton_->Change = [this] { optionsButton_Change(); };
  preferencesButton_->Action = [this] { preferencesButton_Action(); };
  prefsFrequencyMenu_->Opening = [this] { prefsFrequencyMenu_Open(); };
  prefsFrequencyMenu_->Change = [this] { prefsFrequencyMenu_Change(); };
  prefsIncludePrereleases_->Action = [this] { prefsIncludePrereleases_Action(); };
  buttonUpdateAction_->Action = [this] { buttonUpdateAction_Action(); };
  prefsResetCache_->Action = [this] { prefsResetCache_Action(); };
  // The third handle of the notification is not used.
  NSViewNotificationsHandler1_->notificationArrived = [this](const std::string& name, objc::Handle object,
                                                             objc::Handle) {
    NSViewNotificationsHandler1_notificationArrived(name, object);
  };
  safeClose_.Action = [this] {
    engine().addToLog("YsUpdateEngineV9.safeClose.Action");
    Close();
  };

  KeyDown = [this](const std::string& key) { return Event_KeyDown(key); };
  MouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
  // Each resize relays out the status and preferences panels.
  Resized = [this] { updateLayout(); };
  CancelClose = [this](CloseCause cause) { return Event_CancelClose(cause); };
  Closing = [this] { windowClosing(); };
  Paint = [this](crv::Graphics& g) { Event_Paint(g); };
}

void YsUpdateEngineV9Window::AddMenuHandlers() {
  // The File menu's Close goes through Close(), so the question during a download is asked here
  // too; returning true marks the item as handled.
  AddMenuHandler("fileClose", [this] { return _fileClose_Action(); });
}

bool YsUpdateEngineV9Window::_fileClose_Action() {
  Close();
  return true;
}

}  // namespace update::window

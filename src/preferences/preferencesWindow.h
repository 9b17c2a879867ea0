#pragma once
// The preferences window: the switch that shows or hides the notch, the
// gallery of screen templates whose choice sets the width the notch is
// centred on, the notch's options menu, a preview of the notch across the
// top with the application's name as its mock title, the launch check box
// and the button that calibrates the notch's display. One at a time.

#include "bridge/NSWindowDelegates.h"
#include "corvane/SingleWindow.h"
#include "corvane/WindowObject.h"
#include "services/tkNotificationListener.h"

#include <functional>
#include <memory>
#include <string>

namespace crv {
class Canvas;
class CheckBox;
class Label;
class Picture;
class PushButton;
}  // namespace crv
namespace controls {
class TKFlexView;
class TKFlexViewItem;
class TKSwitch;
}  // namespace controls
namespace services {
class NSWindowCloseAnimation;
}
class TKScreenInfo;

namespace preferences {

class screenTemplateButton;

class preferencesWindow : public crv::Window,
                          public NSWindowDelegates::NSWindowDelegate,
                          public services::tkNotificationListener,
                          public crv::SingleWindow<preferencesWindow> {
 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 370;

  // The sheets this window opens, handed in by whoever provides them: the
  // custom size editor that a chosen Custom tile opens, and the calibration
  // sheet for a display that the calibrate button opens, each as a sheet of
  // `parent`. Without the first the tile only selects itself; without the
  // second the button is disabled.
  struct Hooks {
    std::function<void(crv::Window& parent)> openCustomSizeEditor;
    std::function<void(crv::Window& parent, const std::shared_ptr<TKScreenInfo>& screen)> openScreenCalibration;
  };

  explicit preferencesWindow(Hooks hooks = {});
  ~preferencesWindow() override;

  // True while the window fills its controls itself: the control handlers
  // then store nothing and leave the notch window alone.
  bool updating = false;

  screenTemplateButton* lastSelected() const { return mlastSelected.get(); }
  // Stores the item and writes its template's identifier as the choice.
  void setLastSelected(const std::shared_ptr<screenTemplateButton>& item);

  // Controls.
  controls::TKSwitch& TKSwitch1() const { return *switch_; }
  controls::TKFlexView& TKFlexView1() const { return *gallery_; }
  crv::CheckBox& prefsOnLaunch() const { return *prefsOnLaunch_; }
  crv::Canvas& notchGraphic() const { return *notchGraphic_; }
  crv::Label& fakeWindowTitle() const { return *fakeWindowTitle_; }
  crv::PushButton& optionsButton() const { return *optionsButton_; }
  crv::PushButton& calibrateButton() const { return *calibrateButton_; }
  services::NSWindowCloseAnimation& closeAnimation() const { return *closeAnimation_; }
  const crv::Picture* notchImage() const { return notchImage_.get(); }

  // Handlers (the controls' events call these).
  void TKSwitch1_Action();
  void TKFlexView1_Open();
  void TKFlexView1_itemSelected(controls::TKFlexViewItem& item);
  void prefsOnLaunch_Action();
  void notchGraphic_Paint(crv::Graphics& g);
  void fakeWindowTitle_Open();
  void optionsButton_Open();
  void optionsButton_Action();
  void calibrateButton_Action();

  // Empties the gallery and fills it with the templates, the stored choice
  // selected again.
  virtual void updateTemplates();
  // Fills the current display's tile from the notch's display (or this
  // window's, or the main one).
  virtual void updateButtonToMatchNotchScreen(screenTemplateButton& item);
  void updateNotchImage();
  void updateLayout();

  // The display the notch window is on, else the one this window is on,
  // else the main display.
  std::shared_ptr<TKScreenInfo> notchScreen() const;

  void notificationReceived(const std::string& name, const services::Variant& value1,
                            const services::Variant& value2) override;
  void NSWindow_didChangeScreen(objc::Handle window) override;

 protected:
  // The display that holds the window; none when it lies on none.
  virtual std::shared_ptr<TKScreenInfo> displayOf(const crv::Window& window) const;

 private:
  void Event_Open();
  bool Event_KeyDown(const std::string& key);
  bool Event_CancelClose(CloseCause cause);
  void Event_Activate();
  void Event_Deactivate();
  void showActivation(id titleColor);
  // The controls that GNUstep draws in black on any background follow the
  // window's look: light on the dark background.
  void showLookOnControls();
  bool _FileClose_Action();
  std::shared_ptr<preferencesWindow> self();

  Hooks hooks_;
  std::shared_ptr<services::NSWindowCloseAnimation> closeAnimation_;
  std::shared_ptr<controls::TKSwitch> switch_;
  std::shared_ptr<controls::TKFlexView> gallery_;
  std::shared_ptr<crv::CheckBox> prefsOnLaunch_;
  std::shared_ptr<crv::Canvas> notchGraphic_;
  std::shared_ptr<crv::Label> fakeWindowTitle_;
  std::shared_ptr<crv::PushButton> optionsButton_;
  std::shared_ptr<crv::PushButton> calibrateButton_;
  std::shared_ptr<screenTemplateButton> mlastSelected;
  std::unique_ptr<crv::Picture> notchImage_;
};

}  // namespace preferences

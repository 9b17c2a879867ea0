#pragma once
// A tile of the preferences window's template gallery: the template's icon
// above its name, filled in system colours by the mouse and the selection.
// A click, or the space bar or Return while it has the keys, chooses it: it
// becomes selected (the Custom tile also opens the custom size editor). A
// secondary click describes the display the window is on; a click with
// Control and Option held takes the tile out of the gallery.

#include "TileLook.h"
#include "controls/TKFlexViewItem.h"
#include "screenTemplate.h"

#include <functional>
#include <memory>
#include <string>

namespace crv {
class ImageWell;
class Label;
}  // namespace crv

namespace preferences {

class screenTemplateButton : public controls::TKFlexViewItem {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 130;

  explicit screenTemplateButton(crv::Window& window);

  // Setting a template shows its name, its kind's icon and, when it has one,
  // its help text. No template raises crv::NilObjectException.
  const std::shared_ptr<screenTemplate>& templ() const { return mtemplate; }
  void setTemplate(const std::shared_ptr<screenTemplate>& t);

  mouseStatusValues mouseStatus() const { return mmouseStatus; }
  void setMouseStatus(mouseStatusValues value);
  void updateDisplay();

  crv::ImageWell& ImageWell1() const { return *imageWell_; }
  crv::Label& Label1() const { return *label_; }

  // What a chosen Custom tile opens: the custom size editor as a sheet of
  // the tile's window, handed in by the window; without it the choice only
  // selects the tile.
  std::function<void(crv::Window& parent)> openCustomSizeEditor;

  // The mouse, in the tile's points (the container's events call these).
  bool Event_MouseDown(int x, int y);
  void Event_MouseDrag(int x, int y);
  void Event_MouseUp(int x, int y);
  void Event_MouseEnter();
  void Event_MouseExit();
  bool Event_KeyDown(const std::string& key);

 protected:
  void Event_Paint(crv::Graphics& g) override;

 private:
  // What a click or a key does: selects the tile, and the Custom tile opens
  // the custom size editor.
  void choose();
  void showDisplayDescription();

  std::shared_ptr<crv::ImageWell> imageWell_;
  std::shared_ptr<crv::Label> label_;
  std::shared_ptr<screenTemplate> mtemplate;
  mouseStatusValues mmouseStatus = mouseStatusValues::statusNormal;
};

}  // namespace preferences

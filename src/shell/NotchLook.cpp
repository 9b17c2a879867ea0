/*
 * Draws a NotchLook: the notch shape through notchWindow::drawNotch, then the camera picture
 * scaled into cameraRect and clipped to an oval.
 */
#include "NotchLook.h"

#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "notchWindow.h"

namespace shell {

void drawNotchLook(crv::Graphics& g, const NotchLook& look) {
  notchWindow::drawNotch(g, look.color, look.indent);
  const base::DoubleRect& dot = look.cameraRect;
  if (!look.camera || dot.width() <= 0 || dot.height() <= 0) return;
  // The saved state keeps the oval clip from reaching later drawing.
  g.SaveState();
  g.ClipToOval(dot.x(), dot.y(), dot.width(), dot.height());
  g.DrawPicture(*look.camera, dot.x(), dot.y(), dot.width(), dot.height(), 0, 0, look.camera->Width(),
                look.camera->Height());
  g.RestoreState();
}

}  // namespace shell

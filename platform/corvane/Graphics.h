#pragma once
// Drawing into a window, canvas or picture: colours with transparency, fill
// and stroke of shapes and paths, lines, text, pictures, clearing, blend modes
// and clipping. Coordinates are points with a top-left origin.
//
// All drawing goes to a 32-bit picture through cairo, the library GNUstep's
// own back end draws with here: windows and canvases paint into a picture the
// size of their view, which the view then puts on screen. One drawing path
// gives the same pixels on screen and in pictures (which tests read back), and
// every blend mode, where GNUstep's bitmap contexts draw nothing and know only
// the Porter-Duff operations.

#include "PackedColor.h"
#include "GraphicsPath.h"
#include <string>
#include <vector>

struct _cairo;

namespace crv {

class Picture;

// Blend modes by their native numbers.
enum class BlendMode : int {
  Normal = 0,
  Multiply = 1,
  Screen = 2,
  Overlay = 3,
  Darken = 4,
  Lighten = 5,
  Clear = 16,
  Copy = 17,
  SourceIn = 18,
  SourceOut = 19,
  SourceAtop = 20,
  DestinationOver = 21,
  DestinationIn = 22,
  DestinationOut = 23,
  DestinationAtop = 24,
  XOR = 25,
  PlusDarker = 26,
  PlusLighter = 27,
};

class Graphics {
 public:
  // A graphics object over a cairo context (owned by a Picture).
  Graphics(_cairo* context, int width, int height);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  ~Graphics();

  int Width() const { return width_; }
  int Height() const { return height_; }

  Color DrawingColor() const { return color_; }
  void setDrawingColor(Color color) { color_ = color; }
  double PenSize() const { return penSize_; }
  void setPenSize(double size) { penSize_ = size; }
  // 0 opaque .. 100 invisible, applied on top of each colour's own.
  double Transparency() const { return transparency_; }
  void setTransparency(double percent);
  std::string TextFont() const { return fontName_; }
  void setTextFont(const std::string& name) { fontName_ = name; }  // "System" or a font name
  double TextSize() const { return textSize_; }
  void setTextSize(double size) { textSize_ = size; }  // 0: the system size
  bool Bold() const { return bold_; }
  void setBold(bool bold) { bold_ = bold; }
  bool AntiAlias() const { return antiAlias_; }
  void setAntiAlias(bool on);

  void FillRectangle(double x, double y, double width, double height);
  void DrawRectangle(double x, double y, double width, double height);
  // arcWidth and arcHeight are the corner ellipse's size; limited to the rectangle's half.
  void FillRoundRectangle(double x, double y, double width, double height, double arcWidth, double arcHeight);
  void DrawRoundRectangle(double x, double y, double width, double height, double arcWidth, double arcHeight);
  void FillOval(double x, double y, double width, double height);
  void DrawOval(double x, double y, double width, double height);
  void DrawLine(double x1, double y1, double x2, double y2);
  void FillPath(const GraphicsPath& path);
  void DrawPath(const GraphicsPath& path);
  // Makes the rectangle fully transparent.
  void ClearRectangle(double x, double y, double width, double height);

  // Text at x with its baseline at y.
  void DrawText(const std::string& text, double x, double y);
  double TextWidth(const std::string& text) const;
  double TextHeight() const;   // line height of the current font
  double TextAscent() const;

  // Draws the source rectangle of `picture` scaled into the destination.
  void DrawPicture(const Picture& picture, double x, double y, double width, double height,
                   double sourceX, double sourceY, double sourceWidth, double sourceHeight);
  void DrawPicture(const Picture& picture, double x, double y);

  BlendMode blendMode() const { return blend_; }
  void setBlendMode(BlendMode mode);

  // Clip and state. Clips last until the matching RestoreState.
  void SaveState();
  void RestoreState();
  void ClipToRectangle(double x, double y, double width, double height);
  void ClipToOval(double x, double y, double width, double height);
  void ClipToPath(const GraphicsPath& path);

  // The cairo context (for code that draws with cairo itself).
  _cairo* cairoContext() const { return cr_; }

 private:
  void setSource(Color color) const;
  void applyFont() const;
  void fill();
  void stroke();
  void roundRectanglePath(double x, double y, double width, double height, double arcWidth, double arcHeight);
  void ovalPath(double x, double y, double width, double height);
  void pathOf(const GraphicsPath& path);

  _cairo* cr_;
  int width_, height_;
  Color color_ = kBlack;
  double penSize_ = 1;
  double transparency_ = 0;
  std::string fontName_ = "System";
  double textSize_ = 0;
  bool bold_ = false;
  bool antiAlias_ = true;
  BlendMode blend_ = BlendMode::Normal;
  std::vector<BlendMode> savedBlends_;  // one per SaveState
};

// The font a graphics object uses for "System" and size 0.
inline constexpr const char* kSystemFontFamily = "DejaVu Sans";
inline constexpr double kSystemFontSize = 13;

}  // namespace crv

#include "StatusLayout.h"

namespace update::window {
namespace {

// Halving is done on Doubles and the fraction dropped, as the controls take it.
int centred(int left, int span, int width) { return static_cast<int>(left + (span - width) / 2.0); }

}  // namespace

StatusGeometry statusLayout(StatusGeometry s) {
  const int titleLeftBefore = s.titleLeft;
  if (s.alertVisible) {
    s.wheelLeft = 20;
    s.titleWidth = s.windowWidth - (titleLeftBefore + 20);
    s.titleAlignment = TitleAlignment::left;
    s.titleStretches = true;
  } else if (s.wheelVisible) {
    s.wheelLeft = centred(s.pageLeft, s.pageWidth, s.titleWidth + s.wheelWidth + kColumnGap);
    s.messageLeft = titleLeftBefore;
    s.messageWidth = s.titleWidth;
    s.titleAlignment = TitleAlignment::left;
    s.titleStretches = false;
  } else {
    // The hidden wheel's right edge at 8 puts the title at 20.
    s.wheelLeft = 8 - s.wheelWidth;
    s.titleWidth = s.windowWidth - (titleLeftBefore + 20);
    s.titleAlignment = TitleAlignment::centre;
    s.titleStretches = true;
  }
  s.titleLeft = s.wheelLeft + s.wheelWidth + kColumnGap;
  // The error's text runs under its title, as wide, at every width.
  if (s.alertVisible) {
    s.messageLeft = s.titleLeft;
    s.messageWidth = s.titleWidth;
  }
  s.alertLeft = s.wheelLeft;
  s.alertTop = s.wheelTop;
  return s;
}

StatusGeometry settledStatusLayout(StatusGeometry s) {
  // The second pass reads the left edges the first one gave: nothing moves after it.
  return statusLayout(statusLayout(s));
}

PreferencesGeometry preferencesLayout(PreferencesGeometry p) {
  p.labelLeft = centred(p.pageLeft, p.pageWidth, p.labelWidth + kColumnGap + p.menuWidth);
  p.valueLeft = p.labelLeft + p.labelWidth + kColumnGap;
  p.buttonLeft = centred(p.pageLeft, p.pageWidth, p.buttonWidth);
  return p;
}

}  // namespace update::window

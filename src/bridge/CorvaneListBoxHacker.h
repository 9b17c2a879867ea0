#pragma once
// List boxes draw non-opaque, so that what lies behind them shows through.

namespace CorvaneListBoxHacker {

// Makes every list box view of the class library (CRVListboxView) answer NO
// to isOpaque. Each call installs a fresh implementation with the same effect.
void hack();

}  // namespace CorvaneListBoxHacker

#pragma once
// Real input through the X server (xdotool and its test extension), as a
// user's hand gives it: pointer moves, clicks, drags, keys and typing.
// Positions are X root pixels. Each call returns once the X server has the
// input; the test then runs the event loop until the program has seen it.

#include <string>
#include <utility>
#include <vector>

namespace skelby::test {

void pointerTo(int x, int y);
// Button 1 is the left button, 3 the right one.
void clickAt(int x, int y, int button = 1);
// Press and release reach the X server together, as from a quick hand.
void quickClickAt(int x, int y, int button = 1);
// Presses the left button at x, y, moves by dx, dy in `steps` even steps
// and releases it there.
void dragBy(int x, int y, int dx, int dy, int steps);
// Presses the left button at the first point, moves through the others in
// `steps` even steps each, pausing at each point, and releases it at the last.
void dragThrough(const std::vector<std::pair<int, int>>& points, int steps);
// Two clicks of the left button at x, y, close enough to count as a double-click.
void doubleClickAt(int x, int y);
void buttonDown(int button = 1);
void buttonUp(int button = 1);
// Keys by X names, with modifiers: "Return", "Escape", "Tab", "shift+Tab".
void pressKeys(const std::string& keys);
void typeText(const std::string& text);
// The text with no pause between its keys, as a typing tool gives it; an
// application in this process reads none of it until all was typed, as a
// program held up meanwhile.
void typeTextAtOnce(const std::string& text);
// Any other xdotool command, e.g. xdotool({"set_desktop", "1"}); throws when it fails.
// (Keys held down for a while: HeldKeys.h.)
void xdotool(std::vector<std::string> arguments);

}  // namespace skelby::test

#pragma once
// Release notes on the update panel: the notes markup rendered as styled
// text into a text area, its web addresses made links.

#include <string_view>

#include "objc/ns/TextView.h"

namespace crv {
class TextArea;
}

namespace update {

// Replaces the area's text with the rendered notes (in one editing batch),
// then turns the addresses in it into links, of which only http and https
// ones open when clicked.
void renderReleaseNotes(crv::TextArea& area, std::string_view notes);
// The rendering alone, into any text view.
void renderReleaseNotes(ns::TextView view, std::string_view notes);

}  // namespace update

#pragma once
// What another X client offers in a drag over one of the program's windows,
// read straight from the drag's selection (XDND). GNUstep hands such drags
// to its pasteboard server, which cannot read them (it never learns the
// source's types), so the program asks the source itself.

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace macos {

struct ForeignDragOffer {
  std::vector<std::string> files;   // local paths, from a text/uri-list
  std::optional<std::string> text;  // UTF-8 text
};

// Reads the offer whose XdndEnter message is `enter`, on a connection of
// its own. A type the source does not answer within `patience` is left out;
// a source that has gone offers nothing.
ForeignDragOffer readForeignDragOffer(const XClientMessageEvent& enter, std::chrono::milliseconds patience);

}  // namespace macos

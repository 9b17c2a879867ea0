#pragma once
// What the class library's native controls share: new AppKit views at a
// frame, colours and fonts in their native form, text alignment codes.

#include "PackedColor.h"
#include "FrameConversion.h"
#include "objc/Ref.h"

#include <string>

namespace crv {

// A new view (+1) of the AppKit class at `bounds`.
objc::Ref makeNativeView(const char* className, const base::IntRect& bounds);
// A new view (+1) of a runtime class.
objc::Ref makeNativeView(Class cls, const base::IntRect& bounds);

// The colour as an NSColor (autoreleased).
id nativeColor(Color color);

// The font a control asks for (autoreleased): "System" (or an empty name)
// and "SmallSystem" are the system fonts, size 0 their standard size; any
// other name is a font's, falling back on the system font when there is none.
id nativeFont(const std::string& name, double size, bool bold);

// The class library's text alignments.
enum class TextAlignment { Default = 0, Left = 1, Center = 2, Right = 3 };
// The native alignment of one (natural for the default).
long nativeAlignment(TextAlignment alignment);

}  // namespace crv

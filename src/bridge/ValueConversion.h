#pragma once
// Native values into program values and back: any native object into a
// Value, colours both ways, exported constants of system libraries, and
// attributed strings. The kit offers them under its own names (see
// kit/ValueConversionNames.h).

#include "corvane/PackedColor.h"
#include "bridge/Value.h"
#include "objc/Runtime.h"

#include <string_view>

namespace bridge {

// Numbers by their type, Booleans, texts, URLs (file URLs become file items),
// colours, dictionaries and arrays (recursively; empty ones give Nil), dates,
// data and type identifiers. Anything else gives Nil and one log line.
Value CorvaneValue(id object);

// An NSColor as the class library's colour, through its RGB components; a
// colour without them (a pattern) as the first pixel it paints.
crv::Color corvaneColorFromNSColor(id color);
// An autoreleased NSColor of the colour.
id NSColor(crv::Color color);

// The address of an exported data symbol of a system library, named by its
// framework ("Foundation", "AppKit", "Cocoa"); nullptr when the framework is
// unknown (one log line) or does not export the symbol.
void* constantPointer(std::string_view symbolName, std::string_view frameworkName);
// The value of a CGFloat constant of the Cocoa libraries; 0 when missing.
double CGFloatConstant(std::string_view name);

// An autoreleased NSAttributedString of the text with the font and, when
// given, the colour and paragraph style; nil without a font.
id NSAttributedString(std::string_view text, id font, id color = nil, id paragraphStyle = nil);

}  // namespace bridge

#pragma once
// The drawn switch's colours (transparency 0 opaque .. 255 invisible). Pure.

#include "corvane/PackedColor.h"

#include <string_view>

namespace controls::switch_colors {

inline constexpr crv::Color kTrackDark = crv::Color::rgb(255, 255, 255, 240);
inline constexpr crv::Color kTrackLight = crv::Color::rgb(0, 0, 0, 240);
inline constexpr crv::Color kKnobShadow = crv::Color::rgb(0, 0, 0, 208);
// A light track's outline, so that the pill and its white knob stay apart
// from a light window (the faint fill alone left a white knob on white).
inline constexpr crv::Color kTrackOutlineLight = crv::Color::rgb(0, 0, 0, 170);
// The fill of a switch that is on where the accent does not show (its window
// inactive, or the switch disabled): a grey under the white knob, so that on
// still reads apart from off.
inline constexpr crv::Color kOnInactive = crv::Color::rgb(0, 0, 0, 150);
inline constexpr crv::Color kKnobEnabled = crv::Color::rgb(255, 255, 255);
inline constexpr crv::Color kKnobDisabled = crv::Color::rgb(255, 255, 255, 128);

// The track's colour under an appearance of that name ("Dark" in it: dark).
crv::Color track(std::string_view appearanceName);
// The track's outline under that appearance.
crv::Color trackOutline(std::string_view appearanceName);

// The fill of a switch that is on: the accent colour, opaque, with the same
// hue and saturation and a value 0.08 lower (never below 0).
crv::Color selection(crv::Color accent);

}  // namespace controls::switch_colors

#pragma once
// Lengths the user types into the sheets' fields, and the millimetres a field
// stands for. A field's text is only ever derived from the millimetres it
// holds; the millimetres change only when the user types, so showing a length
// in another unit, or storing it untouched, loses nothing to the text's
// rounding.

#include "base/Result.h"
#include "preferences/TemplateTexts.h"
#include "shell/PlausibleLengths.h"

#include <optional>
#include <string>
#include <string_view>

namespace calibration {

using preferences::LengthUnit;

inline constexpr double kMillimetresPerInch = 25.4;

// Millimetres from a number in the unit.
double toMillimetres(double number, LengthUnit unit);

// The length a whole typed text stands for, in the text's own unit: a number
// of 0 or more, blanks around it allowed, an empty text meaning 0. Text that
// is not a number as a whole ("12 mm", "1,5", "abc", "inf") and negative
// numbers are refused with the short reason shown beside the field.
base::Result<double> readTypedLength(std::string_view text);

// Whether a field takes 0 (an empty field) as the setting's "none": the
// default notch size, the display's own width.
enum class ZeroLength { Refused, Taken };

// Whether a field of that kind takes `number`: 0 as `zero` says, else a
// length in the kind's plausible range. Otherwise an error with the short
// reason shown beside the field ("Below 10 mm", "Above 393.701 in"), in the
// field's unit.
base::Result<void> lengthCheck(shell::LengthKind kind, ZeroLength zero, double number, LengthUnit unit);
// The same within `range`, a part of the kind's range: a bound of the range
// that is not the kind's is one of density, and its reason says so ("Below
// 48 mm: too dense").
base::Result<void> lengthCheck(shell::LengthKind kind, shell::LengthRange range, ZeroLength zero, double number,
                               LengthUnit unit);

// One length field: the millimetres it holds, its text in a unit, and
// whether the user's last typing was refused. A refused text holds the
// millimetres the program last set (opening, Reset, a unit change), never
// those of an accepted prefix of it ("1e3" of "1e308"), so that nothing
// shown or previewed comes from text the field refuses; the field is marked.
class LengthField {
 public:
  LengthField(shell::LengthKind kind, ZeroLength zero, double millimetres = 0)
      : kind_(kind), range_(shell::plausibleRange(kind)), zero_(zero), millimetres_(millimetres),
        settled_(millimetres) {}

  // Narrows what the field takes to a part of its kind's range (a panel's
  // sides to the densities a display can have).
  void setRange(shell::LengthRange range) { range_ = range; }

  double millimetres() const { return millimetres_; }
  // Sets the millimetres from the program (opening, Reset); clears a refusal.
  void setMillimetres(double millimetres);
  // The text the field shows, up to three decimals ("0.0##", no ".0").
  std::string text(LengthUnit unit) const;
  // The user typed `text` in `unit`: true when it was taken.
  bool typed(std::string_view text, LengthUnit unit);
  bool valid() const { return problem_.empty(); }
  // Why the last typing was refused; empty while the field is valid.
  const std::string& problem() const { return problem_; }
  // Whether the millimetres held, typed or not, are a length for the field,
  // and why not when they are none.
  base::Result<void> heldCheck(LengthUnit unit) const;

 private:
  shell::LengthKind kind_;
  shell::LengthRange range_;
  ZeroLength zero_;
  double millimetres_;
  double settled_;  // what the program last set
  std::string problem_;
};

// The unit labels beside the fields.
std::string unitLabel(LengthUnit unit);

}  // namespace calibration

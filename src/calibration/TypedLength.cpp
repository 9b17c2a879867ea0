/*
 * Reads and checks lengths typed into the sheets' fields and converts them to millimetres.
 * readTypedLength turns text into a number of zero or more. lengthCheck compares that number with
 * a plausible range, in the field's own unit. LengthField joins the two, keeping the held
 * millimetres, the value the program last set and the reason for a refusal.
 */
#include "TypedLength.h"

#include "base/NumberFormat.h"
#include "base/Text.h"

#include <cmath>

namespace calibration {

double toMillimetres(double number, LengthUnit unit) {
  return unit == LengthUnit::Millimetres ? number : number * kMillimetresPerInch;
}

base::Result<double> readTypedLength(std::string_view text) {
  // A blank field reads as 0; whether 0 is taken is left to lengthCheck and its ZeroLength.
  if (base::trimWhitespace(text).empty()) return 0.0;
  const std::optional<double> read = base::numberIn(text);
  if (!read) return base::Error("Not a number");
  const double number = *read;
  if (number < 0) return base::Error("Below zero");
  // "-0" passes the negative test, since -0.0 < 0 is false, and comes back here as plain 0.0.
  return number == 0 ? 0.0 : number;  // no negative zero
}

base::Result<void> lengthCheck(shell::LengthKind kind, ZeroLength zero, double number, LengthUnit unit) {
  return lengthCheck(kind, shell::plausibleRange(kind), zero, number, unit);
}

base::Result<void> lengthCheck(shell::LengthKind kind, shell::LengthRange range, ZeroLength zero, double number,
                               LengthUnit unit) {
  // With ZeroLength::Refused, a 0 goes on to the range check like any other number.
  if (number == 0 && zero == ZeroLength::Taken) return {};
  // Compared in the field's own unit, so that a huge number is refused
  // before it is converted (where it could become infinite).
  const shell::LengthRange lengths = shell::plausibleRange(kind);
  // For inches perUnit is 25.4, so a 10 mm lower bound becomes 10 / 25.4, about 0.394, in the
  // typed number's unit.
  const double perUnit = toMillimetres(1, unit);
  const auto limitText = [unit](double millimetres) {
    return preferences::formatMMAsLocal(millimetres, preferences::UnitSuffix::Without, unit) + " " + unitLabel(unit);
  };
  if (number < range.least / perUnit) {
    return base::Error("Below " + limitText(range.least) + (range.least > lengths.least ? ": too dense" : ""));
  }
  if (number > range.most / perUnit) {
    return base::Error("Above " + limitText(range.most) + (range.most < lengths.most ? ": too sparse" : ""));
  }
  return {};
}

void LengthField::setMillimetres(double millimetres) {
  millimetres_ = millimetres;
  settled_ = millimetres;
  problem_.clear();
}

std::string LengthField::text(LengthUnit unit) const {
  return preferences::formatMMAsLocal(millimetres_, preferences::UnitSuffix::Without, unit);
}

bool LengthField::typed(std::string_view text, LengthUnit unit) {
  const base::Result<double> number = readTypedLength(text);
  const base::Result<void> taken = number ? lengthCheck(kind_, range_, zero_, *number, unit)
                                          : base::Result<void>(number.error());
  if (!taken) {
    problem_ = taken.error().text();
    // The field falls back to settled_, not to the last accepted text, so a refusal never keeps a
    // partly typed length.
    millimetres_ = settled_;
    return false;
  }
  millimetres_ = toMillimetres(*number, unit);
  problem_.clear();
  return true;
}

base::Result<void> LengthField::heldCheck(LengthUnit unit) const {
  // Turns the held millimetres back into a number in the unit, the same number typed would have
  // checked.
  return lengthCheck(kind_, range_, zero_, millimetres_ / toMillimetres(1, unit), unit);
}

std::string unitLabel(LengthUnit unit) { return unit == LengthUnit::Millimetres ? "mm" : "in"; }

}  // namespace calibration

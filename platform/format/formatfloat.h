#pragma once

#include <QString>

// Numbers printed through a picture mask, as the original's forms and grids print
// them ("#####0.000", "#0.000", "#.000"):
// - "0" is a digit that is always written, "#" a digit written only when it
//   matters: in the whole part a "#" left of every "0" drops leading zeros, in the
//   decimals a "#" right of every "0" drops trailing zeros;
// - the first "." places the decimal separator, written as the regional one
//   (decimalSeparator()); the value is rounded to the decimals the mask has, as
//   every number is (rounding.h);
// - a whole part longer than the mask is written in full; a mask of only "#"
//   before the separator writes no whole part for a value below 1 ("#.000" of
//   0.25 gives ",250" with a comma as separator);
// - a value that would leave nothing written (0 under "#.##") writes "0";
// - a negative value is written with a leading "-", unless it rounds to zero;
// - any other character of the mask is written as it stands, in its place.
namespace qm::format {

QString formatFloat(const QString &mask, double value);

} // namespace qm::format

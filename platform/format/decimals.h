#pragma once

// How many decimals a printed value gets by its size, as the complex's lists and
// dialogs show measured values.
namespace qm::format {

// The first step that the value lies below: 1 below 1e-7 (so that 0 and every
// negative value print one decimal), then 9 below 1e-5 down to 1 below ten
// million, and 0 from ten million on and for a value that is not a number.
int DecimalsByMagnitude(double value);

} // namespace qm::format

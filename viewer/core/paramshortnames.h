#pragma once

#include <QString>

#include <array>

// The short names of the measured parameters and channel groups that the alarm
// and security records name by index. From firmware 45 on, the letters T and C of
// the temperature names are Cyrillic.
namespace qm::viewer {

using ParamShortNameTable = std::array<QString, 48>;

ParamShortNameTable ParamShortNames(int dataVersion);

} // namespace qm::viewer

#pragma once

#include <QStringView>

// The lines of the device facts (Russian only). "%1" is the local time "hh:mm:ss".
namespace qm::scanner::text {

// The facts of a reply could not be written: the computer's number.
inline constexpr QStringView kFactsNotWritten = u"%1 Не могу записать параметры выч.%2 в ombrel.ini";

} // namespace qm::scanner::text

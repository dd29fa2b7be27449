#pragma once

#include <QStringView>

// The lines of the paged archive reads (Russian only). "%1" is the local time
// "hh:mm:ss".
namespace qm::scanner::text {

// The records of a read would overrun the archive buffer: the bytes it holds.
inline constexpr QStringView kArchiveBufferFull = u"%1 Буфер архива заполнен (%2 байт), чтение прервано";
// The device kept sending the same page: how often it was asked again.
inline constexpr QStringView kPageKeepsRepeating = u"%1 Страница архива повторяется (%2 раз), чтение прервано";

} // namespace qm::scanner::text

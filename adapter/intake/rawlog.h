#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>

// The raw log of network packets ([groups] log = 1): each packet as it came, in a
// folder per day "InitLog_<day>.<month>" of the home folder.
namespace qm::adapter {

// The file of a packet: "<serial> <run> <letter> <ddMMyyyy> <hh>.log" for daily and
// hourly records (the record's own time, or `now` when it does not decode),
// "<serial> <run> <letter> <hhmmss>.log" of `now` for the others. A letter that
// is not a letter or digit is written as two hex digits.
QString rawPacketLogPath(const QString &home, std::uint32_t serial, QByteArrayView data, const QDateTime &now);

// Writes dwData and cbData (4 bytes each, low byte first) and the data into that
// file, replacing one of the same name. False (logged) when it could not.
bool writeRawPacketLog(const QString &home, std::uint32_t serial, QByteArrayView data, const QDateTime &now);

} // namespace qm::adapter

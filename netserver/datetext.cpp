/*
 * Reads the packed minute count low byte first and builds its text by appending to the day, each
 * higher kind reaching one part further.
 */
#include "netserver/datetext.h"

#include "common/timecodes.h"

namespace qm::netserver {

QString PackedDateToText(QByteArrayView stamp, int kind)
{
    if (stamp.size() != 3 && stamp.size() != 4)
        return {};
    // The step through uint8_t keeps a byte such as 0xF0 from being sign-extended to 0xFFFFFFF0,
    // which would overwrite the other bytes in the OR.
    const auto byte = [&](int i) { return std::uint32_t(static_cast<std::uint8_t>(stamp[i])); };
    // Three bytes always decode: 24 bits of minutes end in 2031.
    const QDateTime at = *DeviceMinutes::fromCount(byte(0) | byte(1) << 8 | byte(2) << 16);
    const int seconds = stamp.size() == 4 ? int(byte(3)) : 0;
    const QDate date = at.date();
    const QString day = QString::asprintf("%02d.%02d.%02d", date.day(), date.month(), date.year() - 2000);
    switch (kind) {
    case 0:
        return day;
    case 1:
        return day + QString::asprintf(" %02d", at.time().hour());
    case 2:
        return day + QString::asprintf(" %02d:%02d", at.time().hour(), at.time().minute());
    case 3:
        return day + QString::asprintf(" %02d:%02d:%02d", at.time().hour(), at.time().minute(), seconds);
    default:
        return {};
    }
}

} // namespace qm::netserver

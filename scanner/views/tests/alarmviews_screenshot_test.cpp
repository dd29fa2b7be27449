#include "dialogharness.h"
#include "testsupport/screenshot.h"
#include "scanner/views/alarmviews.h"
#include "scanner/views/dailyalarmviews.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::floatBytes;
using testing::StandInChannel;

QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray field;
    for (const int byte : bytes)
        field.append(static_cast<char>(byte));
    return field;
}

// A Mirelda alarm list of a day's events and the daily alarm situations of a later
// firmware with their flags expanded, as an operator sees them.
TEST(AlarmViewScreenshots, MireldaAlarmsAndDailyAlarmSituations)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40\ncompress=1"));
    computer.setRequest('a', 1);
    computer.setReply({0x55, 5, 9, 0x8A, 0x01});
    const struct {
        int hour, code, point, run;
        float value;
    } alarms[] = {{0, 135, 0, 255, 0},       {0, 7, 0, 255, 0},      {6, 130, 0, 0, 0},  {7, 2, 0, 0, 0},
                  {9, 131, 1, 0, 12.5f},     {11, 3, 1, 0, 12.5f},   {14, 153, 0, 0, 0}, {15, 25, 0, 0, 0},
                  {18, 161, 0, 0, 3120.75f}, {19, 33, 0, 0, 3121.5f}};
    QByteArray records;
    for (const auto &a : alarms) {
        // An ordinary record is nine head bytes and this four-byte value, 13 in all. Code 7 keeps
        // the cause of a start in the value's first byte instead of a number to print, so its
        // float is replaced.
        QByteArray value = floatBytes(a.value, true);
        if (a.code == 7)
            value = raw({2, 0, 0, 0});
        records += raw({3, 14, 24, a.hour, 12, 30, a.code, a.point, a.run}) + value;
    }
    computer.setArchive(records);
    const std::unique_ptr<QDialog> list(makeMireldaAlarms(computer.channel(), computer.context()));
    qm::test::expectScreenshot(list.get(), QStringLiteral("scanner-mirelda-alarms"));

    computer.setRequest('L', 1);
    computer.setReply({0x55, 5, 9, 0x94, 0x01});
    QByteArray situations;
    const struct {
        std::uint64_t flags;
        float flow, pressure, temperature, density;
    } days[] = {{1u | 1u << 7 | 1u << 12, 250.0f, 5.5f, -3.25f, 0.68f},
                {1ull << 29 | 1ull << 43, 0.0f, 5.4f, -2.5f, 0.68f}};
    for (const auto &d : days) {
        QByteArray record = raw({3, 14, 24, 9, 5, 0x87, 10, 0, 0x81, 2});
        // The flags go out least significant byte first, unlike the floats after them. Bits 0, 7
        // and 12 give 81 10 and six zero bytes; bits 29 and 43 give 20 in the fourth byte and 08
        // in the sixth.
        for (int i = 0; i < 8; ++i)
            record.append(static_cast<char>(d.flags >> (8 * i)));
        for (const float value : {d.flow, d.pressure, d.temperature, d.density})
            record += floatBytes(value, true);
        record += raw({0, 0, 0x0E, 0x10}) + floatBytes(12.5f, true) + floatBytes(1480.0f, true);
        situations += record;
    }
    computer.setArchive(situations);
    const std::unique_ptr<QDialog> expansion(makeDailyAlarmArchiveV38(computer.channel(), computer.context()));
    // The width alone is fixed, and the height stays as the dialog chose it.
    expansion->resize(900, expansion->height());
    qm::test::expectScreenshot(expansion.get(), QStringLiteral("scanner-daily-alarm-situations"));
}

} // namespace
} // namespace qm::scanner

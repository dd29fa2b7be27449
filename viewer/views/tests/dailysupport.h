#pragma once

#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/ident.h"
#include "adapter/tests/currentsupport.h"
#include "adapter/tests/dailysupport.h"
#include "platform/format/regional.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/nitident.h"
#include "viewer/views/daily.h"
#include "viewer/views/tests/viewsupport.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The daily view over live tables that the adapter's daily, alarm summary, event and
// identification decoders filled, for several pipes of the families it shows.
namespace qm::viewer::test {

inline QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

// A day record of one of the daily decoders.
struct Day {
    QDateTime start;
    QTime end;
    float volume = 0, dp = 0, pressure = 0, temperature = 0, density = 0;
};

// A record of a daily decoder's declared layout: the start, then each value where
// the layout keeps it, as the device gives it (durations in seconds, the split
// totals and counters in units).
inline QByteArray dailyRecordOf(const char *decoder, const QDateTime &start,
                                const std::vector<std::pair<const char *, double>> &values)
{
    using adapter::daily::Number;
    adapter::test::DailyRecordBuilder builder(decoder);
    QByteArray record = builder.start(start).bytes();
    const adapter::daily::DailyLayout &layout = *adapter::daily::layoutOf(decoder);
    const auto put = [&record](const adapter::daily::NumberField &field, double value) {
        switch (field.number) {
        case Number::Int32:
        case Number::Int32NotNegative:
            adapter::test::putInt32(record, field.offset, std::int32_t(value));
            return;
        case Number::Word:
            qToLittleEndian(std::uint16_t(value), record.data() + field.offset);
            return;
        case Number::PackedDuration: {
            const double whole = std::floor(value);
            const std::uint32_t half = value - whole >= 0.5 ? 0x80000000U : 0;
            qToLittleEndian(std::uint32_t(whole) | half, record.data() + field.offset);
            return;
        }
        case Number::SplitTotal: {
            const double tenThousands = std::floor(value / 10000);
            adapter::test::putInt32(record, field.offset, std::int32_t(tenThousands));
            adapter::test::putFloat(record, field.offset + 4, float(value - tenThousands * 10000));
            return;
        }
        case Number::Float:
        case Number::Thousands:
        case Number::ThousandsUnlessCondensate:
            break;
        }
        adapter::test::putFloat(record, field.offset, float(value));
    };
    for (const auto &[column, value] : values) {
        bool placed = false;
        for (const adapter::daily::MarkedField &field : layout.marked)
            if (!placed && qstricmp(field.column, column) == 0) {
                adapter::test::putFloat(record, field.offset, float(value));
                placed = true;
            }
        for (const adapter::daily::NumberField &field : layout.numbers)
            if (!placed && qstricmp(field.column, column) == 0) {
                put(field, value);
                placed = true;
            }
        if (!placed)
            throw std::invalid_argument(std::string(decoder) + " keeps no " + column);
    }
    return record;
}

// Daily alarm summaries as the device sends them.
// A daily alarm summary of `size` bytes dated month, day, year from its first byte;
// a Cosvari summary flags its day with 0x20. From `offset` on the 32-bit values.
inline QByteArray summary(int size, QDate day, bool cosvari, int offset, std::initializer_list<float> floats,
                   std::initializer_list<std::int32_t> numbers)
{
    QByteArray record(size, '\0');
    record[0] = char(day.month());
    record[1] = char((cosvari ? 0x20 : 0) | day.day());
    record[2] = char(day.year() % 100);
    if (!cosvari)
        record[3] = 9;
    for (const float value : floats) {
        adapter::test::putFloat(record, offset, value);
        offset += 4;
    }
    for (const std::int32_t value : numbers) {
        adapter::test::putInt32(record, offset, value);
        offset += 4;
    }
    return record;
}

// Day_alarm: AlarmS, AlarmW, AlarmTimeSum, AlarmTime1, AlarmTime2 from byte 9.
inline QByteArray dayAlarm(QDate day, float alarmS, float alarmW, std::int32_t sum, std::int32_t t1, std::int32_t t2)
{
    QByteArray record = summary(29, day, false, 9, {alarmS, alarmW}, {sum, t1, t2});
    record[6] = 9; // the end hour
    return record;
}

// Day_alarm36: AlarmS from byte 4, five slots of 12 bytes from 12, QTotal10 and QTotal.
inline QByteArray dayAlarm36(QDate day, float alarmS, std::array<std::int32_t, 5> times, std::int32_t qTotal10, float qTotal)
{
    QByteArray record = summary(80, day, false, 4, {alarmS}, {});
    for (int i = 0; i < 5; ++i)
        adapter::test::putInt32(record, 12 + 12 * i, times[std::size_t(i)]);
    adapter::test::putInt32(record, 72, qTotal10);
    adapter::test::putFloat(record, 76, qTotal);
    return record;
}

class ViewerDaily : public ViewerTablesTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    // The pipes (run 1 of each computer), all with the contract hour 09:00:
    static constexpr int kFirmware30 = 2; // family 2, firmware 30 on board 20 (SytkiCorr)
    static constexpr int kFirmware18 = 3; // family 2, firmware 18 (SytkiCorr)
    static constexpr int kFirmware25 = 4; // family 2, firmware 25 (SytkiCorr)
    static constexpr int kCosvari = 5;    // family 3, firmware 40 (SytkiCS)
    static constexpr int kBoard27 = 6;    // family 2, firmware 37 on board 27 (SytkiF6, m3)
    static constexpr int kFirmware36 = 7; // family 2, firmware 36 (SytkiCorr, sutavar36)
    static constexpr int kController = 8; // family 4, a chromatograph controller
    static constexpr int kRisen = 9;      // family 2, firmware 36 until 1 June, then 40

    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        adapter::registerAlarmSummaryDecoders(decoders, *twins);
        adapter::registerIdentDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
        receiveEvents();
        const QVariantMap nine{{"KontrH", QTime(9, 0)}, {"Period", 60}};
        const struct {
            int computer;
            const char *ini;
            int family, typDan, board;
        } pipes[] = {
            {kFirmware30, "type=mirelda\nnPlat=20\n", 2, 300, 20},
            {kFirmware18, "type=mirelda\n", 2, 180, 5},
            {kFirmware25, "type=mirelda\n", 2, 250, 5},
            {kCosvari, "type=cosvari\n", 3, 40, 0},
            {kBoard27, "type=mirelda\n", 2, 370, 27},
            {kFirmware36, "type=mirelda\n", 2, 360, 5},
            {kController, "type=mirelda\n", 4, 10, 0},
            {kRisen,
             "type=mirelda\nnVersPO=40\noldVersPO=36\nnewcfg_year=25\nnewcfg_month=6\nnewcfg_day=1\nnewcfg_hour=12\n",
             2, 361, 5},
        };
        for (const auto &p : pipes)
            preparePipe(p.computer, p.ini, adapter::test::identOf(p.family, p.typDan, p.board, nine));
        views = std::make_unique<ViewHarness>(homePath());
        views->services.pipeStorages = [this] {
            return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
        };
        views->state.settings.AvVmOption = true;
        routines.add(QString::fromLatin1(routine::Sytki38), [this] { handedTo.append(QStringLiteral("Sytki38")); });
        routines.add(QString::fromLatin1(routine::Sytki23), [this] { handedTo.append(QStringLiteral("Sytki23")); });
    }

    const char *decoderOf(int computer) const
    {
        switch (computer) {
        case kCosvari:
            return "SytkiCS";
        case kBoard27:
            return "SytkiF6";
        case 1:
            return "Sytki";
        default:
            return "SytkiCorr";
        }
    }

    void storeDays(int computer, const std::vector<Day> &days)
    {
        QByteArray bytes;
        for (const Day &day : days) {
            adapter::test::DailyRecordBuilder record(decoderOf(computer));
            record.start(day.start).value("Rasx", day.volume);
            // Only the values given: not every layout has a density.
            const std::pair<const char *, float> values[] = {
                {"Perep", day.dp}, {"Davl", day.pressure}, {"Temp", day.temperature}, {"Plotn", day.density}};
            for (const auto &[column, value] : values)
                if (value != 0)
                    record.value(column, value);
            // Cosvari days have no end of their own.
            if (day.end.isValid() && computer != kCosvari)
                record.end(day.end, day.end <= day.start.time());
            bytes += record.bytes();
        }
        ASSERT_EQ(sendPacket('d', 1, computer, bytes), adapter::PacketIntake::kStored);
    }

    // The selection's context of the computer's run 1 by the viewer's identification.
    void selectPipe(int computer, bool inM3 = true)
    {
        ViewerState &state = views->state;
        state.pipe.CurPipeId = computer * 10 + 1;
        state.context.IpServ = false;
        state.settings.ShowInM3 = inM3;
        ASSERT_TRUE(NitIdent(databases().varpel).identify(state));
        state.context.CurPipeName = QStringLiteral("Нитка %1").arg(computer);
        state.context.VolumeUnitText = inM3 ? QStringLiteral("м3") : QStringLiteral("тыс.м3");
    }

    void selectMonth(int month)
    {
        views->state.view.DayMode = false;
        views->state.view.SelMonth = month;
        views->state.view.SelDay = 1;
    }
    void selectDay(int month, int day)
    {
        views->state.view.DayMode = true;
        views->state.view.SelMonth = month;
        views->state.view.SelDay = day;
    }

    const ViewResult &run()
    {
        views->window.result = {};
        runDailyCommand(views->services, routines, dialogs);
        return views->window.result;
    }

    // The rows that hold values (neither separators nor totals).
    static QList<ViewRow> valueRows(const ViewResult &result)
    {
        QList<ViewRow> rows;
        for (const ViewRow &row : result.rows)
            if (row.caption != QStringLiteral("-------") && row.caption != QStringLiteral("Всего "))
                rows.append(row);
        return rows;
    }

    std::unique_ptr<ViewHarness> views;
    ViewRoutines routines;
    DailyDialogs dialogs;
    QStringList handedTo;
};

} // namespace qm::viewer::test

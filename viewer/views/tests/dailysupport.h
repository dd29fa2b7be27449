#pragma once

#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/ident.h"
#include "adapter/tests/currentsupport.h"
#include "platform/format/regional.h"
#include "viewer/reports/nitident.h"
#include "viewer/views/daily.h"
#include "viewer/views/tests/viewsupport.h"

#include <memory>
#include <ostream>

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

class ViewerDaily : public ViewerTablesTest {
  protected:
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
        format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
        format::setDecimalSeparator(QLatin1Char(','));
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
    void TearDown() override
    {
        format::setShortDateFormat({});
        format::setLongTimeFormat({});
        format::setDecimalSeparator({});
        ViewerTablesTest::TearDown();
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

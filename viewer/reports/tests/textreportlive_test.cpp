// The daily report of an orifice run from live tables that the adapter's decoders
// filled from packets, written through the daily view of newer firmware (its rows,
// alarm situations and signs), the header, the period totals and the alarm and
// intervention lists, and compared byte for byte with pages written by hand.
#include "adapter/decoders/dailylayouts.h"
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "viewer/reports/headercreate.h"
#include "viewer/reports/headrep.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/tests/textreportsupport.h"
#include "viewer/reports/textreportfiles.h"
#include "viewer/views/alarmevents.h"
#include "viewer/views/tests/daily38support.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

// The value of `column` valid and measured: its mark is a blank (an unflagged
// value is marked "*").
void markValid(QByteArray &record, const char *decoder, const char *column)
{
    for (const adapter::daily::MarkedField &field : adapter::daily::layoutOf(decoder)->marked)
        if (qstrcmp(field.column, column) == 0)
            record[field.offset] = char(quint8(record[field.offset]) | 0x03);
}

class CommercialTextReportFromPackets : public ViewerNewerDaily {
  protected:
    // Firmware 38 on board 20, one orifice run with a density input, contract hour 10:00.
    static constexpr int kComputer = 17;

    void SetUp() override
    {
        ViewerNewerDaily::SetUp();
        receiveParameters();
        ombrelText += "[qor17]\nname=Sever\ntype=mirelda\nnVersPO=38\nnPlat=20\n";
        writeOmbrel(ombrelText);
        QByteArray ident = mireldaIdent(38, 20);
        ident[67] = char(0x40); // run 1: density input
        ASSERT_EQ(sendPacket('i', 1, kComputer, ident), 0);
        ASSERT_EQ(sendPacket('s', 1, kComputer, mireldaStatic()), 0);
        storeCurrent(kComputer, QDateTime(QDate(2025, 3, 10), QTime(12, 0)), {{"CurrSpend", 11.5}});

        storeDays();
        storeSituations();
        storeEvents();
    }

    // Twelve days from 10 March at 10:00, the first with its differential pressure
    // and temperature marked, an alarm and an intervention and its alarm volumes and
    // durations; the others unmarked, 1250 m3 more each day.
    void storeDays()
    {
        QByteArray days = dailyRecordOf("Sytki38", at(3, 10, 10),
                                        {{"Rasx", 125500},
                                         {"Perep", 12.5},
                                         {"Davl", 5.25},
                                         {"Temp", 8.25},
                                         {"Plotn", 0.6875},
                                         {"QSU", 5500},
                                         {"QRU", 600},
                                         {"DlitAv", 13200.5},
                                         {"DlitAv1", 4200}});
        for (const char *column : {"Davl", "Plotn"})
            markValid(days, "Sytki38", column);
        days[3] = char(quint8(days[3]) | 0x40 | 0x20);
        for (int day = 11; day <= 21; ++day) {
            QByteArray record = dailyRecordOf(
                "Sytki38", at(3, day, 10),
                {{"Rasx", 98250 + 1250 * (day - 11)}, {"Perep", 11.75}, {"Davl", 5.5}, {"Temp", 7.5}, {"Plotn", 0.6875}});
            for (const char *column : {"Perep", "Davl", "Temp", "Plotn"})
                markValid(record, "Sytki38", column);
            days += record;
        }
        ASSERT_EQ(sendPacket('d', 1, kComputer, days), adapter::PacketIntake::kStored);
    }

    // Two situations of three and two bits: the first twice, merged into one.
    void storeSituations()
    {
        const qint64 lowFlow = (qint64(1) << 28) | (qint64(1) << 31) | (qint64(1) << 33);
        const qint64 high = (qint64(1) << 30) | (qint64(1) << 32);
        const std::int32_t nineThousandSecondsAndAHalf = std::int32_t(0x80000000U | 9000U);
        ASSERT_EQ(sendPacket('L', 1, kComputer,
                             situation38(at(3, 10, 11, 20), lowFlow, 150, 1500, 2400) +
                                 situation38(at(3, 10, 14, 0), lowFlow, 150, 1500, 1800) +
                                 situation38(at(3, 10, 18, 0), high, 250, 2500, nineThousandSecondsAndAHalf)),
                  0);
    }

    void storeEvents()
    {
        namespace events = adapter::events;
        namespace timelayouts = adapter::timelayouts;
        const QString types = inHome(QStringLiteral("Types"));
        ASSERT_TRUE(QDir().mkpath(types));
        putTypes(tables::Database(types), QStringLiteral("TypeAvk"),
                 {{16, "Перепад ниже нижнего предела", "Перепад нижче межі", "", ""},
                  {17, "Температура выше верхнего предела", "Температура вище межі", "", ""}});
        putTypes(tables::Database(types), QStringLiteral("TYPEPAR"), {{0, "давление", "тиск"}});
        putTypes(tables::Database(types), QStringLiteral("TypeVmk"), {{5, "Плотность при с.у.", "Густина"}});
        const auto alarm = [](const QDateTime &when, int code, float value) {
            return adapter::test::eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when,
                                              {{"T_Avar", code}, {"Val", value}});
        };
        ASSERT_EQ(sendPacket('a', 1, kComputer,
                             alarm(at(3, 10, 11, 20).addSecs(5), 16, 0.15F) +
                                 alarm(at(3, 10, 18, 0).addSecs(5), 17, 61.3F)),
                  adapter::PacketIntake::kStored);
        ASSERT_EQ(sendPacket('u', 1, kComputer,
                             adapter::test::eventRecord(events::intervention, 16, timelayouts::kMdyHms,
                                                        at(3, 10, 12, 15).addSecs(2),
                                                        {{"Ch_Par", 5}, {"SVal1", 0.68F}, {"SVal2", 0.6875F}})),
                  adapter::PacketIntake::kStored);
    }

    // The report command's route for the daily view of March written as text pages:
    // the view, the header, the period totals, the event lists, the writer.
    TextReportPages report()
    {
        selectPipe(kComputer, false);
        selectMonth(3);
        ViewerState &state = views->state;
        state.view.DayStartTime = state.view.DayEndTime = state.context.ContractHour;
        state.view.calendarDate = QDate(2025, 3, 31);
        state.settings.FirmName = QStringLiteral("ГРС Северная");
        state.settings.LinesPerPage = 60;
        run();

        EXPECT_TRUE(HeadRep(databases().varpel).read(state, state.view.PeriodStart));
        HeaderCreate(state, views->work);
        NakRep(state, views->work, false);
        QList<ViewRow> unshown;
        EventFillParts parts{state, views->search, views->work, tables::Database(inHome(QStringLiteral("Types"))),
                             unshown};
        Av_pr(parts);
        Vm_pr(parts);

        const QString folder = inHome(QStringLiteral("TextReports"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const TextReportSources sources{
            .work = views->databases.work,
            .settings = [this] { return tarvenix::Tarvenix(inHome(QStringLiteral("Tarvenix.ini"))); },
            .now = [] { return QDateTime(QDate(2025, 4, 1), QTime(8, 30, 15)); }};
        PagesSpy pages;
        WriteTextReport(state, sources,
                        {folder, TextReportBaseName(state.pipe.CurPipeId, false, state.view.calendarDate), 1}, pages);
        EXPECT_EQ(pages.calls, 1);
        return pages.shown;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    void expectPages(const TextReportPages &pages, const QString &golden, int count)
    {
        EXPECT_EQ(pages.baseName, QStringLiteral("p0017r1m.325"));
        ASSERT_EQ(pages.count, count);
        for (int page = 1; page <= count; ++page)
            EXPECT_EQ(bytesOf(pages.pagePath(page)), textReportGolden(golden + u'.' + QString::number(page)))
                << "page " << page;
    }
};

TEST_F(CommercialTextReportFromPackets, DailyOrificeRunInRussian)
{
    expectPages(report(), QStringLiteral("live-daily-orifice-ru"), 2);
}

TEST_F(CommercialTextReportFromPackets, DailyOrificeRunInCodePage866)
{
    views->state.settings.DosCodeOption = true;
    expectPages(report(), QStringLiteral("live-daily-orifice-ru-dos"), 2);
}

} // namespace
} // namespace qm::viewer::test

// The gas composition view over the compositions the adapter's gas decoder stored:
// a day and a month of them, from the live table or from the month archive, the
// values with their marks, the hours of the clock-change months, the default of the
// chromatograph report choice, and the work tables of the graph left empty.
#include "viewer/views/daily.h"
#include "viewer/views/gascomp.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/paramsupport.h"

#include <QProcess>

#include <bit>

namespace qm::viewer::test {
namespace {

using adapter::test::RawRecord;

// A composition: CH4 92.5 (valid), N2 marked absent, the others 1 + i/4 valid.
QByteArray composition(const QDateTime &time)
{
    // The mark replaces the two lowest mantissa bits of the float, so the value moves by a few
    // units in the last place at most. 92.5 with mark 3 still prints as 92.5000, and the mark can
    // be tested without a field of its own.
    const auto flagged = [](float value, std::uint32_t flags) {
        return std::bit_cast<float>((std::bit_cast<std::uint32_t>(value) & ~3u) | flags);
    };
    // Six time bytes and 23 floats of four bytes fill the first 98 of the 114 bytes; the rest is
    // not set here. The year goes into a single byte as an offset from 2000, so 2025 is stored as
    // 25.
    RawRecord record(114);
    record.byte(0, time.date().month())
        .byte(1, time.date().day())
        .byte(2, time.date().year() - 2000)
        .byte(3, time.time().hour())
        .byte(4, time.time().minute())
        .byte(5, time.time().second());
    // The values differ by index so that a shifted column shows: i = 2 gives 1.5 and i = 22 gives
    // 6.5, the figures the day test looks for. N2 holds 1.25 but has mark 0, so that number must
    // not reach the list.
    for (int i = 0; i < 23; ++i)
        record.real(6 + 4 * i, flagged(i == 0 ? 92.5f : 1 + float(i) / 4, i == 1 ? 0 : 3));
    return record.bytes();
}

class ViewerParamsGas : public ViewerParamsTest {
  protected:
    // The view has to be registered before runRoutine can find it. The pipe name is set after
    // selectPipe and comes back in quotes in the view's title.
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        registerGasCompositionView(routines, views->services);
        selectPipe(kBoard27);
        views->state.context.CurPipeName = QStringLiteral("Нитка 1");
    }

    // All compositions travel in one packet, their records joined end to end. The ASSERT leaves
    // only this helper, so after a failed send the test itself runs on and its later checks fail
    // too.
    void store(std::initializer_list<QDateTime> times)
    {
        QByteArray records;
        for (const QDateTime &time : times)
            records += composition(time);
        ASSERT_EQ(sendPacket('F', 1, kBoard27, records), 0);
    }
    // The year is fixed at 2025, so the compositions a test stores must be of that year to be
    // found.
    void selectDay(int month, int day)
    {
        views->state.view.DayMode = true;
        views->state.view.SelYear = 2025;
        views->state.view.SelMonth = month;
        views->state.view.SelDay = day;
    }
    // DayMode is cleared after selectDay because selectDay turns it on; in the other order the
    // month would be shown as a day.
    void selectMonth(int month)
    {
        selectDay(month, 1);
        views->state.view.DayMode = false;
    }
    // The rows of a work table by the sqlite3 program.
    QString countOf(const QString &table) const
    {
        // A separate process reads the table's file, so it counts what has really been written
        // there and not what the viewer holds in memory. If the program does not start, the output
        // is empty and a comparison with "0" fails instead of passing.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {databases().work.filePath(table), QStringLiteral("SELECT count(*) FROM %1;").arg(table)});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }
    // Joins the row caption, which holds the date, with the first cell, which holds the time, so
    // that one string identifies a composition.
    static QStringList dates(const ViewResult &result)
    {
        QStringList found;
        for (const ViewRow &row : result.rows)
            found.append(row.caption + QStringLiteral(" ") + row.cells.value(0));
        return found;
    }
};

TEST_F(ViewerParamsGas, ADayOfCompositionsChoosesTheGasPassport)
{
    // The neighbours lie just outside the chosen day: 23:00 of the 14th and 00:00 of the 16th. A
    // day that took in its closing midnight would give two rows.
    store({QDateTime(QDate(2025, 6, 14), QTime(23, 0)), QDateTime(QDate(2025, 6, 15), QTime(10, 0)),
           QDateTime(QDate(2025, 6, 16), QTime(0, 0))});
    selectDay(6, 15);
    const ViewResult result = runRoutine(routine::N94Click);
    // Date, time and 23 values make 25. Value i stands in column i + 2, while in row.cells it is
    // at i + 1, since the date is the row's caption and not a cell.
    ASSERT_EQ(result.columns.size(), 25);
    EXPECT_EQ(result.columns.value(2), (ViewColumn{"CH4, %", kWidthFitContents}));
    EXPECT_EQ(result.columns.value(5), (ViewColumn{"C2H6, %", kWidthFitCaption}));
    EXPECT_EQ(result.columns.value(15), (ViewColumn{"nC5H12, %", kWidthFitCaption}));
    EXPECT_EQ(result.columns.value(23), (ViewColumn{"Уд.тепл.сгор.высш.,МДж/м3", kWidthFitCaption}));
    EXPECT_EQ(result.columns.value(24), (ViewColumn{"Плотность),,кг/м3", kWidthFitCaption}));
    ASSERT_EQ(result.rows.size(), 1);
    const ViewRow &row = result.rows.first();
    EXPECT_EQ(row.caption, QStringLiteral("15.06.2025"));
    // N2 shows a dash because of its mark, though its float is 1.25. Present values have four
    // decimals and a trailing space.
    EXPECT_EQ(row.cells.mid(0, 4), (QStringList{"10:00:00", "92.5000 ", "-", "1.5000 "}));
    EXPECT_EQ(row.cells.last(), QStringLiteral("6.5000 ")) << "Plotn";
    EXPECT_EQ(result.Label1, QStringLiteral("Состав газа  данные  за 15 июнь Выч. № 2 Тр-пр. № 1:\"Нитка 1\" (газ)"))
        << "a day is titled with its date, not by the view before";
    EXPECT_TRUE(views->state.reports.ChromPassportChosen);
    EXPECT_EQ(views->state.view.CurDataKind, 'F');
    EXPECT_EQ(views->window.reportMenus, true);
    EXPECT_EQ(views->window.end, ViewEnd::ListShown);
    // The list has a row, yet the graph's work table stays empty: this view leaves nothing to
    // draw.
    EXPECT_EQ(countOf(QStringLiteral("SGrafFXP")), QStringLiteral("0"));

    // A pipe served by the network server is read by its pipe key as well.
    views->state.context.IpServ = true;
    views->state.context.CurPipeIdText = QStringLiteral("2");
    EXPECT_EQ(runRoutine(routine::N94Click).rows.size(), 1);
}

TEST_F(ViewerParamsGas, AMonthByCalendarDaysChoosesTheCertificate)
{
    // The first and last days of June are both in, and 05:00 on 1 July is out, so three of the
    // four compositions are listed.
    store({QDateTime(QDate(2025, 6, 1), QTime(5, 0)), QDateTime(QDate(2025, 6, 10), QTime(12, 30)),
           QDateTime(QDate(2025, 6, 30), QTime(23, 0)), QDateTime(QDate(2025, 7, 1), QTime(5, 0))});
    // Set to true first, so that the false expected below proves the month view changed it.
    views->state.reports.ChromPassportChosen = true;
    const QString pipeText = views->state.context.CurPipeIdText;
    selectMonth(6);
    const ViewResult result = runRoutine(routine::N94Click);
    // The early composition of the 1st comes with the others: the days are whole.
    EXPECT_EQ(renderText(result), golden("params_gas_month.txt"));
    EXPECT_FALSE(views->state.reports.ChromPassportChosen);
    // The captions differ in length by language, so the view is run anew in each one and its
    // widths are checked against the new texts.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        expectNothingCut(runRoutine(routine::N94Click));
    }
    speak(views->state, UiLanguage::Russian);
    EXPECT_EQ(views->state.context.CurPipeIdText, pipeText) << "the selection's text stays";

    // A pipe served by the network server is read by its pipe key as well.
    views->state.context.IpServ = true;
    views->state.context.CurPipeIdText = QStringLiteral("2");
    EXPECT_EQ(runRoutine(routine::N94Click).rows.size(), 3);
}

TEST_F(ViewerParamsGas, AnEarlyCompositionAloneLeavesTheMonthEmpty)
{
    // The same 05:00 composition is listed in the test above, where later ones accompany it. As
    // the month's only one it gives no row, while the columns are still built.
    store({QDateTime(QDate(2025, 6, 1), QTime(5, 0))});
    selectMonth(6);
    const ViewResult result = runRoutine(routine::N94Click);
    EXPECT_EQ(result.columns.size(), 25);
    EXPECT_TRUE(result.rows.isEmpty());
}

TEST_F(ViewerParamsGas, AnArchivedMonthIsExtractedOnceForAllItsDays)
{
    store({QDateTime(QDate(2025, 5, 3), QTime(12, 0)), QDateTime(QDate(2025, 5, 20), QTime(12, 0))});
    // The archive is made from the rows just stored, so the packet has to be sent first. Two
    // different days are used to show that the single lookup counted below serves the whole month.
    archiveMonth(databases().varpel, QStringLiteral("gasfxp"), QDate(2025, 5, 1), archiveFolder());
    selectMonth(5);
    const ViewResult result = runRoutine(routine::N94Click);
    EXPECT_EQ(dates(result), (QStringList{"03.05.2025 12:00:00", "20.05.2025 12:00:00"}));
    EXPECT_EQ(views->archiveLookups(), 1);
}

TEST_F(ViewerParamsGas, TheClockChangeMonthTakesItsHoursFromTheSelectedMonth)
{
    store({QDateTime(QDate(2025, 3, 2), QTime(7, 30)), QDateTime(QDate(2025, 3, 28), QTime(20, 45))});
    // The view before showed January.
    views->state.view.PeriodStart = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    // A leftover January period must not decide the hours. The expected ones match the stored
    // March times with the minutes dropped: 7:30 gives 7:00 and 20:45 gives 20:00.
    views->state.view.PeriodEnd = QDateTime(QDate(2025, 2, 1), QTime(0, 0));
    selectMonth(3);
    const ViewResult result = runRoutine(routine::N94Click);
    EXPECT_EQ(views->state.view.DayStartTime, QTime(7, 0));
    EXPECT_EQ(views->state.view.DayEndTime, QTime(20, 0));
    EXPECT_EQ(result.rows.size(), 2);
}

TEST_F(ViewerParamsGas, WhileAReportFillsTheListStaysHidden)
{
    store({QDateTime(QDate(2025, 6, 15), QTime(10, 0))});
    selectDay(6, 15);
    // The same selection without this flag ends with ListShown, as the day test expects.
    views->state.reports.ReportFilling = true;
    runRoutine(routine::N94Click);
    EXPECT_EQ(views->window.end, ViewEnd::ListHidden);
}

TEST_F(ViewerParamsGas, TheGraphAfterADailyViewFindsNoDailyRows)
{
    storeDays(QDate(2025, 6, 1), 5);
    store({QDateTime(QDate(2025, 6, 15), QTime(10, 0))});
    ViewerState &state = views->state;
    // Selecting the other pipe replaces the context, so the gas pipe's context is kept here and
    // put back before the gas view runs. CurPipeId lies outside the context and is restored
    // separately.
    const PipeContext gasPipe = state.context;
    selectPipe(kTarvenix);
    selectMonth(6);
    runDailyCommand(views->services, routines, {});
    // Without these five rows the zero at the end would prove nothing.
    ASSERT_EQ(views->graphRows().size(), 5) << "the daily view fills Sgraf";
    state.pipe.CurPipeId = kBoard27 * 10 + 1;
    state.context = gasPipe;
    runRoutine(routine::N94Click);
    EXPECT_EQ(countOf(QStringLiteral("Sgraf")), QStringLiteral("0"));
    EXPECT_EQ(views->window.end, ViewEnd::ListShown);
}

TEST_F(ViewerParamsGas, WithoutTheTableTheListIsEmptyAndSaysSo)
{
    // Nothing is stored in this test, so the view finds no table. It still has to set its data
    // kind and put the notice into Label2.
    selectDay(6, 15);
    const ViewResult result = runRoutine(routine::N94Click);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.Label2, QStringLiteral(" ДАННЫХ НЕТ"));
    EXPECT_EQ(views->state.view.CurDataKind, 'F');
}

} // namespace
} // namespace qm::viewer::test

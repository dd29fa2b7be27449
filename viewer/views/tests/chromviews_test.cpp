// The chromatograph controller's views over days23, houp23, mgnv23 and calibr23 rows
// that the adapter's controller decoders stored: the derived values, the daily view
// and Sgraf23, the hourly and 5-minute views and Mgraf23, the calibrations, the
// record details, the status key and the hand-overs with the presentation question.
#include "adapter/decoders/controllerstatus.h"
#include "platform/format/regional.h"
#include "viewer/core/langtexts.h"
#include "viewer/views/daily.h"
#include "viewer/views/hourly.h"
#include "viewer/views/tests/chromsupport.h"
#include "viewer/views/tests/listfit.h"

#include <QFile>

namespace qm::viewer::test {
namespace {

// ---- The derived values ----

TEST(ViewerChromDerivation, SettingsMakeOverTheRecord)
{
    // The separator is a process-wide setting, and the expected texts below are written with a
    // point.
    format::setDecimalSeparator(QLatin1Char('.')); // not the machine's locale
    // These components add up to 99.2, which leaves 0.8 for normalising to hand out.
    const ChromValues sum992 =
        composition({{1, 0.1}, {2, 1}, {3, 0.2}, {4, 0.2}, {5, 0.05}, {6, 0.05}, {7, 0.05}, {8, 1}, {9, 94}, {10, 0.5},
                     {11, 2.05}});
    // Composition leaves the values above PV11 blank, so the device's own heats and Wobbe index
    // are set by index, one below the PV number.
    ChromValues device = composition({{9, 90}, {11, 10}});
    device[11] = 38.0; // PV12 higher heat, MJ/m3
    device[13] = 50.0; // PV14 Wobbe index
    device[18] = 34.0; // PV19 lower heat
    const ChromValues zeros = composition({});
    // N2 2, CH4 90, C2H6 8: T = 2 × 0.9997 + 90 × 0.9981 + 8 × 0.992 = 99.7644; the
    // volume fractions 2.0041, 90.0411, 7.9547; d = Σ rel × v / 100 = 0.6020; the
    // higher heat Σ v × Hs / 100 = 38.6061, the lower 34.8437, Wobbe 38.6061 / √d.
    const ChromValues worked = composition({{8, 2}, {9, 90}, {11, 8}});

    struct Case {
        const char *name;
        ChromValues record;
        ChromSettings settings;
        std::vector<std::pair<int, const char *>> expected; // PV number, "%.4f"
    };
    // Normalising adds what is missing from 100 to PV9 alone: 94 + 0.8 = 94.8, while PV1 stays
    // 0.1. It runs before the conversion to volume fractions, so 49 and 50 become 50 and 50 and
    // give the same 52.0630 and 47.9370 as the case above it. Device heats in kcal are multiplied
    // by 238.8459, as in 38 to 9076.1442. Computed heats in kcal are not: 38.6061 times that
    // factor would be 9220.9087, but 9220.1753 is expected. An all-zero composition must give
    // zeros and not a failed division.
    const Case cases[] = {
        {"normalised 99.2", sum992, {.normalised = true}, {{9, "94.8000"}, {16, "100.0000"}, {1, "0.1000"}}},
        {"volume fractions",
         composition({{9, 50}, {1, 50}}),
         {.concUnit = 1},
         // 50 × 0.9981 and 50 × 0.919 of 95.855
         {{9, "52.0630"}, {1, "47.9370"}, {16, "100.0000"}}},
        {"volume fractions after normalising",
         composition({{9, 49}, {1, 50}}),
         {.concUnit = 1, .normalised = true},
         {{9, "52.0630"}, {1, "47.9370"}, {16, "100.0000"}}},
        {"computed from nothing",
         zeros,
         {.calc = 1},
         {{12, "0.0000"}, {13, "0.0000"}, {14, "0.0000"}, {19, "0.0000"}, {20, "0.0000"}}},
        {"computed in kcal", worked, {.heatUnit = 1, .calc = 1}, {{12, "9220.1753"}, {19, "8322.8107"}}},
        {"device values in kcal", device, {.heatUnit = 1}, {{12, "9076.1442"}, {14, "11942.2950"}, {19, "8120.7606"}}},
        {"worked case",
         worked,
         {.calc = 1},
         {{8, "2.0000"},
          {9, "90.0000"},
          {12, "38.6061"},
          {13, "0.7250"},
          {14, "49.7592"},
          {19, "34.8437"},
          {20, "0.6020"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList cells = ChromValueCells(DeriveChromValues(c.record, c.settings).values);
        // Just the values a case lists are compared, so a case says nothing about the other cells.
        for (const auto &[pv, text] : c.expected)
            EXPECT_EQ(cells.at(pv - 1), QString::fromLatin1(text)) << "PV" << pv;
    }
    // Volume fractions of the worked case.
    const QStringList volume = ChromValueCells(DeriveChromValues(worked, {.concUnit = 1}).values);
    // The slice covers PV8 to PV11. PV10 was given as 0, so it prints as 0.0000 and is not left
    // empty.
    EXPECT_EQ(volume.mid(7, 4), (QStringList{"2.0041", "90.0411", "0.0000", "7.9547"}));
    // A blank value stays an empty cell.
    EXPECT_EQ(ChromValueCells(DeriveChromValues(composition({}), {}).values).at(16), QString());
}

// ---- The daily view ----

TEST_F(ViewerChrom, DailyViewFillsTheGasDaysOfTheMonth)
{
    // PV5, PV6 and PV7 add up to 0.6, the SumPent expected below. The long decimals in the query
    // results come from storing the values as four-byte floats.
    const ChromValues gas = composition({{5, 0.1}, {6, 0.2}, {7, 0.3}, {8, 1}, {9, 98.4}});
    store('D', totalsRecord(at(4, 1, 2), at(4, 2, 2), 0, gas) + totalsRecord(at(4, 5, 2), at(4, 6, 2), 0x05, gas) +
                   totalsRecord(at(4, 30, 10), at(5, 1, 10), 0, gas));
    // Another controller's record is not shown.
    store('D', totalsRecord(at(4, 7, 10), at(4, 8, 10), 0, gas), kOtherController);
    // The status column has to be on before the run, as the view lays out its columns while it
    // fills.
    views->state.view.ChromStatusMode = true;
    const ViewResult &shown = show(routine::Sytki23);
    const QString golden = QStringLiteral(VIEWS_GOLDEN_DIR "/chrom_daily.txt");
    QFile file(golden);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(renderText(shown), QString::fromUtf8(file.readAll()));
    // The golden text is compared in one language, and the loop then runs the same view in the
    // others to check that their longer or shorter texts still fit.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        expectNothingCut(show(routine::Sytki23));
    }
    speak(views->state, UiLanguage::Russian);

    // 02:00 on the 5th is the gas day of the 4th; 02:00 on the 1st belongs to March
    // and leaves no row; the last day of the month is read.
    EXPECT_EQ(workRows(QStringLiteral("SELECT Dat, Status, PV9, SumPent FROM Sgraf23 WHERE PV9 IS NOT NULL")),
              (QStringList{"4|5|98.4000015258789|0.600000016391277", "30|0|98.4000015258789|0.600000016391277"}));
    // One row for each day of April, with or without a record. The view has run several times by
    // now, so a run that added to the old table instead of starting it afresh would give a higher
    // count.
    EXPECT_EQ(workRows(QStringLiteral("SELECT count(*) FROM Sgraf23")), QStringList{"30"});
    EXPECT_FALSE(views->state.reports.ChromPassportChosen) << "the certificate in month mode";
    EXPECT_EQ(views->window.end, ViewEnd::ListShown);
}

TEST_F(ViewerChrom, DailyViewOfOneDayChoosesThePassport)
{
    store('D', totalsRecord(at(4, 5, 10), at(4, 6, 10), 0, composition({{9, 100}})));
    // Day mode turns the same routine into a one-row list, and it also switches the report choice
    // from the certificate to the passport.
    views->state.view.DayMode = true;
    views->state.view.SelDay = 5;
    const ViewResult &shown = show(routine::Sytki23);
    ASSERT_EQ(shown.rows.size(), 1);
    EXPECT_EQ(shown.rows[0].caption, QStringLiteral("05.04"));
    EXPECT_EQ(shown.rows[0].cells.mid(0, 2), (QStringList{"10:00", "10:00"}));
    // The row's caption fills the first column, so the two times and the values share the other
    // 22.
    EXPECT_EQ(shown.columns.size(), 23) << "no status column";
    EXPECT_TRUE(views->state.reports.ChromPassportChosen);
}

TEST_F(ViewerChrom, MarchTakesItsDayBoundsFromTheRecords)
{
    // The first record starts at 09:00 and the last one ends at 08:00. Both differ from the 10:00
    // that SetUp put into the state, so the expected bounds can have come from nowhere but the
    // records.
    store('D', totalsRecord(at(3, 2, 9), at(3, 3, 9), 0, composition({})) +
                   totalsRecord(at(3, 30, 8), at(3, 31, 8), 0, composition({})));
    views->state.view.SelMonth = 3;
    show(routine::Sytki23);
    EXPECT_EQ(views->state.view.DayStartTime, QTime(9, 0));
    EXPECT_EQ(views->state.view.DayEndTime, QTime(8, 0));
}

// ---- The hourly and 5-minute views ----

TEST_F(ViewerChrom, HourlyViewListsAMonthOfHoursIntoMgraf23)
{
    views->state.view.SelMonth = 3;
    QByteArray packet;
    const QDateTime first = at(3, 1, 10);
    // March has 31 × 24 = 744 hours, and from 10:00 on the 1st they run to 10:00 on 1 April. PV9
    // carries the hour's index, so a lost, repeated or misplaced row shows up in its value.
    for (int hour = 0; hour < 744; ++hour) {
        const QDateTime start = first.addSecs(hour * 3600);
        packet += totalsRecord(start, start.addSecs(3600), 0, composition({{9, double(hour)}}));
        // Records are 92 bytes long, so the first packet goes out after 653 of them, at 60076
        // bytes. The test for the last hour sends the remaining 91, and the exchange empties the
        // buffer for the next packet.
        if (packet.size() > 60000 || hour == 743)
            store('H', std::exchange(packet, {}));
    }
    const ViewResult &shown = show(routine::hour23);
    ASSERT_EQ(shown.rows.size(), 744);
    EXPECT_EQ(shown.rows.last().cells.mid(0, 2), (QStringList{"09:00", "10:00"}));
    // Ordering by rowid returns the rows as they were inserted, so this checks the order of the
    // fill and not a sort by date.
    const QStringList rows = workRows(QStringLiteral("SELECT Dat, PV9 FROM Mgraf23 ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 744);
    EXPECT_EQ(rows.first(), QStringLiteral("2025-03-01 10:00:00.000|0.0"));
    EXPECT_EQ(rows.last(), QStringLiteral("2025-04-01 09:00:00.000|743.0"));
    EXPECT_EQ(shown.Label1, QString::fromUtf16(u" Почасовые данные  За период  с 01.03.2025 10:00:00 по "
                                               u"01.04.2025 10:00:00 contr. N6 1:\"Нитка 1\""));
}

TEST_F(ViewerChrom, ARangeGivenOnceStaysForTheNextRun)
{
    // One record lies in each of the two ranges offered below, so the row's date tells which range
    // was used.
    store('H', totalsRecord(at(4, 3, 12), at(4, 3, 13), 0, composition({})) +
                   totalsRecord(at(4, 9, 12), at(4, 9, 13), 0, composition({})));
    views->checks.range = true;
    views->dialogs.range = {{at(4, 3, 0), at(4, 4, 0)}};
    EXPECT_EQ(show(routine::hour23).rows.size(), 1);
    // The dialog would now answer with another range, but it must not be asked again: the count
    // stays at 1 and the row is still that of the 3rd.
    views->dialogs.range = {{at(4, 9, 0), at(4, 10, 0)}};
    const ViewResult &again = show(routine::hour23);
    EXPECT_EQ(views->dialogs.asked, 1);
    ASSERT_EQ(again.rows.size(), 1);
    EXPECT_EQ(again.rows[0].caption, QStringLiteral("03.04"));
}

TEST(ViewerChromStatus, InstantColumnsByModel)
{
    const LangTexts texts = InitLanguageTexts(UiLanguage::Russian);
    struct Case {
        int chromType, statusK, statusC;
        const char16_t *controller, *chromatograph;
    };
    // The model decides how the same bits read. For type 2, 0x05 is normal because bit 6 is clear,
    // while 0x45 has it set and prints as hex. Codes without a text of their own are shown as hex
    // with at least two digits, as in 0x08 and 0x1234.
    const Case cases[] = {
        {2, 0x00, 0x03, u"Норма", u"Проверка "},      // bit 0 wins over bit 1
        {2, 0x00, 0x02, u"Норма", u"Калибр."},
        {2, 0x00, 0x04, u"Норма", u"Анализ"},
        {2, 0x00, 0x08, u"Норма", u"0x08"},
        {2, 0x05, 0x00, u"Норма", u"Норма"}, // bit 6 clear
        {2, 0x45, 0x00, u"0x45", u"Норма"},
        {1, 0x20, 0x10, u"0x20", u" "}, // no link to the chromatograph
        {0, 0x81, 0x00, u"Калибр.", u"Норма"},
        {0, 0x00, 0x1234, u"Норма", u"0x1234"},
    };
    for (const Case &c : cases) {
        // Packs the three inputs into one number for the failure message: type 2 with 0x45 and 0
        // gives 0x02450000, which is printed in decimal.
        SCOPED_TRACE(c.chromType * 0x1000000 + c.statusK * 0x10000 + c.statusC);
        const ChromInstantStatus status = ChromInstantStatusTexts(c.statusK, c.statusC, c.chromType, texts);
        EXPECT_EQ(status.controller, QString::fromUtf16(c.controller));
        EXPECT_EQ(status.chromatograph, QString::fromUtf16(c.chromatograph));
    }
}

TEST_F(ViewerChrom, InstantViewListsADayIntoMgraf23WithItsReportItem)
{
    QByteArray packet;
    // 288 steps of 300 seconds make 24 hours, from 10:00 to 09:55 the next day. At 91 bytes each
    // they come to 26208 bytes and go in a single packet.
    for (int i = 0; i < 288; ++i)
        packet += analysisRecord(at(4, 5, 10).addSecs(i * 300), 0, 0, composition({{9, 99}}));
    store('M', packet);
    views->state.view.DayMode = true;
    views->state.view.SelDay = 5;
    views->state.view.ChromStatusMode = true;
    const ViewResult &shown = show(routine::mgnov23);
    ASSERT_EQ(shown.rows.size(), 288);
    EXPECT_EQ(shown.rows[1].cells.mid(0, 3), (QStringList{"10:05:00", "Норма", "Норма"}));
    EXPECT_EQ(workRows(QStringLiteral("SELECT count(*) FROM Mgraf23")), QStringList{"288"});
    EXPECT_EQ(reportItem, QString::fromUtf16(u"Отчет за сутки"));
    EXPECT_EQ(shown.Label1, QString::fromUtf16(u" Мгнов.  данные  за период с 05.04.2025 10:00:00 по 06.04.2025 "
                                               u"10:00:00 контр. N6 1:\"Нитка 1\""));

    // The same routine renames the report item to follow the period, so month mode must replace
    // the daily caption set above.
    views->state.view.DayMode = false;
    show(routine::mgnov23);
    EXPECT_EQ(reportItem, QString::fromUtf16(u"Отчет за месяц"));
    views->checks.range = true;
    show(routine::mgnov23);
    EXPECT_EQ(reportItem, QString::fromUtf16(u"Отчет за период"));
    // The caption is cleared to see whether the callback runs again. With the range already given,
    // the next run leaves the item alone.
    reportItem.clear();
    show(routine::mgnov23);
    EXPECT_TRUE(reportItem.isEmpty()) << "the range and the item's caption stay";
}

// ---- Calibration quality and the details ----

TEST_F(ViewerChrom, AFailedCalibrationAndItsDetails)
{
    // 0x0005 has bits 0 and 2 set, so the details list two lines, while the list row sums them up
    // in a single text. The second record has no bit set and serves as the normal case.
    store('Q', calibrationRecord(at(4, 5, 11, 30), 0x0005) + calibrationRecord(at(4, 6, 11, 30), 0));
    const ViewResult &shown = show(routine::CalKach23);
    ASSERT_EQ(shown.rows.size(), 2);
    EXPECT_EQ(shown.rows[0], (ViewRow{"05.04.2025", {"11:30:00", QString::fromUtf16(u"Неудачная автокалибровка")}}));
    EXPECT_EQ(shown.rows[1].cells.value(1), QString::fromUtf16(u"Автокалибровка в норме"));

    const std::optional<ChromStatusDetails> details = detailsOfRow(0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->caption, QString::fromUtf16(u"Оценка качества калибровки 05.04.2025 11:30:00"));
    EXPECT_FALSE(details->list1Shown);
    EXPECT_EQ(details->list2, (QStringList{QString::fromUtf16(u"    Неудачная автокалибровка"),
                                           QString::fromUtf16(u"    Ошибка ОЗУ")}));
    // Two lines of 20 plus a fixed 27 make 67.
    EXPECT_EQ(details->height, 2 * 20 + 27);
    EXPECT_FALSE(detailsOfRow(1)) << "a normal calibration shows nothing";
}

TEST_F(ViewerChrom, InstantDetailsOfAPgcAndOfALostLink)
{
    views->state.context.ChromType = 2;
    views->state.view.DayMode = true;
    views->state.view.SelDay = 5;
    views->state.view.ChromStatusMode = true;
    // 0x0009 has bits 0 and 3 set, which gives the two indented lines under the chromatograph
    // heading.
    store('M', analysisRecord(at(4, 5, 12), 0, 0x0009));
    // Another controller's record at the same time.
    store('M', analysisRecord(at(4, 5, 12), 0, 0x0004), kOtherController);
    show(routine::mgnov23);
    std::optional<ChromStatusDetails> details = detailsOfRow(0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->caption, QString::fromUtf16(u"Статус:  05.04 12:00:00"));
    EXPECT_EQ(details->list1, (QStringList{QString::fromUtf16(u"Статус контроллера:"), QString::fromUtf16(u"    Норма")}));
    EXPECT_EQ(details->list2, (QStringList{QString::fromUtf16(u"Статус хроматографа:"),
                                           QString::fromUtf16(u"    Проверка (внешний газ): не Норма"),
                                           QString::fromUtf16(u"    Ошибка хроматографа PGC 9000 VC")}));
    // The lists hold two and three lines with their headings, so the height is 54 + 72 + 35 = 161.
    EXPECT_EQ(details->height, (2 * 18 + 18) + (3 * 18 + 18) + 35);

    views->state.context.ChromType = 0;
    // Five minutes later than the first record, so it becomes row 1. The status 0x22 has bits 1
    // and 5 set and gives two controller lines. The chromatograph status is not zero either, yet
    // its list must stay hidden here.
    store('M', analysisRecord(at(4, 5, 12, 5), 0x22, 0x0001));
    show(routine::mgnov23);
    details = detailsOfRow(1);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->list1, (QStringList{QString::fromUtf16(u"Статус контроллера:"),
                                           QString::fromUtf16(u"    Контроллер был выключен"),
                                           QString::fromUtf16(u"    Не было связи с HMU")}));
    EXPECT_FALSE(details->list2Shown);
    EXPECT_EQ(details->height, 86);
}

TEST_F(ViewerChrom, DailyDetailsNameTheControllerStatus)
{
    // 0x06 has bits 1 and 2 set, one line for each. The second day has status 0, for which there
    // is nothing to show even with the column on.
    store('D', totalsRecord(at(4, 5, 10), at(4, 6, 10), 0x06, composition({})) +
                   totalsRecord(at(4, 6, 10), at(4, 7, 10), 0, composition({})));
    show(routine::Sytki23);
    EXPECT_FALSE(detailsOfRow(0)) << "without the status column";
    // Details depend on the status mode, and the view is run again so that its rows and records
    // belong to the new layout.
    views->state.view.ChromStatusMode = true;
    show(routine::Sytki23);
    const std::optional<ChromStatusDetails> details = detailsOfRow(0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->caption, QString::fromUtf16(u"Статус:  05.04 10:00-10:00 0x06"));
    EXPECT_EQ(details->list1, (QStringList{QString::fromUtf16(u"    Нет данных - контроллер был выключен"),
                                           QString::fromUtf16(u"    Использовалась ЗПЗ - выполнялась проверка хроматографа")}));
    EXPECT_EQ(details->height, 86);
    EXPECT_FALSE(detailsOfRow(1));
}

TEST_F(ViewerChrom, DetailsUseTheAdaptersStatusTexts)
{
    // With all sixteen bits set, every text the adapter declares for its own status must appear,
    // in the adapter's order. The expected list is built from those texts and not from literals,
    // so the two sides cannot drift apart in wording.
    store('Q', calibrationRecord(at(4, 5, 11), 0xFFFF));
    for (UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian}) {
        SCOPED_TRACE(int(language));
        // The language and the loaded texts are separate fields of the state and have to change
        // together before the view is run again.
        views->state.Language = language;
        views->state.texts = InitLanguageTexts(language);
        show(routine::CalKach23);
        const std::optional<ChromStatusDetails> details = detailsOfRow(0);
        ASSERT_TRUE(details);
        const adapter::ControllerStatusTexts adapterTexts = adapter::fillControllerStatusTexts(language);
        QStringList expected;
        for (const QString &text : adapterTexts.own)
            expected.append(QStringLiteral("    ") + text);
        EXPECT_EQ(details->list2, expected);
    }
}

// ---- The status key and the hand-overs ----

TEST_F(ViewerChrom, CtrlSShowsTheViewAgainWithItsStatusColumns)
{
    store('Q', calibrationRecord(at(4, 5, 11), 1));
    show(routine::CalKach23);
    ASSERT_EQ(views->window.result.columns.size(), 3);
    ViewerState &state = views->state;

    // The key must be Ctrl+S exactly. With Shift added it is reported as not handled, and the mode
    // does not change.
    EXPECT_FALSE(MyList2KeyDown(state, routines, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(state.view.ChromStatusMode);
    // The handler runs the current view itself: the new column is in the window's result with no
    // call to show in between.
    EXPECT_TRUE(MyList2KeyDown(state, routines, Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(state.view.ChromStatusMode);
    EXPECT_EQ(views->window.result.columns.value(2).caption, QString::fromUtf16(u"Статус"));
    // Cells start after the caption, so cell 1 belongs to column 2, the status column checked
    // above.
    EXPECT_EQ(views->window.result.rows.value(0).cells.value(1), QStringLiteral("0x01"));

    // For another device family the key is left unhandled, and the mode keeps the value it had.
    state.context.DeviceFamily = FamilyCode::MireldaProtocol;
    EXPECT_FALSE(MyList2KeyDown(state, routines, Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(state.view.ChromStatusMode);
}

TEST_F(ViewerChrom, CommandsAskThePresentationOnceAndRunOnlyAfterOk)
{
    store('D', totalsRecord(at(4, 5, 10), at(4, 6, 10), 0, composition({{9, 99.2}})));
    store('H', totalsRecord(at(4, 5, 11), at(4, 5, 12), 0, composition({{9, 99.2}})));
    store('M', analysisRecord(at(4, 5, 11), 0, 0, composition({{9, 99.2}})));
    // The general daily and hourly commands are registered beside the chromatograph's own, since
    // sytki and rour_switch reach its views by handing over to them.
    registerDailyView(routines, views->services, {});
    registerHourlyViews(routines, views->services);
    ViewerState &state = views->state;
    state.view.ChromStatusMode = true;

    presentationAnswer = false;
    // Each refusal leaves the request for the question standing, so three commands ask three
    // times. The status columns go off even though no view ran.
    for (const char *command : {routine::sytki, routine::rour_switch, routine::mgnov23}) {
        SCOPED_TRACE(command);
        views->window.calls.clear();
        routines.run(QString::fromLatin1(command));
        EXPECT_TRUE(views->window.calls.isEmpty()) << "nothing runs after a refusal";
        EXPECT_TRUE(state.view.AskChromPresentation);
    }
    EXPECT_EQ(presentationAsked, 3);
    EXPECT_FALSE(state.view.ChromStatusMode) << "the hand-overs switch the status columns off";

    presentationAnswer = true;
    // The stored 99.2 lacks 0.8, which normalising adds, so the cell checked below reads 100.0000.
    // This ties the report setting to what the list shows.
    state.reports.NormalisedData = true;
    routines.run(QString::fromLatin1(routine::sytki));
    EXPECT_EQ(presentationAsked, 4);
    EXPECT_EQ(state.view.CurDataKind, 'D');
    EXPECT_EQ(views->window.result.rows.value(0).cells.value(17), QStringLiteral("100.0000"));
    // The question was answered with OK, so these runs go straight through, each with a single
    // start and end. Sytki23 comes last, which is why the data kind is 'D' again at the end.
    for (const char *command : {routine::rour_switch, routine::mgnov23, routine::Sytki23}) {
        SCOPED_TRACE(command);
        views->window.calls.clear();
        routines.run(QString::fromLatin1(command));
        EXPECT_EQ(views->window.calls, (QStringList{"started", "ended"}));
    }
    EXPECT_EQ(presentationAsked, 4) << "asked once per opening of a view";
    EXPECT_EQ(state.view.CurDataKind, 'D');
}

} // namespace
} // namespace qm::viewer::test

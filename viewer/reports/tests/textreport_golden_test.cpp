// Whole reports compared byte for byte with page files written by hand.
#include "platform/format/regional.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/tests/textreportsupport.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

// Adds the comparison of a whole report with its page files to the shared text report fixture.
class CommercialTextReportGolden : public TextReportTest {
  protected:
    // Page files are numbered from 1 after a dot, as in hourly-counter-en.1. The parameter hides
    // the inherited function golden, hence the qualified call.
    void expectPages(const QString &golden, int count)
    {
        // A wrong count ends this helper before any page is compared. It returns from the helper
        // only, so the calling test goes on.
        ASSERT_EQ(viewer.shown.count, count);
        for (int page = 1; page <= count; ++page)
            EXPECT_EQ(pageBytes(page), TextReportTest::golden(golden + u'.' + QString::number(page))) << "page " << page;
    }
};

TEST_F(CommercialTextReportGolden, HourlyCounterRunOverThreeDaysInEnglish)
{
    setLanguage(UiLanguage::English);
    // The separator and the date format are fixed here because the expected bytes contain both.
    format::setDecimalSeparator(QLatin1Char('.'));
    format::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    state.view.CurDataKind = 'r';
    // Selects the month form of the base name, as in p0017r2m.a26: a for October, then the year.
    state.view.DayMode = false;
    state.settings.FirmName = QStringLiteral("North GDS");
    state.settings.ShowInM3 = true;
    // Small enough for the thirty hourly rows and the header to need a second page.
    state.settings.LinesPerPage = 60;
    PipeContext &c = state.context;
    c.DeviceTypeName = QStringLiteral("Mirelda-2M");
    c.CurComputerName = QStringLiteral("North");
    c.CurPipeName = QStringLiteral("Line 2");
    c.FlowmeterText = QStringLiteral("Turbine meter");
    c.DpFlowmeter = false;
    c.QuantityWord = QStringLiteral("Volume");
    c.VolumeUnitText = QStringLiteral("m3");
    c.PressureUnitText = QStringLiteral("MPa");
    c.TempUnitText = QStringLiteral("C");
    // Each row carries two label and value pairs. The values are ready-made text, so they are
    // written with the decimal point of the English report.
    addRows("RepHead", {{{"Field1", "Pipe diameter, mm"}, {"Value1", "300.0"},
                         {"Field2", "Pressure range, MPa"}, {"Value2", "0.5 - 6.3"}},
                        {{"Field1", "Counter factor"}, {"Value1", "0.500"}, {"Field2", "Contract hour"}, {"Value2", "10"}}});
    // Thirty rows, ten hours from 10:00 on each of three days. Day 1, hour 3 is 2 October 13:00
    // with Perep 113.25, Rasx 166.5, Davl 5.28 and Temp 11.5, and it carries the Pd mark. Rasx
    // adds up to 1595, 1695 and 1795 for the days, 5085 in all, which helps when the page files
    // have to be rewritten.
    QList<QVariantMap> rows;
    for (int day = 0; day < 3; ++day)
        for (int hour = 0; hour < 10; ++hour) {
            // The last hour is 19:00, so a day's rows stay on one date. More than fourteen hours
            // would take QTime past 23 and make it invalid.
            const QDateTime start(QDate(2026, 10, 1 + day), QTime(10 + hour, 0));
            rows.append({{"Dat", start},
                         {"DatE", start.addSecs(3600)},
                         {"Perep", 100.25 + day * 10 + hour},
                         {"Rasx", 150.5 + day * 10 + 2 * hour},
                         {"Davl", 5.25 + hour / 100.0},
                         {"Temp", 12.5 - day},
                         {"Pd", day == 1 && hour == 3 ? "*" : ""},
                         {"Pt", day == 2 && hour == 0 ? "*" : ""},
                         {"Stroka", QString::number(day)}});
        }
    addRows("Sgraf", rows);
    run(QStringLiteral("p0017r2m.a26"));
    expectPages(QStringLiteral("hourly-counter-en"), 2);
}

TEST_F(CommercialTextReportGolden, MassRunWithDensityInputFourInUkrainian)
{
    setLanguage(UiLanguage::Ukrainian);
    state.view.DayMode = false;
    state.settings.FirmName = QStringLiteral("ГРС Пiвнiчна");
    state.settings.AvVmOption = true;
    PipeContext &c = state.context;
    // The family, the density input and the tonne units below go together: the Rasx column holds
    // mass here, not volume.
    c.DeviceFamily = FamilyCode::TarvenixCalc;
    c.Gost8563Mode = true;
    c.CompressOption = 1;
    c.DeviceTypeName = QStringLiteral("Tarvenix-T");
    c.CurComputerName = QStringLiteral("Пiвнiч");
    c.FlowmeterText = QStringLiteral("Діафрагма");
    c.DensityInput = 4;
    c.VolumeUnitText = QStringLiteral("т");
    c.DpUnitText = QStringLiteral("т/год");
    addRow("RepHead", {{"Field1", "Діаметр трубопроводу, мм"}, {"Value1", "300,0"},
                       {"Field2", "Діаметр діафрагми, мм"}, {"Value2", "150,5"}});
    // One day of the run. The five text fields are marks, a star or nothing, and over the three
    // days each of them is set exactly once, so a mark printed in the wrong column shows up.
    struct Day {
        int day;
        double mass, rate, temp, density;
        const char *pp, *pt, *pl, *av, *vm;
    } days[] = {{1, 812.125, 33.8125, 8.5, 612.4375, "", "*", "", "", ""},
                {2, 790.5, 32.9375, 9.25, 611.875, "*", "", "*", "*", ""},
                {3, 805.75, 33.5625, 10.0, 612.0, "", "", "", "", "*"}};
    QList<QVariantMap> rows;
    // Each row runs from 10:00 to 10:00 of the next day. The end date is built as day + 1, which
    // holds only while the days stay short of the end of October. The three masses add up to
    // 2408.375.
    for (const Day &d : days)
        rows.append({{"Dat", QDateTime(QDate(2026, 10, d.day), QTime(10, 0))},
                     {"DatE", QDateTime(QDate(2026, 10, d.day + 1), QTime(10, 0))},
                     {"Rasx", d.mass},
                     {"Perep", d.rate},
                     {"Temp", d.temp},
                     {"Plotn", d.density},
                     {"Pp", d.pp},
                     {"Pt", d.pt},
                     {"Pl", d.pl},
                     {"Av", d.av},
                     {"Vm", d.vm}});
    addRows("Sgraf", rows);
    run(QStringLiteral("p0017r2m.a26"));
    expectPages(QStringLiteral("daily-mass-uk"), 1);
}

// A daily report of an orifice run in thousands of m3 with its marks, period totals,
// two merged alarm situations, two alarm signs and the alarm and intervention lists.
class DailyOrificeReport : public CommercialTextReportGolden {
  protected:
    void SetUp() override
    {
        // Runs first, so that the inherited set-up cannot overwrite the settings made below.
        CommercialTextReportGolden::SetUp();
        state.settings.AvVmOption = true;
        state.settings.LinesPerPage = 60;
        PipeContext &c = state.context;
        c.DataVersion = 45;
        c.NakEnabled = true;
        c.DensityInputPresent = true;
        state.reports.NoAlarms = false;
        state.reports.NoInterventions = false;
        // Set by hand, so they have to agree with the situations added further down: 01:10:00 is
        // 4200 s and 02:30:00.5 is 9000.5 s, together 13200.5; the volumes are 2.5 + 2.5 and 0.25
        // + 0.5.
        state.dailyAlarms.totals = {.AlarmSitDurationSum = 13200.5, .AlarmSitVolStdSum = 5.0, .AlarmSitVolWorkSum = 0.75};
        QList<QVariantMap> head{
            {{"Field1", "Диаметр трубопровода, мм"}, {"Value1", "300,0"}, {"Field2", "Диаметр диафрагмы, мм"},
             {"Value2", "150,5"}},
            {{"Field1", "Верхний предел перепада, кПа"}, {"Value1", "25,0"}, {"Field2", "Контрактный час"},
             {"Value2", "10"}}};
        for (int n = 1; n <= 19; ++n) // a long header puts the page break among the situations
            head.append({{"Field1", QStringLiteral("Параметр %1").arg(n)}, {"Value1", QStringLiteral("%1,0").arg(n)},
                         {"Field2", QStringLiteral("Уставка %1").arg(n)}, {"Value2", QString::number(n)}});
        addRows("RepHead", head);
        // The only data row, from 5 October 10:00 to the next day. Both alarm situations start
        // inside it, and Pp, Pt, Av and Vm are marked.
        addRow("Sgraf", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(10, 0))},
                         {"DatE", QDateTime(QDate(2026, 10, 6), QTime(10, 0))},
                         {"Rasx", 125.4375},
                         {"Perep", 12.5},
                         {"Pp", "*"},
                         {"Davl", 5.125},
                         {"Temp", 8.25},
                         {"Pt", "*"},
                         {"Plotn", 0.6875},
                         {"Av", "*"},
                         {"Vm", "*"}});
        // Repeats the figures of the tables: the total is the Rasx of the single row, the alarm
        // sums are those of the two situations, and 4200 is the length of the first one in
        // seconds.
        state.periodSums = {.PeriodVolStdTotal = 125.4375,
                            .AlarmVolStdSum = 5.0,
                            .AlarmDurationSum = 13200.5,
                            .AlarmDuration1Sum = 4200};
        WorkTables tables(work);
        // Takes the state, so periodSums has to be filled before this call.
        NakRep(state, tables, false);
        // Builds the first row of a situation, the one with its start, duration, volumes and
        // count.
        const auto situation = [](QDateTime start, const char *text, const char *duration, double qsu, double qru,
                                  int count) {
            return QVariantMap{{"Dat", start}, {"AvSit", text}, {"Dlit", duration}, {"Qsu", qsu},
                               {"Qru", qru},   {"nSit", count}};
        };
        // Builds a further row of the situation above it. It has no start, duration or count, and
        // -1 in both volumes sets it apart from a real zero.
        const auto continuation = [](const char *text) {
            return QVariantMap{{"AvSit", text}, {"Qsu", -1.0}, {"Qru", -1.0}};
        };
        // Two situations of three and two rows. The half second in the second one's start and
        // duration exercises the fractional form of the duration.
        addRows("StrAvSit",
                {situation(QDateTime(QDate(2026, 10, 5), QTime(11, 20, 5)), "Перепад ниже нижнего предела",
                           "01:10:00", 2.5, 0.25, 2),
                 continuation("Давление ниже нижнего предела"), continuation("Отключение питания"),
                 situation(QDateTime(QDate(2026, 10, 5), QTime(18, 0, 0, 500)), "Температура выше верхнего предела",
                           "02:30:00.5", 2.5, 0.5, 1),
                 continuation("Плотность вне пределов")});
        // One row per sign, with the durations, volumes and counts of the two situations above.
        addRows("StrAVPrz", {{{"nPrz", 1}, {"AvPrz", "Перепад ниже нижнего предела"}, {"Dlit", "01:10:00"},
                              {"Qsu", 2.5}, {"Qru", 0.25}, {"nSit", 2}},
                             {{"nPrz", 2}, {"AvPrz", "Температура выше верхнего предела"}, {"Dlit", "02:30:00.5"},
                              {"Qsu", 2.5}, {"Qru", 0.5}, {"nSit", 1}}});
        // The messages share the start times of the situations, but the second is without its half
        // second.
        addRows("StrAV", {{{"Dat", QDateTime(QDate(2026, 10, 5), QTime(11, 20, 5))},
                           {"Stroka", "Перепад ниже нижнего предела"}, {"Stroka1", "0,15"}},
                          {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(18, 0, 0))},
                           {"Stroka", "Температура выше верхнего предела"}, {"Stroka1", "61,2"}}});
        addRow("StrVm", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(9, 15, 2))}, {"Stroka1", "Плотность при с.у."},
                         {"Stroka2", "0,6800"}, {"Stroka3", "0,6875"}});
    }
};

TEST_F(DailyOrificeReport, CommercialTextReportInRussian)
{
    run();
    expectPages(QStringLiteral("daily-orifice-ru"), 2);
}

// Runs the same data as the test before with only the code page option changed, so a difference
// between the two sets of pages comes from the encoding.
TEST_F(DailyOrificeReport, CommercialTextReportInCodePage866KeepsTheFooterIn1251)
{
    state.settings.DosCodeOption = true;
    run();
    expectPages(QStringLiteral("daily-orifice-ru-dos"), 2);
    // The four bytes are the word in code page 1251; in 866 it would be ab a8 e1 e2. The 82 blanks
    // before it tie the match to the footer line.
    EXPECT_TRUE(pageBytes(1).contains(QByteArray(82, ' ') + "\xeb\xe8\xf1\xf2 1")) << "\"лист\" stays in 1251";
}

} // namespace
} // namespace qm::viewer::test

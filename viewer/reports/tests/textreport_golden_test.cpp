// Whole reports compared byte for byte with page files written by hand.
#include "platform/format/regional.h"
#include "viewer/reports/tests/textreportsupport.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

class CommercialTextReportGolden : public TextReportTest {
  protected:
    void expectPages(const QString &golden, int count)
    {
        ASSERT_EQ(viewer.shown.count, count);
        for (int page = 1; page <= count; ++page)
            EXPECT_EQ(pageBytes(page), TextReportTest::golden(golden + u'.' + QString::number(page))) << "page " << page;
    }
};

TEST_F(CommercialTextReportGolden, HourlyCounterRunOverThreeDaysInEnglish)
{
    setLanguage(UiLanguage::English);
    format::setDecimalSeparator(QLatin1Char('.'));
    format::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    state.view.CurDataKind = 'r';
    state.view.DayMode = false;
    state.settings.FirmName = QStringLiteral("North GDS");
    state.settings.ShowInM3 = true;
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
    addRows("RepHead", {{{"Field1", "Pipe diameter, mm"}, {"Value1", "300.0"},
                         {"Field2", "Pressure range, MPa"}, {"Value2", "0.5 - 6.3"}},
                        {{"Field1", "Counter factor"}, {"Value1", "0.500"}, {"Field2", "Contract hour"}, {"Value2", "10"}}});
    QList<QVariantMap> rows;
    for (int day = 0; day < 3; ++day)
        for (int hour = 0; hour < 10; ++hour) {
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
    struct Day {
        int day;
        double mass, rate, temp, density;
        const char *pp, *pt, *pl, *av, *vm;
    } days[] = {{1, 812.125, 33.8125, 8.5, 612.4375, "", "*", "", "", ""},
                {2, 790.5, 32.9375, 9.25, 611.875, "*", "", "*", "*", ""},
                {3, 805.75, 33.5625, 10.0, 612.0, "", "", "", "", "*"}};
    QList<QVariantMap> rows;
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

} // namespace
} // namespace qm::viewer::test

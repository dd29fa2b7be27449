// The hours of a month grouped by gas day, in the hourly view and in the report made
// from it, over rows that the adapter's decoders stored: the hours of the month's
// first calendar day before the contract hour belong to the day before, a day of
// hours sums to the daily table's volume of that gas day, and what a total lacks,
// hours or whole days, is named under it, in the list and on paper.
#include "platform/format/printf.h"
#include "testsupport/typestables.h"
#include "viewer/printing/tests/reportcommandsupport.h"
#include "viewer/core/gasdays.h"
#include "viewer/views/hourly.h"

#include <map>

namespace qm::viewer::test {
namespace {

class GasDayGroups : public ReportCommandTest {
  protected:
    static constexpr int kOrifice = 6; // family 2, firmware 30 on board 12, contract hour 10:00
    static inline const QTime kContractHour{10, 0};

    void SetUp() override
    {
        ReportCommandTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        writeOmbrel("[groups]\n[qor6]\ntype=mirelda\nnVersPO=30\nnPlat=12\n");
        ASSERT_EQ(sendPacket('i', 1, kOrifice, mireldaIdent(30, 12)), 0);
        storeHeaderRows(kOrifice);
        makeReportForms(views->state);
        printWhilePreviewed();
        registerHourlyViews(routines, views->services);
        // The whole month is over.
        views->services.clock = [] { return QDateTime(QDate(2025, 1, 10), QTime(12, 0)); };
    }

    // The device's hours, each of 100 m3 and a cubic metre more for each hour of its
    // day: the last ones of November's last gas day on the morning of 1.12, the hours
    // from 13.12 00:00 to 17.12 10:00 but those of the gas day 15.12 and the hour
    // 14.12 20:00, December's last gas day and the first hours of January's first;
    // the days of these hours, each the sum of its 24 hours.
    void storeMonth()
    {
        std::vector<HourValues> hours;
        const auto at = [](int month, int day, int hour) {
            return QDateTime(QDate(month == 1 ? 2025 : 2024, month, day), QTime(hour, 0));
        };
        const std::pair<QDateTime, QDateTime> stretches[] = {
            {at(12, 1, 5), at(12, 1, 10)}, {at(12, 13, 0), at(12, 17, 10)}, {at(12, 31, 10), at(1, 1, 12)}};
        for (const auto &[from, to] : stretches)
            for (QDateTime hour = from; hour < to; hour = hour.addSecs(3600)) {
                devicesDays[gasDayOf(hour, kContractHour)] = kDayVolume;
                const bool lost = gasDayOf(hour, kContractHour) == QDate(2024, 12, 15) || hour == at(12, 14, 20);
                if (!lost)
                    hours.push_back(
                        {.start = hour, .volume = volumeOf(hour), .dp = 1, .pressure = 5.25, .temperature = 4});
            }
        storeRecords(kOrifice, 'r', "hourCorr", hours);
        std::vector<DailyValues> days;
        for (const auto &[day, volume] : devicesDays)
            days.push_back({.start = QDateTime(day, kContractHour), .volume = volume});
        storeDaily(kOrifice, "SytkiCorr", days);
    }

    static float volumeOf(const QDateTime &hour)
    {
        return 100.0F + float(QDateTime(gasDayOf(hour, kContractHour), kContractHour).secsTo(hour) / 3600);
    }
    static constexpr float kDayVolume = 24 * 100 + 23 * 24 / 2;

    // The daily table's volume of each gas day, as the device sent it (m3).
    std::map<QDate, float> devicesDays;
};

// A day group of the list: its hours' rows, its total and what it says it lacks.
struct ListedDay {
    QList<QDateTime> hours;
    double total = 0;
    QStringList lacking;
};

std::vector<ListedDay> listedDays(const ViewResult &shown, const LangTexts &texts)
{
    std::vector<ListedDay> days(1);
    bool closed = false;
    for (const ViewRow &row : shown.rows) {
        if (row.caption == texts.TxtTotal + texts.TxtForMonth)
            break;
        const QDate date = QDate::fromString(row.caption, QStringLiteral("dd.MM.yyyy"));
        if (date.isValid()) {
            if (closed)
                days.emplace_back();
            closed = false;
            days.back().hours.append(QDateTime(date, QTime::fromString(row.cells.value(0), QStringLiteral("hh:mm"))));
        } else if (row.caption == texts.TxtTotal + texts.TxtForDay) {
            days.back().total = numberIn(row.cells.value(2));
            closed = true;
        } else if (row.caption == texts.TxtNoDataLower && closed) {
            days.back().lacking.append(row.cells.join(QLatin1Char('-')));
        }
    }
    return days;
}

TEST_F(GasDayGroups, TheHourlyMonthAndItsReportGroupHoursByGasDayAndNameWhatTheyLack)
{
    storeMonth();
    selectForReport(kOrifice, 'r', QDate(2024, 12, 1), false);
    ViewerState &state = views->state;
    state.settings.ShowInM3 = true;
    state.context.VolumeUnitText = QStringLiteral("м3");
    ASSERT_EQ(state.context.ContractHour, kContractHour);
    const ViewResult shown = runRoutine(routine::rour_switch);

    // Each group holds the hours of one gas day, and its total is the daily table's
    // volume of that day where no hour is lacking.
    const std::vector<ListedDay> days = listedDays(shown, state.texts);
    ASSERT_EQ(days.size(), 5u) << renderText(shown).toStdString();
    const struct {
        QDate gasDay;
        QStringList lacking;
    } expected[] = {
        {QDate(2024, 12, 12), {QStringLiteral("10:00-00:00")}},
        {QDate(2024, 12, 13), {}},
        {QDate(2024, 12, 14), {QStringLiteral("20:00-21:00")}},
        {QDate(2024, 12, 16), {}},
        {QDate(2024, 12, 31), {}},
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(expected[i].gasDay.toString(Qt::ISODate).toStdString());
        for (const QDateTime &hour : days[i].hours)
            EXPECT_EQ(gasDayOf(hour, kContractHour), expected[i].gasDay) << hour.toString().toStdString();
        EXPECT_EQ(days[i].lacking, expected[i].lacking);
        if (expected[i].lacking.isEmpty())
            EXPECT_DOUBLE_EQ(days[i].total, devicesDays[expected[i].gasDay]);
        else
            EXPECT_LT(days[i].total, devicesDays[expected[i].gasDay]);
    }
    EXPECT_EQ(days.front().hours.front(), QDateTime(QDate(2024, 12, 13), QTime(0, 0)))
        << "the morning of 1.12 closes November; 13.12 before the contract hour closes 12.12";
    EXPECT_EQ(days[1].hours.size(), 24);
    EXPECT_EQ(days.back().hours.back(), QDateTime(QDate(2025, 1, 1), QTime(9, 0))) << "the morning of 1.1 closes 31.12";
    // The month's total says which of its days have no hour.
    const auto lackingDays = std::find_if(shown.rows.begin(), shown.rows.end(), [&](const ViewRow &row) {
        return row.caption == state.texts.TxtTotal + state.texts.TxtForMonth;
    });
    ASSERT_NE(lackingDays, shown.rows.end());
    QStringList named;
    for (auto row = lackingDays + 1; row != shown.rows.end() && row->caption == state.texts.TxtNoDataLower; ++row)
        named.append(row->cells.join(QLatin1Char('-')));
    EXPECT_EQ(named, (QStringList{QStringLiteral("01.12-11.12"), QStringLiteral("15.12-15.12"),
                                  QStringLiteral("17.12-30.12")}));

    // The report made from the view: its day subtotals are the list's, and it names
    // the hours and the days it lacks.
    command().PrWind1();
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const QString printed = printedLines(pdfs.front()).join(u'\n');
    for (const ListedDay &day : days)
        EXPECT_TRUE(printed.contains(format::asprintf("%10.1f", day.total).trimmed())) << day.total;
    for (const char *note : {"нет данных: 10:00–00:00", "нет данных: 20:00–21:00",
                             "нет данных: 01.12–11.12, 15.12, 17.12–30.12"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(note))) << note << "\n" << printed.toStdString();
}

} // namespace
} // namespace qm::viewer::test

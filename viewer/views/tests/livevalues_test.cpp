// The live values window without its widgets, over mgnov rows that the adapter's
// current-value decoder stored and Granic rows of the viewer's own routine: the
// colour decisions, the cell texts, the work table, the order and the report's age
// check.
#include "viewer/views/livevalues.h"

#include "testsupport/regionalformats.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/granictable.h"
#include "viewer/views/tests/paramsupport.h"

namespace qm::viewer::test {
namespace {

using live::kFuchsia;
using live::kOlive;

// A fixed "now" from which the readings' ages are counted, so no result depends on the real clock.
const QDateTime kNow(QDate(2025, 6, 15), QTime(10, 0, 0));

TEST(ViewerLiveColours, StaleReadingsAndLimits)
{
    // With a refresh of 60 seconds a reading of 121 seconds is stale and one of exactly 120 is
    // not, so the bound itself still counts as fresh. Both refresh periods tested here fit a bound
    // of twice the refresh.
    EXPECT_EQ(live::readingTimeColour(kNow.addSecs(-121), kNow, 60), kFuchsia);
    EXPECT_EQ(live::readingTimeColour(kNow.addSecs(-120), kNow, 60), kOlive);
    // A refresh of 30 minutes: an hour and a second is stale, not "one second".
    EXPECT_EQ(live::readingTimeColour(kNow.addSecs(-3601), kNow, 1800), kFuchsia);
    EXPECT_EQ(live::readingTimeColour(kNow.addSecs(-3500), kNow, 1800), kOlive);

    // Both ends belong to the allowed range: 10 and 20 are black, 9.99 and 20.01 red. A pair of
    // two zeros means no limits and gives no colour, however large the value. One end other than
    // zero switches the pair on, so in {0, 20} the zero is a real minimum and -1 is red. With {5,
    // 0} both values are red: 1 lies below the minimum, 6 above the maximum.
    const struct {
        double min, max, value;
        std::optional<QColor> colour;
    } cases[] = {
        {10, 20, 9.99, QColor(Qt::red)}, {10, 20, 10, QColor(Qt::black)},  {10, 20, 20, QColor(Qt::black)},
        {10, 20, 20.01, QColor(Qt::red)}, {0, 0, -5, std::nullopt},        {0, 0, 1e9, std::nullopt},
        {0, 20, -1, QColor(Qt::red)},     {0, 20, 0, QColor(Qt::black)},   {0, 20, 20, QColor(Qt::black)},
        {5, 0, 1, QColor(Qt::red)},       {5, 0, 6, QColor(Qt::red)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(live::limitColour(c.value, {c.min, c.max}), c.colour) << c.min << ".." << c.max << ": " << c.value;
}

TEST(ViewerLiveColours, EachValueFieldHasItsOwnPairOfLimits)
{
    // Each pair has a different minimum, so the minimum alone tells which pair a field was given.
    const granic::PipeLimits pipe{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    const struct {
        const char16_t *field;
        double min;
    } cases[] = {{u"CurrSpend", 1}, {u"StPress", 3},  {u"Temp", 5},  {u"PerPress", 7}, {u"GazPlotnNU", 9},
                 {u"Rasx1", 1},     {u"Rasx2", 1},    {u"Davl2", 3}, {u"Temp1", 5},    {u"Perep2", 7}};
    for (const auto &c : cases) {
        const std::optional<granic::Limits> limits = live::limitsOfField(pipe, QStringView(c.field));
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(limits) << QString::fromUtf16(c.field).toStdString();
        EXPECT_EQ(limits->min, c.min) << QString::fromUtf16(c.field).toStdString();
    }
    // Rasx3 and Temp12 resemble fields that have limits, which shows that a matching prefix is not
    // enough.
    for (const char16_t *other : {u"DaySpend", u"Name", u"Dat", u"Rasx3", u"Temp12"})
        EXPECT_FALSE(live::limitsOfField(pipe, QStringView(other))) << QString::fromUtf16(other).toStdString();
}

class ViewerLiveTexts : public ::testing::Test {
  protected:
    // The expected texts below are written with a point as decimal separator, so it is set here
    // rather than taken from the machine.
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
};

TEST_F(ViewerLiveTexts, CellsOfTheGrid)
{
    // Volumes are padded to 10 characters and the other measured values to 8, which keeps the
    // columns aligned. The m3 flag changes both scale and decimals: 12345.6 is shown as 12.346 in
    // thousands and as 12345.6 in m3. The half flag adds ".5" to the seconds of Dat.
    const struct {
        const char16_t *field;
        QVariant value;
        bool half, m3;
        const char *shown;
    } cases[] = {
        {u"CurrSpend", 12345.6, false, false, "    12.346"},
        {u"CurrSpend", 12345.6, false, true, "   12345.6"},
        {u"DaySpend", 500.0, false, false, "     0.500"},
        {u"YestSpend", 1234567.0, false, true, " 1234567.0"},
        {u"StPress", 3.256, false, false, "    3.26"},
        {u"Temp", -12.5, false, false, "  -12.50"},
        {u"PerPress", 100.0, false, false, "  100.00"},
        {u"GazPlotnNU", 0.68, false, false, "  0.6800"},
        {u"N_QorNit", 21, false, false, "00021"},
        {u"Dat", kNow, true, false, "15.06.2025 10:00:00.5"},
        {u"Dat", kNow, false, false, "15.06.2025 10:00:00"},
        {u"Pd", QStringLiteral("*"), false, false, "*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(live::liveCellText(QStringView(c.field), c.value, c.half, c.m3), QString::fromUtf8(c.shown))
            << QString::fromUtf16(c.field).toStdString();
}

TEST_F(ViewerLiveTexts, PopupItemsAndTheirViews)
{
    // N18 appears twice because its routine depends on the family: avarija for 2, avarija23 for 4.
    const struct {
        const char16_t *item;
        int family;
        const char *routine;
    } cases[] = {
        {u"N16", 2, routine::sytki},   {u"N17", 0, routine::hour_switch}, {u"N18", 2, routine::avarija},
        {u"N18", 4, routine::avarija23}, {u"N19", 4, routine::vmeshat},   {u"N20", 1, routine::statpar},
        {u"N21", 3, routine::mgnovP},  {u"N48", 2, routine::Nakopl},
    };
    for (const auto &c : cases)
        EXPECT_EQ(live::popupRoutine(QStringView(c.item), c.family), QString::fromLatin1(c.routine));
    EXPECT_FALSE(live::popupRoutine(u"N22", 2));
}

class ViewerLiveTable : public ViewerParamsTest {
  protected:
    QStringList shownRows(const QString &sortField)
    {
        // The rows are kept in the order of the query, so the returned list checks the sorting as
        // well as the contents. Sec05 is reduced to 0 or 1 at the end of each line.
        tables::Query rows(views->work.folder(), live::mgnovNameSql(sortField));
        rows.open();
        QStringList shown;
        for (bool more = rows.first(); more; more = rows.next())
            shown.append(QStringLiteral("%1|%2|%3|%4")
                             .arg(rows.field(u"N_QorNit").asInt())
                             .arg(rows.field(u"Name").asString())
                             .arg(rows.field(u"CurrSpend").asDouble())
                             .arg(rows.field(u"Sec05").asInt() > 0 ? 1 : 0));
        return shown;
    }
};

TEST_F(ViewerLiveTable, EveryReadingIsCopiedWithItsPipeName)
{
    // Stored in the order 21, 11, 31, which matches neither of the sorted lists expected below.
    storeCurrent(kBoard27, kNow.addSecs(-30), {{"CurrSpend", 120.5}, {"StPress", 3.25}});
    storeCurrent(kTarvenix, kNow.addSecs(-90), {{"CurrSpend", 80.25}});
    storeCurrent(kCounter, kNow, {{"CurrSpend", 95.5}}, true); // firmware 38 keeps the half second
    {
        // A reading whose pipe lost its ident row shows an empty name.
        tables::Table ident = base().open(QStringLiteral("ident"));
        // The block ends the table object's life before fillMgnovName reads the base. Only the
        // ident row goes; the reading of pipe 31 stays and must still be listed.
        ASSERT_TRUE(ident.locate(u"N_QorNit", kCounter * 10 + 1));
        ident.deleteRow();
    }
    live::fillMgnovName(base(), views->work);
    EXPECT_EQ(shownRows(QStringLiteral("N_QorNit")),
              (QStringList{"11|Нитка А1|80.25|0", "21|Нитка 1|120.5|0", "31||95.5|1"}));
    // The order is numeric: 80.25, 95.5, 120.5. Sorted as text, 120.5 would come first.
    EXPECT_EQ(shownRows(QStringLiteral("CurrSpend")),
              (QStringList{"11|Нитка А1|80.25|0", "31||95.5|1", "21|Нитка 1|120.5|0"}));
    EXPECT_EQ(shownRows(QStringLiteral("Name; DROP TABLE mgnovName")).size(), 3) << "no outside text in the query";

    // A refill replaces the rows, never adds to them.
    storeCurrent(kBoard27, kNow, {{"CurrSpend", 130.5}});
    // The work table is a copy, so a newly stored reading shows up only after another fill.
    live::fillMgnovName(base(), views->work);
    EXPECT_EQ(shownRows(QStringLiteral("N_QorNit")),
              (QStringList{"11|Нитка А1|80.25|0", "21|Нитка 1|130.5|0", "31||95.5|1"}));
}

TEST_F(ViewerLiveTable, TheReportAsksFirstOnlyForAReadingOlderThanTenMinutes)
{
    // One second short of ten minutes, so not yet outdated.
    storeCurrent(kBoard27, kNow.addSecs(-9 * 60 - 59), {});
    storeCurrent(kTarvenix, kNow.addSecs(-60), {});
    live::fillMgnovName(base(), views->work);
    EXPECT_FALSE(live::readingsOutdated(views->work.folder(), kNow));
    // One old reading among three is enough for the question, even though the other two are
    // younger than ten minutes.
    storeCurrent(kCounter, kNow.addSecs(-11 * 60), {});
    live::fillMgnovName(base(), views->work);
    EXPECT_TRUE(live::readingsOutdated(views->work.folder(), kNow));
}

TEST_F(ViewerLiveTable, LimitsAreReadForEveryPipeOfGranic)
{
    // Has to run before PrepareGranic, as it checks that a missing table gives an empty result and
    // not an error.
    EXPECT_TRUE(live::readLimits(views->work.folder()).isEmpty()) << "no Granic: no colours";
    ASSERT_TRUE(PrepareGranic(base(), views->work.folder(), views->feedback, UiLanguage::Russian));
    {
        tables::Table granic = views->work.folder().open(QStringLiteral("Granic"));
        ASSERT_TRUE(granic.locate(u"N_QorNit", kBoard27 * 10 + 1));
        // The changes are posted before readLimits opens the table. Only pipe 21 gets limits.
        granic.edit();
        granic.field(u"Rasx_Min").setDouble(10);
        granic.field(u"Rasx_Max").setDouble(20);
        granic.post();
    }
    const live::LimitsByPipe limits = live::readLimits(views->work.folder());
    // Pipes without limits have an entry too; pipe 11 is one of them, and its pair counts as not
    // set.
    EXPECT_EQ(limits.size(), 5); // the two Tarvenix runs and three Mirelda pipes
    EXPECT_EQ(limits.value(21).Rasx.max, 20);
    EXPECT_FALSE(limits.value(11).Rasx.set());
}

} // namespace
} // namespace qm::viewer::test

// The summary bodies with their day subtotals and the density, calorific-value,
// mass, counter-reading and direct/reverse bodies, read from the display list.
#include "viewer/forms/tests/flowbodysupport.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Switches the base setting from daily to hourly data and gives the meter two digits. Its helpers
// print the body afresh on each call, so they show the state as it is at that moment.
class SummaryFlowForm : public FlowBodyTest {
  protected:
    void SetUp() override
    {
        FlowBodyTest::SetUp();
        state.view.CurDataKind = 'r';
        state.context.MeterDigitsText = QStringLiteral("2");
    }
    // The lines, blanks run together.
    QStringList simpleLines(viewer::FlowBodyForm &body)
    {
        QStringList lines = print(body);
        // simplified trims the ends and turns each run of blanks into one, so expected lines need
        // not know the column widths.
        for (QString &line : lines)
            line = line.simplified();
        return lines;
    }
    // The lines that start with the day's subtotal caption.
    QStringList subtotals(viewer::FlowBodyForm &body)
    {
        // The longer caption keeps the report total out, since that line has a figure straight
        // after "Всего".
        return simpleLines(body).filter(QRegularExpression(QString::fromUtf8("^Всего за сутки")));
    }
};

// 24 rows of 1.25 make 30. The subtotal shows it at four decimals, while the total line shows
// ReportVolTotal at three, so the two lines can be told apart.
TEST_F(SummaryFlowForm, OneDayHasOneSubtotalBeforeTheTotal)
{
    write(hourlyRows({{"0", 24}}));
    state.reports.ReportVolTotal = 30;
    viewer::FlowBodyForm body(flowBody("TQRM"), state);
    const QStringList lines = simpleLines(body);
    EXPECT_EQ(subtotals(body), QStringList{QString::fromUtf8("Всего за сутки 30.0000 тыс.м3")});
    // The pattern matches subtotals as well as the total, so taking the last match also proves
    // that the total comes after the subtotal.
    EXPECT_EQ(lines.filter(QRegularExpression(QString::fromUtf8("^Всего "))).last(),
              QString::fromUtf8("Всего 30.000 тыс.м3"));
    // The page header prints on the first page too.
    EXPECT_EQ(lines.first(), QString::fromUtf8("Нитка 1 стр. 1"));
}

// Day number 0 comes back after day 1 and still opens a third group: a change of number between
// neighbouring rows ends a group, and equal numbers further apart are not merged. At 1.25 a row,
// the runs of 2, 3 and 1 rows give 2.5, 3.75 and 1.25.
TEST_F(SummaryFlowForm, EachRunOfOneDayNumberIsAGroup)
{
    write(hourlyRows({{"0", 2}, {"1", 3}, {"0", 1}}));
    viewer::FlowBodyForm orifice(flowBody("TQRM"), state);
    EXPECT_EQ(subtotals(orifice), (QStringList{QString::fromUtf8("Всего за сутки 2.5000 тыс.м3"),
                                               QString::fromUtf8("Всего за сутки 3.7500 тыс.м3"),
                                               QString::fromUtf8("Всего за сутки 1.2500 тыс.м3")}));
    // Meter runs subtotal the working volume beside the standard one.
    viewer::FlowBodyForm meter(flowBody("TQScM"), state);
    // The working volume is 2.5 a row, so the first figure is twice the second in each group.
    EXPECT_EQ(subtotals(meter), (QStringList{QString::fromUtf8("Всего за сутки 5.0000 2.5000"),
                                             QString::fromUtf8("Всего за сутки 7.5000 3.7500"),
                                             QString::fromUtf8("Всего за сутки 2.5000 1.2500")}));
}

TEST_F(SummaryFlowForm, SubtotalDecimalsFollowShowInM3NotTheCounter)
{
    // The standard volume comes first in the arguments and the working volume second, the reverse
    // of the printed order. Two rows of 2.123456 sum to 4.246912, which shows how many decimals
    // are kept.
    write(hourlyRows({{"0", 2}}, 1.25, 2.123456));
    viewer::FlowBodyForm meter(flowBody("TQScM"), state);
    // Both digit settings must give the same sums: 4.2469 and 2.5000 normally, 4.2 and 2.5 with
    // ShowInM3.
    for (const char *digits : {"0", "2"}) {
        state.context.MeterDigitsText = QLatin1String(digits);
        state.settings.ShowInM3 = false;
        EXPECT_EQ(subtotals(meter), QStringList{QString::fromUtf8("Всего за сутки 4.2469 2.5000")}) << digits;
        state.settings.ShowInM3 = true;
        EXPECT_EQ(subtotals(meter), QStringList{QString::fromUtf8("Всего за сутки 4.2 2.5")}) << digits;
    }
    // The rows print the counter's five decimals, the sums four.
    state.settings.ShowInM3 = false;
    // A single row shows 2.123456 as 2.12346, so rows and sums are rounded with different masks.
    const QStringList lines = simpleLines(meter);
    EXPECT_TRUE(wordsOf(lines, QStringLiteral("01.06.2025")).contains(QStringLiteral("2.12346")));
    // The digit after the caption singles out the total line, because a subtotal goes on with a
    // word there.
    EXPECT_EQ(lines.filter(QRegularExpression(QString::fromUtf8("^Всего \\d"))),
              QStringList{QString::fromUtf8("Всего 4.2469 2.5000")});
}

TEST_F(SummaryFlowForm, UserColumnNamesWithoutVolumeDropSubtotalsAndTotal)
{
    write(hourlyRows({{"0", 2}, {"1", 2}}));
    // The option is turned on without naming a volume column, so the body has nothing to sum.
    state.settings.ICsOption = true;
    // The total is given a value on purpose: without one, the absence of 5.000 below would prove
    // nothing.
    state.reports.ReportVolTotal = 5;
    viewer::FlowBodyForm body(flowBody("TQRM"), state);
    const QStringList lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Перепад")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Давление")));
    // Four traces of the volume must be gone: the captions of both sums, the row value 1.2500, the
    // total 5.000 and the unit.
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("Всего")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("1.2500")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("5.000")));
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("тыс.м3")));
}

// SetUp creates the table and nothing is written to it. The whole output is compared, so a stray
// column heading or total would fail. Summary bodies have one line more, because their page header
// prints above the title.
TEST_F(SummaryFlowForm, EmptyTablesPrintOnlyTheNoDataTitle)
{
    for (const FlowBodyDescriptor &descriptor : flowBodies()) {
        viewer::FlowBodyForm body(descriptor, state);
        QStringList expected{QString::fromUtf8("ДАННЫХ НЕТ"), QString::fromUtf8("стр. 1")};
        if (descriptor.summary)
            expected.prepend(QString::fromUtf8("Нитка 1 стр. 1"));
        const QStringList lines = print(body);
        EXPECT_EQ(lines, expected)
            << descriptor.name << " " << lines.join(u'|').toStdString();
    }
}

// Adds nothing to the setting; gtest names a suite after its fixture class, so these tests form a
// suite of their own.
class FlowVariantForm : public SummaryFlowForm {};

// The same density prints as 0.6875 or, rounded to three decimals, as 0.688, depending on the
// body. The calorific-value bodies all show four decimals.
TEST_F(FlowVariantForm, ExtraColumnMasksAndTheWorkingSumOfTheMeterDensityBody)
{
    write(hourlyRows({{"0", 2}}, 1.25, 2.123456));
    const std::pair<const char *, const char *> densities[] = {
        {"TQR_PL", "0.6875"},    {"TQR1_PL", "0.688"},     {"TQRM_PL", "0.6875"},     {"TQRScM_PL", "0.688"},
        {"TQR_PLTsg", "0.6875"}, {"TQR1_PLTsg", "0.6875"}, {"TQRM_PLTsg", "0.6875"}, {"TQRScM_PLTsg", "0.6875"},
    };
    for (const auto &[name, density] : densities) {
        viewer::FlowBodyForm body(flowBody(name), state);
        const QStringList row = wordsOf(print(body), QStringLiteral("01.06.2025"));
        // The extra column is the last word of the row. When wordsOf finds no line, mid on the
        // empty list gives an empty list again, and the comparison fails without an access out of
        // range.
        EXPECT_EQ(row.mid(row.size() - 1), QStringList{QLatin1String(density)}) << name << row.join(u' ').toStdString();
    }
    // The plain meter density body sums the working volume with the rows' five decimals.
    viewer::FlowBodyForm meter(flowBody("TQR1_PL"), state);
    // This body prints no day subtotal, so the first line with the caption is the total. 4.246912
    // becomes 4.24691 here, against 4.2469 in the summary meter body.
    EXPECT_EQ(wordsOf(print(meter), QString::fromUtf8("Всего")).mid(1),
              (QStringList{QStringLiteral("4.24691"), QStringLiteral("2.5000")}));
}

// Each case pairs one body with one language. The caption must stand on exactly one line, while
// the unit may be anywhere.
TEST_F(FlowVariantForm, DensityAndCalorificCaptionsByLanguage)
{
    write(hourlyRows({{"0", 1}}));
    struct Case {
        const char *form;
        UiLanguage language;
        const char *caption, *unit;
    };
    const Case cases[] = {
        {"TQR_PL", UiLanguage::Russian, "Ср. плотн.", "кг/м3"},
        {"TQRScM_PL", UiLanguage::Ukrainian, "Сер. густина", "кг/м3"},
        {"TQRM_PL", UiLanguage::English, "Av. density", "kg/m3"},
        {"TQR_PLTsg", UiLanguage::Russian, "Тепл. сгор.", "Мдж/м3"},
        {"TQR1_PLTsg", UiLanguage::Ukrainian, "Тепл. гор.", "Мдж/м3"},
        {"TQRScM_PLTsg", UiLanguage::English, "Heat comb.", "Mj/m3"},
    };
    for (const Case &c : cases) {
        setLanguage(c.language);
        viewer::FlowBodyForm body(flowBody(c.form), state);
        const QStringList lines = print(body);
        EXPECT_TRUE(lines.filter(QString::fromUtf8(c.caption)).size() == 1) << c.form << lines.join(u'|').toStdString();
        EXPECT_TRUE(mentions(lines, QString::fromUtf8(c.unit))) << c.form;
    }
}

// One body is printed twice, with the density input changed in between, so the caption has to be
// chosen at print time and not when the body is built.
TEST_F(FlowVariantForm, MassOverVolumeOnTheMeterDensityBodyOnlyForDensityInput2)
{
    write(hourlyRows({{"0", 1}}));
    viewer::FlowBodyForm body(flowBody("TQR1_PL"), state);
    state.context.DensityInput = 2;
    QStringList lines = print(body);
    // The fourteen blanks are part of the caption, so this reads the plain lines; simpleLines
    // would shrink them to one.
    EXPECT_TRUE(mentions(lines, state.texts.TxtMass + QString(14, u' ') + state.texts.TxtVolume));
    EXPECT_TRUE(mentions(lines, QStringLiteral("m3 t")));
    // A condensate run keeps the caption over the working and standard conditions.
    state.context.DensityInput = 1;
    state.context.Condensate = true;
    lines = print(body);
    EXPECT_TRUE(mentions(lines, state.texts.TxtMass + QString::fromUtf8(", тыс.м3"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(lines, state.texts.TxtWorkCond));
    EXPECT_FALSE(mentions(lines, QStringLiteral("m3 t")));
}

// The same family setting is tried on a mass body and a volume body: the first keeps its times,
// the second prints none. ReportVolTotal 23.09567 shows as 23.1 in the mass report.
TEST_F(FlowVariantForm, MassBodiesTimesMasksAndOneDecimalTotals)
{
    write(threeDays());
    state.view.CurDataKind = 'd';
    state.context.DataVersion = 30;
    state.context.DeviceFamily = FamilyCode::Cosvari;
    state.context.QuantityWord = QString::fromUtf8("Масса");
    // The unit has a blank on either side, which simpleLines absorbs before the comparison.
    state.context.VolumeUnitText = QString::fromUtf8(" тонн ");
    state.reports.ReportVolTotal = 23.09567;
    viewer::FlowBodyForm mass(flowBody("TQR_RFT"), state);
    QStringList lines = simpleLines(mass);
    // The family does not hide the times of a mass report.
    EXPECT_TRUE(mentions(lines, QStringLiteral("01.06.2025 10:00 - 10:00 12.3457 25.5")))
        << lines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Всего 23.1 тонн")));
    viewer::FlowBodyForm volume(orificeFlowBody(), state);
    EXPECT_FALSE(mentions(print(volume), QStringLiteral("10:00 - 10:00")));

    // ShowInM3 cuts the row's mass from 12.3457 to 12.3, while the total already had one decimal
    // and stays at 23.1.
    state.settings.ShowInM3 = true;
    lines = simpleLines(mass);
    EXPECT_TRUE(mentions(lines, QStringLiteral("01.06.2025 10:00 - 10:00 12.3 25.5")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Всего 23.1")));

    viewer::FlowBodyForm summary(flowBody("TQRM_RFTPL"), state);
    state.settings.ShowInM3 = false;
    EXPECT_TRUE(mentions(simpleLines(summary), QString::fromUtf8("Всего за сутки 23.1 тонн")));
}

TEST_F(FlowVariantForm, SummaryMassReportHasThePageWordOnEveryPage)
{
    write(hourlyRows({{"0", 24}, {"1", 24}, {"2", 24}, {"3", 24}}));
    setLanguage(UiLanguage::English);
    viewer::FlowBodyForm body(flowBody("TQRM_RFT"), state);
    const QList<QStringList> printed = pages(body);
    // The 96 rows have to fill at least two pages, or the loop would say nothing about the pages
    // after the first.
    ASSERT_GE(printed.size(), 2);
    for (int page = 1; page <= printed.size(); ++page) {
        const QStringList &lines = printed[page - 1];
        const QString word = QStringLiteral("page %1").arg(page);
        // The page number appears twice on a page: at the end of the header line and alone on the
        // last line.
        EXPECT_TRUE(lines.first().endsWith(word)) << lines.first().toStdString();
        EXPECT_EQ(lines.last(), word);
    }
}

// The board settings decide which reading the row shows: 1234.5 for model 27, and 0.7 for model 21
// with B65Flag set. The rows stay the same between the two prints.
TEST_F(FlowVariantForm, CounterReadingByBoardWithoutTimes)
{
    write(hourlyRows({{"0", 1}, {"1", 1}}));
    state.view.CurDataKind = 'd';
    viewer::FlowBodyForm body(flowBody("TQRScM_SCH"), state);
    state.context.BoardModel = 27;
    QStringList lines = print(body);
    // The two words right after the date are already the volumes, which proves that no times are
    // printed, though the time caption checked below still is.
    EXPECT_EQ(wordsOf(lines, QStringLiteral("01.06.2025")).mid(1, 2),
              (QStringList{QStringLiteral("2.50000"), QStringLiteral("1.2500")}));
    EXPECT_TRUE(wordsOf(lines, QStringLiteral("01.06.2025")).contains(QStringLiteral("1234.5")));
    EXPECT_TRUE(mentions(lines, state.texts.TxtTimeCol));
    // The rows carry two day numbers, yet this body forms no day groups.
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("Всего за сутки")));

    state.context.BoardModel = 21;
    state.context.B65Flag = true;
    lines = print(body);
    EXPECT_TRUE(wordsOf(lines, QStringLiteral("01.06.2025")).contains(QStringLiteral("0.7")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("1234.5")));
}

// The direct pair shows five decimals and then four, the reverse pair four and then five. As the
// four figures follow the date directly, no times stand between them.
TEST_F(FlowVariantForm, DirectAndReversePairsTakeOppositeMasks)
{
    write(hourlyRows({{"0", 1}, {"1", 1}}, 1.25, 2.123456));
    setLanguage(UiLanguage::English);
    state.view.CurDataKind = 'd';
    viewer::FlowBodyForm body(flowBody("TQRScM_OSTREV"), state);
    const QStringList lines = print(body);
    EXPECT_EQ(wordsOf(lines, QStringLiteral("01.06.2025")).mid(1, 4),
              (QStringList{QStringLiteral("2.12346"), QStringLiteral("1.2500"), QStringLiteral("0.1235"),
                           QStringLiteral("0.65432")}));
    // All four sums use four decimals, whatever the rows use: two rows of 0.65432 make 1.30864,
    // shown as 1.3086.
    EXPECT_EQ(wordsOf(lines, QStringLiteral("Common")).mid(1),
              (QStringList{QStringLiteral("4.2469"), QStringLiteral("2.5000"), QStringLiteral("0.2469"),
                           QStringLiteral("1.3086")}));
    EXPECT_TRUE(mentions(lines, state.texts.TxtDirect + QStringLiteral(" volume, тыс.м3")));
    EXPECT_TRUE(mentions(lines, state.texts.TxtReverse + QStringLiteral(" volume, тыс.м3")));
}

// Large volumes, three meter digits and density input 2 make the texts wide. The clipping check
// itself sits in pages and runs for each body in each language; the expectation here only makes
// sure that something was laid out.
TEST_F(FlowVariantForm, NoTextIsClippedOnAnyBodyInAnyLanguage)
{
    write(hourlyRows({{"0", 2}, {"1", 2}}, 123456.7891, 234567.8912));
    state.context.DensityInput = 2;
    state.context.MeterDigitsText = QStringLiteral("3");
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English}) {
        setLanguage(language);
        for (const FlowBodyDescriptor &descriptor : flowBodies()) {
            viewer::FlowBodyForm body(descriptor, state);
            EXPECT_FALSE(pages(body).isEmpty()) << descriptor.name;
        }
    }
}

} // namespace
} // namespace qm::viewer::test

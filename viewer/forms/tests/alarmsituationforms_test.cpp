// The alarm situation and alarm sign lists over StrAvSit and StrAVPrz: columns and
// totals of differential-pressure and counter runs, half seconds, masks by the
// counter's decimals, empty cells for missing volumes, one rule between kinds and
// none under the headings, the main-archive lines by firmware, and a title that
// begins its own page.
#include "viewer/forms/alarmsituationforms.h"
#include "viewer/forms/tests/listformsupport.h"

namespace qm::viewer::test {
namespace {

// Lays out the two alarm lists from small hand-made tables and checks either the printed text
// lines or the positions of rules and texts on the page. Two builder functions supply the rows and
// fix the fields that no test varies. Totals and main-archive sums come from the viewer state, not
// from the rows, so a test must set the state before it prints. A new form is built for each
// layout, which lets one table be printed several times under different settings.
QVariantMap situation(int kind, const QString &text, double qsu, double qru, QTime time = QTime(10, 15, 7))
{
    return {{"Dat", QDateTime(QDate(2024, 6, 10), time)},
            {"DatEnd", QDateTime(QDate(2024, 6, 10), time.addSecs(600))},
            {"AvSit", text},
            {"Dlit", QStringLiteral("00:10:00")},
            {"Qsu", qsu},
            {"Qru", qru},
            {"nSitAv", kind},
            {"nSit", 3},
            {"Zamor", QStringLiteral("Р = 2.500")}};
}

// A sign has no start, end or Zamor field, and nPrz takes the place that nSitAv has in a situation
// as the number by which rows are grouped.
QVariantMap sign(int number, const QString &text, double qsu, double qru)
{
    return {{"nPrz", number}, {"AvPrz", text}, {"Dlit", QStringLiteral("00:10:00")},
            {"Qsu", qsu},     {"Qru", qru},    {"nSit", 2}};
}

class AlarmSituationFormTest : public ListFormTest {
  protected:
    void SetUp() override
    {
        // The base runs first, so that the values below win over whatever it puts into the same
        // state.
        ListFormTest::SetUp();
        state.settings.ShowInM3 = false;
        state.context.MeterDigitsText = QStringLiteral("2");
        state.context.DataVersion = 45;
        state.context.BoardModel = 21;
        DailyAlarmTotals &totals = state.dailyAlarms.totals;
        // In seconds: 36607.5 = 10 * 3600 + 10 * 60 + 7.5, which the totals line prints as
        // 10:10:07.5.
        totals.AlarmSitDurationSum = 36607.5;
        // Both lists get equal totals, so they share one expected totals line. The totals are
        // deliberately unlike the rows: a single row of 0.1 and 0.25 still prints 0.3000 and
        // 0.75000, which shows that the form does not add up its rows.
        totals.AlarmSitVolStdSum = totals.AlarmSignVolStdSum = 0.3;
        totals.AlarmSitVolWorkSum = totals.AlarmSignVolWorkSum = 0.75;
    }

    tables::Table situations(const QList<QVariantMap> &rows) const { return workTable('i', rows); }
    tables::Table signs(const QList<QVariantMap> &rows) const { return workTable('z', rows); }

    QStringList printed(AlarmListKind kind, tables::Table &table)
    {
        AlarmSituationForm form(kind, state);
        const QList<QStringList> pages = this->pages(form, table);
        // The check is non-fatal because a fatal one cannot be used in a function that returns a
        // value. With no page at all, value(0) gives an empty list and the caller's checks fail
        // without a crash.
        EXPECT_EQ(pages.size(), 1);
        return pages.value(0);
    }
};

TEST_F(AlarmSituationFormTest, CounterRunsShowTheWorkingVolumeAndDifferentialPressureRunsDoNot)
{
    tables::Table sit = situations({situation(1, QStringLiteral("Р > Pmax"), 0.1, 0.25)});
    tables::Table prz = signs({sign(1, QStringLiteral("Р > Pmax"), 0.1, 0.25)});
    // The main-archive lines print the list's total less these sums: 0.75 - 0.5 = 0.2500 for the
    // working volume and 0.3 - 0.1 = 0.2000 for the standard one.
    state.periodSums.AlarmVolStdSum = 0.1;
    state.periodSums.AlarmVolWorkSum = 0.5;
    const QString workHeading = QStringLiteral("Объем(р.у.)");
    const QString workLine = QStringLiteral("Аварийный объем при р.у., помещенный в основную базу, тыс.м3 :");
    const QString stdLine = QStringLiteral("Аварийный объем при с.у., помещенный в основную базу, тыс.м3 :");

    state.context.DpFlowmeter = false;
    QStringList lines = printed(AlarmListKind::Situations, sit);
    // The working volume Qru comes before the standard volume Qsu. With two meter digits, Qru has
    // five decimals in thousands of m3 and Qsu has four.
    EXPECT_TRUE(lines.contains(QStringLiteral("10.06.2024 10:15:07 Р > Pmax 00:10:00 0.25000 0.1000 Р = 2.500 3")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(mentions(lines, workHeading));
    EXPECT_TRUE(lines.contains(QStringLiteral("Итого : 10:10:07.5 0.75000     0.3000")));
    EXPECT_TRUE(lines.contains(workLine + QStringLiteral("     0.2500")));
    EXPECT_TRUE(lines.contains(stdLine + QStringLiteral("     0.2000")));
    lines = printed(AlarmListKind::Signs, prz);
    EXPECT_TRUE(lines.contains(QStringLiteral("Р > Pmax 00:10:00 0.25000 0.1000 2")));
    // The signs list spells this heading with a space before the bracket and the situations list
    // without one. Each list needs its own string, or the check for absence further down would
    // pass whatever was printed.
    EXPECT_TRUE(mentions(lines, QStringLiteral("Объем (р.у.)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Итого : 10:10:07.5 0.75000     0.3000")));

    // Only the flag changes; the rows still hold Qru. The working volume must therefore vanish
    // from the heading, the row, the totals and the main-archive lines, while the standard volume
    // stays in each of them.
    state.context.DpFlowmeter = true;
    lines = printed(AlarmListKind::Situations, sit);
    EXPECT_TRUE(lines.contains(QStringLiteral("10.06.2024 10:15:07 Р > Pmax 00:10:00 0.1000 Р = 2.500 3")));
    EXPECT_FALSE(mentions(lines, workHeading));
    EXPECT_TRUE(lines.contains(QStringLiteral("Итого : 10:10:07.5     0.3000")));
    EXPECT_FALSE(mentions(lines, workLine));
    EXPECT_TRUE(lines.contains(stdLine + QStringLiteral("     0.2000")));
    lines = printed(AlarmListKind::Signs, prz);
    EXPECT_TRUE(lines.contains(QStringLiteral("Р > Pmax 00:10:00 0.1000 2")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("Объем (р.у.)")));
}

TEST_F(AlarmSituationFormTest, CellsByMaskTimeAndDataKind)
{
    state.context.DpFlowmeter = false;
    // A volume of -1 stands for a missing one and leaves its cell empty, so Zamor follows the
    // duration directly. The 500 ms appear as ".5", while the whole second in the other row gets
    // no fraction.
    tables::Table sit = situations({situation(1, QStringLiteral("Р > Pmax"), -1, -1, QTime(10, 15, 7, 500)),
                                    situation(1, QStringLiteral("Т < Tmin"), 12.5, 1.5)});
    QStringList lines = printed(AlarmListKind::Situations, sit);
    EXPECT_TRUE(lines.contains(QStringLiteral("10.06.2024 10:15:07.5 Р > Pmax 00:10:00 Р = 2.500 3")))
        << "no volumes where there are none";
    EXPECT_TRUE(lines.contains(QStringLiteral("10.06.2024 10:15:07 Т < Tmin 00:10:00 1.50000 12.5000 Р = 2.500 3")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("Начало аварийной")));

    // In cubic metres, and for daily data, where the frozen value goes with its heading.
    state.settings.ShowInM3 = true;
    state.view.CurDataKind = 'd';
    lines = printed(AlarmListKind::Situations, sit);
    // The unit setting changes the decimals and not the number: 1.5 prints as 1.50 instead of
    // 1.50000, and 12.5 as 12.5 instead of 12.5000.
    EXPECT_TRUE(lines.contains(QStringLiteral("10.06.2024 10:15:07 Т < Tmin 00:10:00 1.50 12.5 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Итого : 10:10:07.5 0.75        0.3")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("Время первого")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("Заморож.")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("Р = 2.500")));
}

TEST_F(AlarmSituationFormTest, MainArchiveLinesByFirmwareAndTotals)
{
    // The lines need a high enough data version for the board: 37 is enough on board 27 but not on
    // board 21, where 45 is. They also need a difference to report, so a base of 0.75, equal to
    // the total, hides them even where the version allows them.
    const struct {
        int version;
        int board;
        double baseWork;
        bool shown;
    } cases[] = {
        {36, 27, 0.5, false}, {37, 27, 0.75, false}, {37, 27, 0.5, true},
        {37, 21, 0.5, false}, {45, 21, 0.5, true},   {45, 21, 0.75, false},
    };
    state.context.DpFlowmeter = false;
    tables::Table sit = situations({situation(1, QStringLiteral("Р > Pmax"), 0.1, 0.25)});
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " on board " << c.board << ", base " << c.baseWork);
        state.context.DataVersion = c.version;
        state.context.BoardModel = c.board;
        state.periodSums.AlarmVolWorkSum = c.baseWork;
        // Both sums move together, so that both differences are zero (0.75 - 0.75 and 0.3 - 0.3)
        // or neither is (0.25 and 0.2).
        state.periodSums.AlarmVolStdSum = c.baseWork == 0.75 ? 0.3 : 0.1;
        const QStringList lines = printed(AlarmListKind::Situations, sit);
        EXPECT_EQ(mentions(lines, QStringLiteral("при р.у., помещенный в основную базу")), c.shown);
        EXPECT_EQ(mentions(lines, QStringLiteral("при с.у., помещенный в основную базу")), c.shown);
    }
}

// The rules across the band below the heading frame and above the totals.
std::vector<qreal> groupRules(const report::Page &page, qreal width)
{
    qreal frameBottom = 0;
    for (const report::Frame &frame : page.frames)
        frameBottom = std::max(frameBottom, frame.rect.bottom());
    // Stays the lower limit when the page has no totals text.
    qreal totals = 1000;
    for (const report::TextRun &run : page.texts)
        if (run.text == QStringLiteral("Итого :"))
            totals = run.box.top();
    std::vector<qreal> rules;
    // Only horizontal lines of the full band width count, which leaves out shorter strokes. The
    // margin of 1 below keeps a rule drawn at the top of the totals from being taken for one
    // between groups.
    for (const report::Rule &rule : page.rules)
        if (rule.line.dy() == 0 && qFuzzyCompare(rule.line.dx(), width) && rule.line.y1() > frameBottom &&
            rule.line.y1() < totals - 1)
            rules.push_back(rule.line.y1());
    return rules;
}

TEST_F(AlarmSituationFormTest, OneRuleBetweenKindsAndNoneUnderTheHeadings)
{
    // Two rows of kind 1 and one of kind 2: a rule after every row would give more than the single
    // one expected.
    tables::Table sit = situations({situation(1, QStringLiteral("Р > Pmax"), 0.1, 0.25),
                                    situation(1, QStringLiteral("Р < Pmin"), 0.1, 0.25),
                                    situation(2, QStringLiteral("Т < Tmin"), 0.1, 0.25)});
    tables::Table prz =
        signs({sign(1, QStringLiteral("Р > Pmax"), 0.1, 0.25), sign(2, QStringLiteral("Т < Tmin"), 0.1, 0.25)});
    const std::pair<AlarmListKind, tables::Table *> cases[] = {{AlarmListKind::Situations, &sit},
                                                               {AlarmListKind::Signs, &prz}};
    for (const auto &[kind, table] : cases) {
        AlarmSituationForm form(kind, state);
        form.form().rows = report::tableRows(*table);
        const report::Document document = layOut({&form.form()});
        ASSERT_EQ(document.pages.size(), 1u);
        const report::Page &page = document.pages[0];
        // The two lists have bands of different width, and groupRules matches the width, so a
        // changed band must be changed here too.
        const std::vector<qreal> rules = groupRules(page, kind == AlarmListKind::Situations ? 180 : 190);
        ASSERT_EQ(rules.size(), 1u);
        // Directly above the first line of kind 2.
        const auto kindTwo = std::find_if(page.texts.begin(), page.texts.end(), [](const report::TextRun &run) {
            return run.text == QStringLiteral("Т < Tmin");
        });
        ASSERT_NE(kindTwo, page.texts.end());
        EXPECT_NEAR(kindTwo->box.top(), rules.front(), 2.5);
    }
}

TEST_F(AlarmSituationFormTest, TitleBeginsAPageAndLaterPagesRepeatTheHeadings)
{
    QList<QVariantMap> rows;
    // Integer division gives kind 1 to rows 0-39, kind 2 to rows 40-79 and kind 3 to rows 80-119,
    // enough rows to run past one page.
    for (int i = 0; i < 120; ++i)
        rows.append(situation(1 + i / 40, QStringLiteral("Р > Pmax"), 0.1, 0.25));
    tables::Table sit = situations(rows);
    TitleOnlyForm header(QStringLiteral("ШАПКА ОТЧЕТА"));
    AlarmSituationForm form(AlarmListKind::Situations, state);
    form.form().rows = report::tableRows(sit);
    const report::Document document = layOut({&header.form, &form.form()});
    // One page for the title and at least two for the list; the checks below index all three.
    ASSERT_GE(document.pages.size(), 3u);
    EXPECT_EQ(document.pages[0].lines(), QStringList{QStringLiteral("ШАПКА ОТЧЕТА")});
    const QStringList first = document.pages[1].lines();
    EXPECT_EQ(first.value(0), QStringLiteral("АВАРИЙНЫЕ СИТУАЦИИ")) << "no page header on the form's first page";
    EXPECT_EQ(first.filter(QStringLiteral("Аварийные признаки")).size(), 1);
    const QStringList second = document.pages[2].lines();
    // The page number counts the title's page, so the list's second page is page 3.
    EXPECT_EQ(second.value(0), QStringLiteral("ГРС Северная нитка 1 стр. 3"));
    EXPECT_EQ(second.filter(QStringLiteral("Аварийные признаки")).size(), 1) << second.join(u'\n').toStdString();
}

} // namespace
} // namespace qm::viewer::test

// The flow report body over a Sgraf that the work tables made: what each page
// carries, read from the display list.
#include "viewer/forms/tests/flowbodysupport.h"

#include <QFile>
#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Prints the orifice and meter bodies and checks the resulting lines, mostly by changing the
// shared state and printing the same body again. That reuse matters: a setting has to take effect
// at the next print, and nothing hidden or renamed for one report may stick to the following one.
// Tests that need rows call writeDays before printing. The fixture has the same name as the class
// under test and hides it, so the form is always written as viewer::FlowBodyForm.
class FlowBodyForm : public FlowBodyTest {};

TEST_F(FlowBodyForm, EmptyTablePrintsOnlyTheNoDataTitleInEachLanguage)
{
    // The table is still empty here, as writeDays comes after the loop. The title must appear,
    // while the date caption and the pressure heading must be gone with the rest of the table.
    const std::pair<UiLanguage, const char *> cases[] = {
        {UiLanguage::Russian, "ДАННЫХ НЕТ"}, {UiLanguage::Ukrainian, "НЕМА ДАНИХ"}, {UiLanguage::English, "NO DATA"}};
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    for (const auto &[language, title] : cases) {
        setLanguage(language);
        const QStringList lines = print(body);
        EXPECT_TRUE(mentions(lines, QString::fromUtf8(title))) << lines.join(u'|').toStdString();
        EXPECT_FALSE(mentions(lines, state.texts.TxtDate));
        EXPECT_FALSE(mentions(lines, QString::fromUtf8("Ср. давл.")));
    }
    // A report with rows after the empty one has its table back.
    writeDays();
    // The loop ended in English, so the language is set back before the Russian texts are looked
    // for.
    setLanguage(UiLanguage::Russian);
    const QStringList lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("12.3457")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Всего")));
}

TEST_F(FlowBodyForm, TitlesByDataKindAndLanguage)
{
    writeDays();
    // One body prints all the cases in turn, so a title left over from the previous kind of data
    // would be found out.
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    const std::tuple<char, UiLanguage, const char *> cases[] = {
        {'d', UiLanguage::English, "DAY MESUARED DATA"},
        {'h', UiLanguage::Ukrainian, "ОПЕРАТИВНI ВИМIРЮВАЛЬНI ДАНI"},
        {'r', UiLanguage::Russian, "ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"},
        // A cycle report after a daily one has a title of its own.
        {'k', UiLanguage::Russian, "РЕЗУЛЬТАТЫ ОПРОСА ВЫЧИСЛИТЕЛЯ"},
        {'k', UiLanguage::English, "COMPUTER POLL RESULTS"},
    };
    for (const auto &[kind, language, title] : cases) {
        state.view.CurDataKind = kind;
        setLanguage(language);
        EXPECT_TRUE(mentions(print(body), QString::fromUtf8(title))) << title;
    }
    // The kind is still 'k' from the last case, so the column captions and the total caption are
    // checked on a cycle report.
    setLanguage(UiLanguage::English);
    const QStringList english = print(body);
    EXPECT_TRUE(mentions(english, QStringLiteral("A    I")));
    EXPECT_TRUE(mentions(english, QStringLiteral("Common")));
}

// On daily data the times go away when days are summed, when the version is 37, or for two of the
// device families; summing alone takes the caption away too. Hourly data ignores all of this, as
// the last case shows with all three conditions set at once. The date stays in every case.
TEST_F(FlowBodyForm, TimesFollowSummingVersionAndFamilyOnDailyData)
{
    writeDays();
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    // The times and their caption have separate expectations because they part company: version 37
    // hides the times of a daily report but leaves the column heading.
    struct Case {
        char kind;
        bool summed;
        int version;
        FamilyCode family;
        bool timesShown;
        bool captionShown;
    };
    // The first case is the base with everything shown. The next three daily cases change one
    // thing each, and the last two daily ones swap the family, so a failure points at a single
    // condition.
    const Case cases[] = {
        {'d', false, 36, FamilyCode::MireldaProtocol, true, true},
        {'d', true, 36, FamilyCode::MireldaProtocol, false, false},
        {'d', false, 37, FamilyCode::MireldaProtocol, false, true},
        {'d', false, 36, FamilyCode::Tarvenix, true, true},
        {'d', false, 36, FamilyCode::TarvenixCalc, false, true},
        {'d', false, 36, FamilyCode::Cosvari, false, true},
        {'r', true, 37, FamilyCode::TarvenixCalc, true, true},
    };
    for (const Case &c : cases) {
        state.view.CurDataKind = c.kind;
        state.settings.marks.SummSutki = c.summed;
        state.context.DataVersion = c.version;
        state.context.DeviceFamily = c.family;
        const QStringList lines = print(body);
        // Names the case in failure messages, in the order kind, summing, version, family.
        const std::string which = std::string(1, c.kind) + " " + std::to_string(c.summed) + " " +
                                  std::to_string(c.version) + " " + std::to_string(int(c.family));
        EXPECT_EQ(mentions(lines, QStringLiteral("10:00 - 10:00")), c.timesShown) << which;
        EXPECT_EQ(mentions(lines, state.texts.TxtTimeCol), c.captionShown) << which;
        EXPECT_TRUE(mentions(lines, QStringLiteral("01.06.2025"))) << which;
    }
}

TEST_F(FlowBodyForm, VolumeMaskFollowsShowInM3WhileTheTotalKeepsThreeDecimals)
{
    writeDays();
    // Set by hand to the sum of the rows: 12.34567 + 10.5 + 0.25 = 23.09567. Three decimals give
    // 23.096, while a row's 12.34567 is shown with four as 12.3457.
    state.reports.ReportVolTotal = 23.09567;
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    QStringList lines = print(body);
    EXPECT_TRUE(mentions(lines, QStringLiteral("12.3457"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(lines, QStringLiteral("23.096")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("25.5")));
    // The pressure's flag follows its value.
    EXPECT_TRUE(lines.join(u'\n').contains(QRegularExpression(QStringLiteral("3\\.45\\s*<"))));
    // Now the row has one decimal, 12.3. That is also how 12.3457 begins, so the longer form has
    // to be ruled out separately; the total stays at 23.096.
    state.settings.ShowInM3 = true;
    lines = print(body);
    EXPECT_TRUE(mentions(lines, QStringLiteral("12.3")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("12.3457")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("23.096")));
}

TEST_F(FlowBodyForm, AccidentFreePrefixBelongsToDailyReportsOfVersions38To44)
{
    writeDays();
    state.context.VolumeKindPrefix = QStringLiteral("Изм.");
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    // A version inside the range: the daily report must show its own prefix in place of the one
    // stored in the context.
    state.context.DataVersion = 40;
    EXPECT_TRUE(mentions(print(body), QString::fromUtf8("Безав.Объем(с.у.)")));
    // A later hourly report of the same pipe keeps the identification's prefix.
    state.view.CurDataKind = 'r';
    const QStringList hourly = print(body);
    EXPECT_TRUE(mentions(hourly, QString::fromUtf8("Изм.Объем(с.у.)")));
    // The daily print may use another prefix but must not store it in the context, or later
    // reports of the pipe would carry the wrong one.
    EXPECT_EQ(state.context.VolumeKindPrefix, QStringLiteral("Изм."));
}

TEST_F(FlowBodyForm, UserColumnNamesHideUnitsAndTotalUntilTheOptionIsOff)
{
    writeDays();
    state.reports.ReportVolTotal = 23.09567;
    QFile ini(dir.filePath(QStringLiteral("Tarvenix.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Names just two of the columns. The others, such as the pressure drop and the temperature,
    // are expected under their usual captions.
    ini.write(QString::fromUtf8("[ColNames]\nrasx=Gas flow\ndavl=P gas\n").toUtf8());
    // Closing writes the buffered text to disk, so the file is complete before the body is built
    // and printed.
    ini.close();
    viewer::FlowBodyForm body(orificeFlowBody(), state);
    state.settings.ICsOption = true;

    QStringList lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("P gas")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Перепад")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Температура")));
    // The file names the volume column, yet neither its name nor its values may print while
    // ColNamesVolume is off. Units and the total line are hidden as well.
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("Gas flow")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("12.3457")));
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("МПа")));
    EXPECT_FALSE(mentions(lines, QString::fromUtf8("Всего")));
    EXPECT_FALSE(mentions(lines, QStringLiteral("23.096")));

    // Brings the volume column back under the name from the file.
    state.reports.ColNamesVolume = true;
    lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Gas flow")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("12.34")));

    // The file and ColNamesVolume stay as they are, so turning this one option off must be enough
    // to restore the usual captions, the units and the total.
    state.settings.ICsOption = false;
    lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Ср. давл.")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("МПа")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Всего")));
    EXPECT_TRUE(mentions(lines, QStringLiteral("23.096")));
}

TEST_F(FlowBodyForm, MeterMasksFollowCounterDecimalsAndShowInM3InRowsAndSums)
{
    writeDays(); // working volumes 25.5, 24.0, 1.0; standard 12.34567, 10.5, 0.25
    // A fourth row whose working volume, 1.234567, rounds differently at each number of decimals.
    // It raises the sums to 51.734567 working and 24.09567 standard.
    write({{QDateTime(QDate(2025, 6, 4), QTime(10, 0)), QDateTime(QDate(2025, 6, 5), QTime(10, 0)), 1, 1.234567, 3.5,
            10.0, "", "", "", "", ""}});
    viewer::FlowBodyForm body(meterFlowBody(), state);
    struct Case {
        const char *digits;
        bool inM3;
        const char *row, *standard, *workingSum, *standardSum;
    };
    // In m3 the working volume takes the counter's decimals, at most two: "3" still gives 1.23. In
    // thousands it takes three more, up to five in a row and four in the sum: "1" gives 1.2346 and
    // 51.7346, "2" gives 1.23457 but again 51.7346. The standard volume ignores the counter, with
    // one decimal in m3 and four in thousands.
    const Case cases[] = {
        {"0", true, "1", "1.0", "52", "24.1"},
        {"1", true, "1.2", "1.0", "51.7", "24.1"},
        {"2", true, "1.23", "1.0", "51.73", "24.1"},
        {"3", true, "1.23", "1.0", "51.73", "24.1"},
        {"0", false, "1.235", "1.0000", "51.735", "24.0957"},
        {"1", false, "1.2346", "1.0000", "51.7346", "24.0957"},
        {"2", false, "1.23457", "1.0000", "51.7346", "24.0957"},
        {"3", false, "1.23457", "1.0000", "51.7346", "24.0957"},
    };
    for (const Case &c : cases) {
        state.context.MeterDigitsText = QLatin1String(c.digits);
        state.settings.ShowInM3 = c.inM3;
        const QStringList lines = print(body);
        const std::string which = std::string(c.digits) + (c.inM3 ? " m3" : " thousands");
        // The line is split into words and contains() wants an equal one, so "1.2" is not
        // satisfied by "1.2346".
        const QStringList row = wordsOf(lines, QStringLiteral("04.06.2025"));
        EXPECT_TRUE(row.contains(QLatin1String(c.row))) << which << " " << row.join(u' ').toStdString();
        EXPECT_TRUE(row.contains(QLatin1String(c.standard))) << which << " " << row.join(u' ').toStdString();
        const QStringList sums = wordsOf(lines, QString::fromUtf8("Всего"));
        // mid(1) drops the caption, and comparing the whole remainder also proves that the line
        // holds these two sums and nothing else.
        EXPECT_EQ(sums.mid(1), QStringList({QLatin1String(c.workingSum), QLatin1String(c.standardSum)})) << which;
    }
}

TEST_F(FlowBodyForm, MeterCaptionsCarryVolumeOrMassOverBothColumns)
{
    writeDays();
    state.context.VolumeKindPrefix = QStringLiteral("Изм.");
    viewer::FlowBodyForm body(meterFlowBody(), state);
    QStringList lines = print(body);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Изм.") + state.texts.TxtVolume + QStringLiteral(", тыс.м3")))
        << lines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(lines, state.texts.TxtWorkCond));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Ср. давл.")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("МПа")));

    // A run that may carry mass: mass over volume, "t" and "m3" below.
    for (const auto &[densityInput, condensate] : {std::pair{2, false}, std::pair{0, true}}) {
        // Either condition is enough alone: the first pair sets the density input to 2 without
        // condensate, the second has condensate with an input of 0.
        state.context.DensityInput = densityInput;
        state.context.Condensate = condensate;
        lines = print(body);
        // Both names sit in one caption over the two columns, held apart by 14 spaces, and the
        // prefix stands before the first one alone.
        EXPECT_TRUE(mentions(lines, QString::fromUtf8("Изм.") + state.texts.TxtMass + QString(14, u' ') +
                                        state.texts.TxtVolume))
            << lines.join(u'|').toStdString();
        EXPECT_TRUE(mentions(lines, QStringLiteral("m3 t")));
    }
}

TEST_F(FlowBodyForm, MeterRowsTakeTheFontDialogSize)
{
    writeDays();
    viewer::FlowBodyForm body(meterFlowBody(), state);
    // The size goes up and then down again, so a row height kept from an earlier, larger print
    // would show.
    for (const int points : {8, 12, 10}) {
        state.FontDialogPoints = points;
        // Laid out here and not through print(), because the check needs the font and box of each
        // text and not just the lines.
        tables::Table table = sgraf->database.open(sgraf->name);
        body.form().rows = report::tableRows(table);
        const report::Page page = report::layOut({&body.form()}).pages.front();
        std::vector<qreal> rowTops;
        for (const report::TextRun &run : page.texts) {
            // The flags "A" and "B" mark two neighbouring rows, so the distance between their tops
            // is the height of one row.
            if (run.text == QStringLiteral("A") || run.text == QStringLiteral("B")) {
                EXPECT_EQ(run.font.points, points);
                rowTops.push_back(run.box.top());
            }
        }
        // Fatal, as both entries are read below; it also fails if a flag is missing or printed
        // twice.
        ASSERT_EQ(rowTops.size(), 2u);
        // A 10-point row is 16 points high.
        EXPECT_NEAR(rowTops[1] - rowTops[0], (points + 6) * 25.4 / 72, 0.01) << points;
    }
}

} // namespace
} // namespace qm::viewer::test

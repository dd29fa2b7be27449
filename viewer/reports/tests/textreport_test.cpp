// The text report's page files: their folder and names, the line writer's paging,
// centring and repeated column headers, the data section's closing lines, the
// duration and volume fields of the alarm sections, and the sections that depend
// on what the event views found.
#include "platform/codepage/codepage.h"
#include "viewer/reports/tests/textreportsupport.h"
#include "viewer/reports/textpagewriter.h"
#include "viewer/reports/textreportfiles.h"

#include <QDir>
#include <QFile>

// Texts in the messages of failed checks.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::viewer::test {
namespace {

// Begins every report line that is checked here. It stands above kDash, which is built from it at
// start-up.
const QString kMargin(5, QLatin1Char(' '));
// Five blanks and 93 dashes; the centred texts are placed within the same 93 columns.
const QString kDash = kMargin + QString(93, QLatin1Char('-'));

// The line under a full page's closing dash line. The word is a parameter because it is part of
// the report's language.
QString footer(const QString &word, int page)
{
    return kMargin + QString(82, QLatin1Char(' ')) + word + QLatin1Char(' ') + QString::number(page);
}

// The id without its last digit, padded to four, then that digit after r, so 172 gives p0017r2.
// Day names end in the two-digit day and the month as one hexadecimal digit, month names in that
// digit and the year: 5 October 2026 is 05a or a26, 31 January is 311. Longer ids are not cut, as
// 123456782 shows.
TEST(CommercialTextReportFiles, BaseNamesOfDaysAndMonths)
{
    struct Case {
        int pipeId;
        bool dayMode;
        QDate date;
        const char *name;
    } cases[] = {
        {172, true, QDate(2026, 10, 5), "p0017r2d.05a"},   {172, false, QDate(2026, 10, 5), "p0017r2m.a26"},
        {11, true, QDate(2026, 1, 31), "p0001r1d.311"},    {99999, false, QDate(2009, 12, 1), "p9999r9m.c09"},
        {123456782, true, QDate(2026, 9, 7), "p12345678r2d.079"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextReportBaseName(c.pipeId, c.dayMode, c.date), QLatin1String(c.name)) << c.name;
}

TEST(CommercialTextReportFiles, FolderIsMadeOrFallsBackToTheHomeFolder)
{
    QTemporaryDir work, home;
    // Points the home folder at a temporary one before the first call, so the fallback can be
    // checked without touching the user's own.
    qputenv("QUELMAR_HOME", home.path().toUtf8());
    const QString made = TextReportFolder(work.path(), kTextReportsFolder);
    EXPECT_EQ(made, QDir(work.path()).filePath(QStringLiteral("TextReports")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(TextReportFolder(work.path(), kTextReportsFolder), made) << "an existing folder is kept";

    QTemporaryDir blocked;
    // A plain file under the folder's name keeps the folder from being created, which forces the
    // fallback.
    QFile file(QDir(blocked.path()).filePath(QStringLiteral("TextReports")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link and then be spelled in two ways.
    EXPECT_EQ(QDir(TextReportFolder(blocked.path(), kTextReportsFolder)).canonicalPath(),
              QDir(home.path()).canonicalPath());
    qunsetenv("QUELMAR_HOME");
}

class CommercialTextReport : public TextReportTest {
  protected:
    // Adds one row per day, from 10:00 to 10:00. The dates come from addDays, so long runs cross
    // month ends correctly. Rows stay in the table between runs, so a second call in one test
    // extends the first.
    void addDays(int count, int firstDay = 1)
    {
        QList<QVariantMap> rows;
        const QDate first(2026, 10, firstDay);
        for (int day = 0; day < count; ++day)
            rows.append({{"Dat", QDateTime(first.addDays(day), QTime(10, 0))},
                         {"DatE", QDateTime(first.addDays(day + 1), QTime(10, 0))},
                         {"Rasx", 10.0},
                         {"Perep", 1.5},
                         {"Davl", 5.0},
                         {"Temp", 12.0}});
        addRows("Sgraf", rows);
    }
    // The counted lines of a one-page report of the state as it stands.
    int linesOfOnePage()
    {
        const TextReportPages pages = run();
        EXPECT_EQ(pages.count, 1);
        return static_cast<int>(pageLines(1).size());
    }
};

TEST_F(CommercialTextReport, PagesHoldLinesPerPageLessOneThenLinesPerPageWithTwoFooterLines)
{
    // Enough rows for three pages, so that page 2 is a full one and not the last.
    addDays(131);
    const TextReportPages pages = run();
    ASSERT_GE(pages.count, 3);
    EXPECT_EQ(viewer.calls, 1);
    EXPECT_EQ(viewer.shown.folder, folder);
    EXPECT_EQ(viewer.shown.baseName, QStringLiteral("p0017r2d.05a"));
    EXPECT_EQ(viewer.shown.count, pages.count);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("p0017r2d.05a1"))));

    const QStringList first = pageLines(1), second = pageLines(2);
    ASSERT_EQ(first.size(), 74 + 2);
    EXPECT_EQ(first[74], kDash);
    EXPECT_EQ(first[75], footer(QStringLiteral("лист"), 1));
    ASSERT_EQ(second.size(), 75 + 2);
    EXPECT_EQ(second[76], footer(QStringLiteral("лист"), 2));
    EXPECT_EQ(second[0], kMargin + QStringLiteral("Комплекс : Mirelda - ЛК N 17 'Север' Т/п  2 'Нитка 2'"));
    EXPECT_EQ(second[1], kMargin + QStringLiteral("СУТОЧНЫЙ ОТЧЕТза 05 октября 2026 года"));
    const qsizetype title = first.indexOf(kMargin + QString(33, u' ') + QStringLiteral("СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"));
    // indexOf gives -1 when the title is missing, and the comparison below would then read the
    // wrong lines.
    ASSERT_GT(title, 0);
    // The header is four lines: a dash line, two lines of captions and a dash line. On page 2 it
    // follows the two lines of the page head.
    EXPECT_EQ(second.mid(2, 4), first.mid(title + 1, 4)) << "the data header is repeated under the page head";
    EXPECT_FALSE(pageLines(pages.count).last().contains(QStringLiteral("лист"))) << "the last page has no footer";
    EXPECT_TRUE(pageBytes(1).endsWith("\r\n"));
}

// A page is closed as soon as its last line is written, even if nothing follows. The report then
// ends with a page of two head lines and no footer.
TEST_F(CommercialTextReport, LastLineFillingAPageLeavesAPageOfItsHeadOnly)
{
    const int base = linesOfOnePage();
    ASSERT_LT(base, 74);
    // Each row takes one line, so adding the difference brings the report to exactly 74 lines.
    addDays(74 - base);
    const TextReportPages pages = run();
    ASSERT_EQ(pages.count, 2);
    EXPECT_EQ(pageLines(1).size(), 76);
    const QStringList last = pageLines(2);
    ASSERT_EQ(last.size(), 2);
    EXPECT_TRUE(last[0].startsWith(kMargin + QStringLiteral("Комплекс : ")));
}

TEST_F(CommercialTextReport, DataHeaderRepeatsOnlyWhileARowFollows)
{
    // Without rows: the head and the data header, then the total block (3 lines)
    // and the end block (7).
    const int head = linesOfOnePage() - 10;
    addDays(74 - head); // the last row is the last line of page 1
    run();
    const QStringList withoutHeader = pageLines(2);
    // Both the total block and the data header start with a dash line, so index 2 is the same
    // either way; the captions at index 3 tell them apart.
    EXPECT_EQ(withoutHeader[2], kDash) << "the total block's dash line follows the page head";
    EXPECT_FALSE(withoutHeader[3].contains(QStringLiteral("Дата")));

    addDays(1, 20); // one more row follows the one at the break
    run();
    const QStringList withHeader = pageLines(2);
    EXPECT_EQ(withHeader[2], kDash);
    EXPECT_TRUE(withHeader[3].contains(QStringLiteral("Дата")));
    // The repeated header takes indexes 2 to 5, so the row that moved over is the first line after
    // it.
    EXPECT_TRUE(withHeader[6].startsWith(kMargin + QStringLiteral("20.10.2026")));
}

TEST_F(CommercialTextReport, AlarmMessageHeaderRepeatsOnlyWhileAMessageFollows)
{
    // The option and the cleared flag are both set, so that the alarm list is written.
    state.settings.AvVmOption = true;
    state.reports.NoAlarms = false;
    const int base = linesOfOnePage(); // title and header of the alarm list, no rows
    const int messages = 74 - (base - 7); // the end block's 7 lines follow the list
    const auto addMessages = [&](int count) {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i)
            rows.append({{"Dat", QDateTime(QDate(2026, 10, 5), QTime(11, 0, i % 60))},
                         {"Stroka", QStringLiteral("Давление ниже нижнего предела")},
                         {"Stroka1", QStringLiteral("0,12")}});
        addRows("StrAV", rows);
    };
    addMessages(messages);
    run();
    // Index 73 is the 74th line, the last before the footer.
    EXPECT_TRUE(pageLines(1)[73].contains(QStringLiteral("Давление ниже"))) << "the last message ends page 1";
    EXPECT_TRUE(pageLines(2)[2].startsWith(kMargin + QStringLiteral("------------------------------ Конец отчета")));

    addMessages(1);
    run();
    // After the page head come the list's three header lines and then the one message that did not
    // fit: the date without a year, the text padded to 50 and the volume.
    const QStringList second = pageLines(2);
    EXPECT_EQ(second[2], kDash);
    EXPECT_EQ(second[3], kMargin + QStringLiteral("   Дата      Время               Сообщение                        "
                                                  "Объем, м3"));
    EXPECT_EQ(second[4], kDash);
    EXPECT_EQ(second[5], kMargin + QStringLiteral("05.10 11:00:00") +
                             QStringLiteral("  ") + QStringLiteral("Давление ниже нижнего предела").leftJustified(50) +
                             QStringLiteral("  0,12"));
}

TEST_F(CommercialTextReport, CentringOfEmptyShortAndLongTexts)
{
    // The counts fit (93 - length) / 2 in whole numbers plus one, and at least one blank. Length 2
    // gives 45 + 1 = 46, length 91 gives 1 + 1 = 2, and 120, wider than the line, still gets one.
    struct Case {
        int length;
        int blanks;
    } cases[] = {{0, 47}, {1, 47}, {2, 46}, {91, 2}, {92, 1}, {120, 1}};
    for (const Case &c : cases) {
        state.settings.FirmName = QString(c.length, QLatin1Char('x'));
        run();
        EXPECT_EQ(pageLines(1)[1], kMargin + QString(c.blanks, QLatin1Char(' ')) + state.settings.FirmName)
            << c.length;
    }
    // The note line of a pipe without one: centring of an empty text.
    EXPECT_TRUE(pageLines(1).contains(kMargin + QString(47, QLatin1Char(' '))));
}

TEST_F(CommercialTextReport, EmptyDataTableClosesTheSectionWithZeroSums)
{
    run();
    QStringList lines = pageLines(1);
    qsizetype total = lines.indexOf(kMargin + QStringLiteral("    Всего  :       0,000"));
    ASSERT_GT(total, 0);
    // Two dash lines in a row: with no rows between them, the one closing the header meets the one
    // opening the total.
    EXPECT_EQ(lines[total - 1], kDash);
    EXPECT_EQ(lines[total - 2], kDash) << "the column header's closing dash line";

    // Hourly data also closes each day with a sum. Without rows that line is still written once,
    // with zeros, two lines above the total.
    state.view.CurDataKind = 'r';
    state.view.DayMode = false;
    state.context.DpFlowmeter = false;
    run();
    lines = pageLines(1);
    total = lines.indexOf(kMargin + QStringLiteral("   Всего  :              ") + QStringLiteral("       0,000         0,000"));
    ASSERT_GT(total, 0);
    EXPECT_EQ(lines[total - 2], kMargin + QStringLiteral("    Всего за сутки :       0,000         0,000"));
    EXPECT_EQ(lines[total - 3], kDash);
}

TEST_F(CommercialTextReport, AlarmSignDurationsAndVolumes)
{
    state.context.DataVersion = 45;
    state.context.MeterDigitsText = QStringLiteral("0");
    // The line is kept as a std::string so that blanks can be added by count; it is converted as
    // UTF-8 for the search.
    struct Sign {
        const char *duration;
        double volume;
        std::string line;
    } signs[] = {
        // 9 characters join without a blank, 8 get one; both are followed by 3 blanks,
        // a half second by 1; then 10 blanks and the volume in 12, 3 blanks and the
        // count in 9.
        {"101:00:00", 1.5, " Перепад ниже нижнего предела   101:00:00" + std::string(18, ' ') + "1,500" + std::string(13, ' ') + "3"},
        {"01:00:00", 2.25, " Перепад ниже нижнего предела    01:00:00" + std::string(18, ' ') + "2,250" + std::string(13, ' ') + "3"},
        {"01:00:00.5", 1234567.0, " Перепад ниже нижнего предела    01:00:00.5" + std::string(11, ' ') + "1,23457E+06" + std::string(12, ' ') + "3"},
    };
    int number = 0;
    for (const Sign &sign : signs)
        addRow("StrAVPrz", {{"nPrz", ++number},
                            {"AvPrz", QStringLiteral("Перепад ниже нижнего предела")},
                            {"Dlit", QString::fromLatin1(sign.duration)},
                            {"Qsu", sign.volume},
                            {"Qru", 0.0},
                            {"nSit", 3}});
    run();
    const QStringList lines = pageLines(1);
    // Starting at -1 lets one check cover two things: a line that is missing gives -1 and fails,
    // and a line found before its predecessor fails too.
    qsizetype at = -1;
    for (const Sign &sign : signs) {
        const qsizetype found = lines.indexOf(kMargin + QString::fromStdString(sign.line));
        ASSERT_GT(found, at) << sign.line;
        if (at >= 0) {
            EXPECT_EQ(found, at + 2) << "one dash line between two signs";
        }
        at = found;
    }
}

TEST_F(CommercialTextReport, AlarmListsFollowWhatTheEventViewsFound)
{
    state.settings.AvVmOption = true;
    // The option is on, so it is this flag that removes the alarm section while the interventions
    // still print.
    state.reports.NoAlarms = true;
    state.reports.NoInterventions = false;
    addRow("StrVm", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(9, 15, 2))},
                     {"Stroka1", QStringLiteral("Плотность")},
                     {"Stroka2", QStringLiteral("0,6800")},
                     {"Stroka3", QStringLiteral("0,6812")}});
    addRow("StrVm", {{"Stroka1", QStringLiteral("Оператор 2,")}}); // an item of a changed user list, undated
    run();
    const QString text = pageLines(1).join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ")));
    EXPECT_TRUE(text.contains(QStringLiteral("СООБЩЕНИЯ О ВМЕШАТЕЛЬСТВАХ ОПЕРАТОРА")));
    EXPECT_TRUE(text.contains(kMargin + QStringLiteral("05.10 09:15:02 Плотность ") + QString(34, u' ') +
                              QStringLiteral("0,6800 ") + QString(8, u' ') + QStringLiteral("0,6812")));
    // The 14 blanks take the place of a date and time such as 05.10 09:15:02, so the text stays in
    // its column.
    EXPECT_TRUE(text.contains(kMargin + QString(14, u' ') + QStringLiteral(" Оператор 2,")));
}

TEST_F(CommercialTextReport, PageFileThatCannotBeMadeStopsTheReportAndKeepsThePagesBefore)
{
    addDays(100);
    // A folder already has the name of page 2, so opening that page for writing fails while page 1
    // succeeds.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("p0017r2d.05a2"))); // page 2 cannot be a file
    try {
        run();
        FAIL() << "the report went on";
    } catch (const TextReportError &error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("p0017r2d.05a2")));
    }
    // The viewer is called only for a finished report, so the pages already written stay on disk
    // without being shown.
    EXPECT_EQ(viewer.calls, 0);
    EXPECT_EQ(QFile(QDir(folder).filePath(QStringLiteral("p0017r2d.05a1"))).size() > 0, true);
}

TEST_F(CommercialTextReport, CosvariVolumesAtAlarmSituations)
{
    state.context.DeviceFamily = FamilyCode::Cosvari;
    state.context.DataVersion = 45;
    state.reports.NormalModeVolume = 118.25;
    // The volumes are ready-made text and are printed as they stand, including the dash of a
    // volume that is not given.
    addRows("TabNakCV", {{{"NameAvar", "Отказ датчика давления"}, {"Vsu", "1,250"}, {"Vru", "0,125"}, {"Dlit", "00:30:00"}},
                         {{"NameAvar", "Перегрузка"}, {"Vsu", "-"}, {"Vru", "0,500"}, {"Dlit", "01:00:00"}}});
    // Gives the situations table a row, so the missing situations section below comes from the
    // device family and not from an empty table.
    addRow("StrAvSit", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(11, 0))}, {"AvSit", "Перегрузка"}});
    const QStringList section{
        kDash,
        kMargin + QString(32, u' ') + QStringLiteral("Объемы при нештатных ситуациях"),
        kDash,
        kMargin + QStringLiteral("  Вид аварий   Объем при  СУ., тыс. м3  Объем при РУ, тыс. м3   Длительность"),
        kMargin + QStringLiteral("Отказ датчика давления    1,250                     0,125                     00:30:00"),
        kMargin + QStringLiteral("Перегрузка                -                         0,500                     01:00:00"),
        kDash,
        kMargin + QStringLiteral("Объем в штатном режиме :    118,2500"),
    };
    // The section needs SutAvOption and gives way to ICsOption: with both set it is left out.
    struct Case {
        bool sutAv, iCS, written;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case &c : cases) {
        state.settings.SutAvOption = c.sutAv;
        state.settings.ICsOption = c.iCS;
        run();
        const QStringList lines = pageLines(1);
        const qsizetype title = lines.indexOf(section[1]);
        EXPECT_EQ(title >= 0, c.written) << c.sutAv << c.iCS;
        if (title >= 0) {
            // The title is the section's second line, so the comparison starts one line earlier
            // and covers the whole block, without gaps.
            EXPECT_EQ(lines.mid(title - 1, section.size()), section);
        }
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("АВАРИЙНЫЕ СИТУАЦИИ"))) << "no situations for Cosvari";
    }
}

TEST_F(CommercialTextReport, UserColumnCaptionsAndTheVolumeColumn)
{
    // With this option the header has a single caption line, which the check for a dash line right
    // under it relies on.
    state.settings.ICsOption = true;
    addRow("Sgraf", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(10, 0))}, {"Rasx", 125.5}, {"Perep", 12.5},
                     {"Davl", 5.125}, {"Temp", 8.25}});
    // Perep, its mark; 8 blanks, Davl, its mark; 9 blanks, Temp, its mark.
    const QString values = QStringLiteral(" ") + QStringLiteral("     12,5000") + u' ' + QString(8, u' ') +
                           QStringLiteral("  5,13") + u' ' + QString(9, u' ') + QStringLiteral("  8,25") + u' ';
    // Without an ini the volume column stays blank, 14 columns wide, although the row has a Rasx
    // of 125.5. A rasx entry names the column and makes it print; columns without an entry keep
    // their own captions. Captions are joined by six blanks and not padded, so the short dP moves
    // the ones after it.
    struct Case {
        QString ini;
        QString captions, row;
    } cases[] = {
        {QString(), QString(14, u' ') + QStringLiteral("      Перепад      Давление      Температура"),
         QStringLiteral("05.10.2026") + QString(14, u' ') + values},
        {QStringLiteral("[ColNames]\nrasx=Расход\nperepad=dP\n"), QStringLiteral("      Расход      dP      Давление      Температура"),
         QStringLiteral("05.10.2026      125,5000") + values},
    };
    for (const Case &c : cases) {
        // The Cyrillic captions are written in code page 1251, and the expected header shows them
        // read back correctly.
        writeIni(codepage::toCp1251(c.ini));
        run();
        const QStringList lines = pageLines(1);
        // indexOf compares whole lines, so extra text or a shifted caption counts as not found.
        const qsizetype header = lines.indexOf(kMargin + QStringLiteral("    Дата") + c.captions);
        ASSERT_GT(header, 0) << c.ini.toStdString();
        EXPECT_EQ(lines[header + 1], kDash) << "no second caption line";
        EXPECT_EQ(lines[header + 2], kMargin + c.row);
    }
}

} // namespace
} // namespace qm::viewer::test

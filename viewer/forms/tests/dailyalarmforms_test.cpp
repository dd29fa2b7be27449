// The daily alarm forms over rows that the running adapter stored from packets
// that packettool sent it: TSutAv over a query of the sutavar and sutavarCS rows of
// the period, TQDayAvar36 over the work table of kind 'L' that holds the sutavar36
// rows field by field; titles, times, masks, the landscape job and the printed PDF.
#include "adapter/tests/periodsupport.h"
#include "platform/tables/query.h"
#include "viewer/forms/alarmdailyforms.h"
#include "viewer/forms/tests/listformsupport.h"
#include "viewer/mainwindow/tests/windowsupport.h"

namespace qm::viewer::test {
namespace {

constexpr int kSummaryPipe = 21; // firmware 30: sutavar
constexpr int kCosvariPipe = 31; // sutavarCS
constexpr int kPipe36 = 41;      // firmware 36: sutavar36
// No test here sets this text. It has to match the pipe line in the inherited state, which the
// summary form prints before the page number.
const QString kPipeLine = QStringLiteral("ГРС Северная нитка 1");

// Joins a running adapter, which stores the rows from packets, with the viewer state that the
// forms read. The tests thus print rows that went through the real decoding and storing.
class DailyAlarmFormTest : public ViewerBesideTheAdapter, public FormSetting {
  protected:
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        // The first pipe's ident row is written with the home; the other two are appended below.
        prepareHome("[qor2]\ntype=mirelda\n[qor3]\ntype=cosvari\n[qor4]\ntype=mirelda\n",
                    adapter::test::identOf(2, 300, 5, {{"N_QorNit", kSummaryPipe}}));
        tables::Table ident = base().open(QStringLiteral("ident"));
        for (const QVariantMap &row : {adapter::test::identOf(3, 31, 0, {{"N_QorNit", kCosvariPipe}}),
                                       adapter::test::identOf(2, 360, 5, {{"N_QorNit", kPipe36}})}) {
            ident.append();
            // Walks the map by iterator because both the field's name and its value are needed.
            // Fields the map does not name are left alone.
            for (auto field = row.begin(); field != row.end(); ++field)
                ident.field(field.key()).setVariant(field.value());
            ident.post();
        }
        // Started only once ident holds all three pipes, and before the first packet is sent.
        startAdapter();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on over
        // half-filled tables.
        for (const char *fixture : {"dayalarm30.hex", "dayalarmcs.hex", "dayalarm36.hex"})
            ASSERT_TRUE(sendFixture(QLatin1String(fixture))) << fixture;
    }

    // The pipe's rows of the live table in June 2024 (or May), as the daily alarm
    // view asks for them.
    tables::Query june(const char *table, int pipe, int month = 6) const
    {
        // The table's name is put into the text because a placeholder can stand only for a value.
        // The period is half open: for June, from 1 June 00:00 up to but not including 1 July
        // 00:00. The month must be 1 to 11, as month + 1 goes straight into QDate.
        tables::Query rows(
            base(),
            QStringLiteral("SELECT * FROM {%1} WHERE N_QorNit = ? AND Dat >= ? AND Dat < ? ORDER BY Dat")
                .arg(QLatin1String(table)),
            {pipe, QDateTime(QDate(2024, month, 1), QTime(0, 0)), QDateTime(QDate(2024, month + 1, 1), QTime(0, 0))});
        rows.open();
        return rows;
    }

    // The work table of kind 'L' with the sutavar36 rows of June, field by field.
    tables::Table dayAlarms36() const
    {
        const QString folder = inHome(QStringLiteral("work"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const tables::Database work(folder);
        // Creat returns a list of the tables made for the kind; the rows go into its first.
        const TableRef made = WorkTables(work).Creat('L').front();
        tables::Table table = work.open(made.name);
        tables::Query rows = june("sutavar36", kPipe36);
        // first() is false for an empty result, and the work table then stays empty.
        for (bool more = rows.first(); more; more = rows.next()) {
            table.append();
            // The work table's own fields lead the copy and each value is fetched by name. The
            // order of columns in sutavar36 does not matter, and a column that the work table
            // lacks is left out.
            for (int i = 0; i < table.fieldCount(); ++i)
                table.field(i).setVariant(rows.field(table.fields()[i].name).asVariant());
            table.post();
        }
        return table;
    }

    QList<QStringList> pages(report::Form &form)
    {
        QList<QStringList> pages;
        for (const report::Page &page : report::layOut({&form}).pages) {
            // Each text is checked for clipping here, so every test that takes its lines from this
            // method also proves that the texts fit their cells.
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << run.text.toStdString();
            pages.append(page.lines());
        }
        return pages;
    }
};

QStringList simplified(const QStringList &lines)
{
    // Trims each line and turns each run of blanks into one, so the expected lines do not depend
    // on the gaps between columns. An empty cell leaves no trace in the result.
    QStringList simple;
    for (const QString &line : lines)
        simple.append(line.simplified());
    return simple;
}

TEST_F(DailyAlarmFormTest, WithoutRowsOnlyThePageFrameAndTheNoDataTitle)
{
    DailyAlarmForm form(state);
    // The summaries that the tests expect are dated in June, so May gives an open query without
    // rows.
    tables::Query may = june("sutavar", kSummaryPipe, 5);
    form.form().rows = report::queryRows(may);
    // The whole page is compared, three lines in all, so a heading or a total left on it would
    // fail as well.
    EXPECT_EQ(pages(form.form()), (QList<QStringList>{{kPipeLine + QStringLiteral(" стр. 1"),
                                                       QStringLiteral("ДАННЫХ НЕТ"), QStringLiteral("стр. 1")}}));

    // The next report with rows has its headings, lines and totals again.
    tables::Query rows = june("sutavar", kSummaryPipe);
    // The same form object takes the new rows, so whatever it switched off for the empty print has
    // to be switched on again.
    form.form().rows = report::queryRows(rows);
    const QStringList lines = pages(form.form()).value(0);
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("1234.6"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("чч:мм:сс")));
}

TEST_F(DailyAlarmFormTest, SummariesWithTheirTimesVolumesAndTotals)
{
    // The totals come from the state and are not summed from the rows: the sutavarCS case prints
    // 250.0 and 100.0 in its row and still "Всего 1234.6 1.0" below. Both are rounded to one
    // decimal, 1234.56775 to 1234.6 and 1 to 1.0.
    state.reports.ReportVolTotal = 1234.56775;
    state.reports.ReportVolWorkTotal = 1;
    const struct {
        const char *table;
        int pipe;
        QString line;
    } cases[] = {
        {"sutavar", kSummaryPipe, QStringLiteral("10.06.2024 09:00 08:59 1234.6 1.0 01:00:00 00:01:30 00:00:30")},
        // No end time in sutavarCS: its cell stays empty.
        {"sutavarCS", kCosvariPipe, QStringLiteral("11.06.2024 00:00 250.0 100.0 01:00:00 00:01:30 00:00:30")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        DailyAlarmForm form(state);
        tables::Query rows = june(c.table, c.pipe);
        form.form().rows = report::queryRows(rows);
        // Needs this-> because the variable being declared already hides the method of the same
        // name.
        const QList<QStringList> pages = this->pages(form.form());
        ASSERT_EQ(pages.size(), 1);
        const QStringList lines = simplified(pages[0]);
        EXPECT_EQ(lines.value(0), kPipeLine + QStringLiteral(" стр. 1"));
        EXPECT_EQ(lines.value(1), QStringLiteral("СУТОЧНЫЕ АВАРИИ"));
        // contains() on a list asks for a line equal to the text, so the row must match from its
        // date to its last time.
        EXPECT_TRUE(lines.contains(c.line)) << pages[0].join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Всего 1234.6 1.0")));
    }
}

TEST_F(DailyAlarmFormTest, TitleInUkrainianAndInRussianForEveryOtherLanguage)
{
    const std::pair<UiLanguage, QString> cases[] = {
        {UiLanguage::Ukrainian, QStringLiteral("ДОБОВІ АВАРІІ")},
        {UiLanguage::English, QStringLiteral("СУТОЧНЫЕ АВАРИИ")},
        {UiLanguage::Russian, QStringLiteral("СУТОЧНЫЕ АВАРИИ")},
    };
    // One form serves all three rounds and the language changes after it is built, so the title
    // must be chosen as the form prints.
    DailyAlarmForm form(state);
    tables::Query rows = june("sutavar", kSummaryPipe);
    for (const auto &[language, title] : cases) {
        setLanguage(language);
        // The query has been read to its end by the round before, so the rows are set anew for
        // each print.
        form.form().rows = report::queryRows(rows);
        EXPECT_EQ(pages(form.form()).value(0).value(1), title);
    }
}

TEST_F(DailyAlarmFormTest, Firmware36ByFieldPositionInALandscapeJob)
{
    tables::Table table = dayAlarms36();
    // The caption begins with a blank; simplified() drops it from the line compared below.
    state.dailyAlarms.ViewCaptionText = QStringLiteral(" Суточные аварийные данные за июнь 2024 г.");
    DayAlarm36Form form(state);
    form.form().rows = report::tableRows(table);
    // Laid out here and not through pages(), because the orientation belongs to the document and
    // not to its lines.
    const report::Document document = report::layOut({&form.form()});
    EXPECT_EQ(document.orientation, QPageLayout::Landscape);
    ASSERT_EQ(document.pages.size(), 1u);
    const QStringList lines = simplified(document.pages[0].lines());
    EXPECT_EQ(lines.value(0), QStringLiteral("Суточные аварийные данные за июнь 2024 г."));
    // The ten cells all differ, so two fields taken in the wrong order would change the line. The
    // volume keeps three decimals here, where the summaries show one.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("10.06.2024 1234.568 00:01:30 07:05:00 08:00:00 3 00:00:45 10:20:30 11:00:00 1")))
        << lines.join(u'\n').toStdString();

    // A second pass through the printing path: the sheet itself must be wider than high, not only
    // the document's setting.
    const PrintedPdf pdf = printDirect({&form.form()});
    ASSERT_EQ(pdf.sizes.size(), 1);
    EXPECT_GT(pdf.sizes[0].width(), pdf.sizes[0].height()) << "a landscape page";
    EXPECT_TRUE(printedAnywhere(pdf.pages, QStringLiteral("07:05:00")));
}

// Both forms printed in the three languages, read back from the PDF.
class EventFormPdfDailyAlarms : public DailyAlarmFormTest {};

TEST_F(EventFormPdfDailyAlarms, BothFormsInTheThreeLanguages)
{
    // Each language lists a sample of texts, some of them untranslated: "Начало" and "Колич."
    // under Ukrainian, "Конец" and the title "СУТОЧНЫЕ АВАРИИ" under English.
    const struct {
        UiLanguage language;
        QStringList summaries;
        QStringList day36;
    } cases[] = {
        {UiLanguage::Russian,
         {"СУТОЧНЫЕ АВАРИИ", "Дата", "Время", "Q,(с.у.) м3", "Длит. АС", "чч:мм:сс", "1234.6", "Всего"},
         {"Суточные аварийные данные за июнь 2024 г.", "Дата", "Объем (су)", "Измерительные аварийн. ситуации",
          "Методические аварийн. ситуации", "1234.568"}},
        {UiLanguage::Ukrainian,
         {"ДОБОВІ АВАРІІ", "Час", "Трив. АС", "гг:хх:сс", "Усього"},
         {"Дата", "Начало", "Колич.", "10:20:30"}},
        {UiLanguage::English,
         {"СУТОЧНЫЕ АВАРИИ", "Time", "Q,(w.c.) м3", "hh:mm:ss", "Total"},
         {"Date", "Конец", "11:00:00"}},
    };
    // The table and the query are opened once and wrapped as rows again for each language.
    tables::Table table = dayAlarms36();
    tables::Query rows = june("sutavar", kSummaryPipe);
    state.dailyAlarms.ViewCaptionText = QStringLiteral(" Суточные аварийные данные за июнь 2024 г.");
    for (const auto &c : cases) {
        // Set before both forms are built, the other order from the title test, where a finished
        // form changes its language.
        setLanguage(c.language);
        DailyAlarmForm summaries(state);
        summaries.form().rows = report::queryRows(rows);
        DayAlarm36Form day36(state);
        day36.form().rows = report::tableRows(table);
        const std::pair<report::Form *, const QStringList *> forms[] = {{&summaries.form(), &c.summaries},
                                                                        {&day36.form(), &c.day36}};
        for (const auto &[form, texts] : forms) {
            // Each form is a job of its own, so its texts cannot be found on the other form's
            // page.
            const PrintedPdf pdf = printDirect({form});
            ASSERT_EQ(pdf.pages.size(), 1);
            for (const QString &text : *texts)
                EXPECT_TRUE(printedAnywhere(pdf.pages, text)) << text.toStdString() << " in\n"
                                                              << pdf.pages[0].join(u'\n').toStdString();
        }
    }
}

} // namespace
} // namespace qm::viewer::test

// The chromatograph controller's event lists (TQAv23, TQVm23) over StrAv23 and
// StrVm23 as the diagnostic and intervention fills wrote them from diag23 and
// audi23 rows that the adapter's controller decoders stored: the title block once,
// one caption row on every page, the empty list, the stamp of the first page, the
// name cut to 17 characters and the page header's pipe line of its own job.
#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "viewer/forms/chromeventforms.h"
#include "viewer/forms/formparts.h"
#include "viewer/views/chromevents.h"
#include "viewer/views/tests/eventsupport.h"

#include "testsupport/application.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// The real 0.7, highest byte first.
const QByteArray kSevenTenths = QByteArray::fromHex("3f333333");
// Printed alone on the second line of the title block, so the tests compare that whole line with
// it.
const QString kFirm = QStringLiteral("ООО Газ Юг");
// 24 characters long. The first 17 are "Хроматограф ГРС С", so the cut falls inside the third word
// and shows in the address line that the first test expects.
const QString kLongName = QStringLiteral("Хроматограф ГРС Северная");
// Lies outside every event's time and differs from both ends of the period, 10 June 09:00 to 11
// June 09:00, so the stamp in the title block cannot be mistaken for another date on the page.
const QDateTime kFirstPageStart(QDate(2025, 6, 11), QTime(8, 30, 15));

// Lines of each page; no text of the job is clipped.
QList<QStringList> pagesOf(const QList<report::Form *> &forms)
{
    // The loop runs over a member of the temporary that layOut returns. Binding to that member
    // keeps the whole document alive until the loop ends, which an accessor called on the
    // temporary would not promise.
    QList<QStringList> pages;
    for (const report::Page &page : report::layOut(forms).pages) {
        for (const report::TextRun &run : page.texts)
            EXPECT_FALSE(run.clipped) << "page " << page.number << ": " << run.text.toStdString();
        pages.append(page.lines());
    }
    return pages;
}

qsizetype countOf(const QStringList &lines, const QString &text)
{
    // Counts the lines that contain the text, case-sensitively. A line with the text in it twice
    // counts once, and an expected row may be only a part of its line.
    return lines.filter(text).size();
}

// Each test stores events with send, builds a state with listState and calls print, which fills
// the work table, lays the form out and returns the lines of each page. The checks are made on
// those lines, not on the table.
class ViewerChromEventLists : public EventTablesTest {
  protected:
    void SetUp() override
    {
        // Qt's fonts need an application object, so it exists before any form is built or
        // measured.
        qm::test::application();
        EventTablesTest::SetUp();
        // Code, Russian name, Ukrainian name. There is no entry for code 60 here, and the first
        // test expects that event as "AlarmCode = 60".
        putTypes(QStringLiteral("TypeAvk23"), {{3, "Диагн. 3", "Діагн. 3"}, {15, "Вне допуска", "Поза допуском"}});
        putTypes(QStringLiteral("Typevm23"), {{3, 1, "Скорость", "Швидкість"}, {13, 0, "Вход", "Вхід"}});
    }

    // The list's state for 10 June, with the organisation and the controller's name.
    ViewerState listState(char kind, UiLanguage language = UiLanguage::Russian) const
    {
        // Returned by value, so a test may change its period or pipe line without touching another
        // state. Day 10 gives the period from 10 June 09:00 to 11 June 09:00.
        ViewerState state = stateFor(kControllerPipe, FamilyCode::PelmarkController, 5, kind, 10, language);
        state.settings.FirmName = kFirm;
        state.context.CurComputerName = kLongName;
        return state;
    }

    // `count` diagnostics a minute apart from 10 June 10:00, and an intervention.
    void storeEvents(int count) const
    {
        // All the diagnostics go out in one send. For 150 of them the times run from 10:00 to
        // 12:29, well inside the period of listState.
        QByteArray records;
        for (int i = 0; i < count; ++i)
            records += controllerDiagnostic(juneAt(10, 10).addSecs(60 * i), 15, 1, 12, kSevenTenths);
        send('A', kControllerPipe, records);
        // One intervention goes in whatever the count is, so neither list is without stored events
        // after this call.
        send('U', kControllerPipe, controllerIntervention(juneAt(10, 10), 3, 1, 11, 15, 0));
    }

    // Fills the form's work table through its view's fill; the form's pages over it,
    // the first one started at kFirstPageStart.
    QList<QStringList> print(const char *name, ViewerState &state, const QList<report::Form *> &before = {})
    {
        // Compares the text, not the pointers. Any name but TQAv23 is taken for the intervention
        // list.
        const bool diagnostics = qstrcmp(name, "TQAv23") == 0;
        // The fill has to come before the table is opened, because it writes the rows that the
        // form then prints.
        fill(diagnostics ? Av_pr23 : Vm_pr23, state);
        tables::Table table =
            databases().work.open(diagnostics ? QStringLiteral("StrAv23") : QStringLiteral("StrVm23"));
        // The form's clock: the first call gives 08:30:15, the second 08:31:15 and so on. A title
        // block that asked again on a later page would therefore show another time.
        QDateTime next = kFirstPageStart;
        // The clock holds `next` by reference, so the form may be laid out only while this
        // function runs, as it is below.
        ChromEventListForm form(chromEventList(name), state, nullptr,
                                [&] { return std::exchange(next, next.addSecs(60)); });
        form.form().rows = report::tableRows(table);
        // The forms of `before` come first in the job and this one last. The list is copied, so
        // the caller's stays as it was.
        return pagesOf(QList<report::Form *>(before) << &form.form());
    }
};

TEST_F(ViewerChromEventLists, OnePageListsCarryTheTitleBlockAndOneCaptionRow)
{
    // Two events five seconds apart: one with a named code and a value, which prints as 0,700, and
    // one without a name, which prints only its number.
    send('A', kControllerPipe,
         controllerDiagnostic(juneAt(10, 10), 15, 1, 12, kSevenTenths) +
             controllerDiagnostic(juneAt(10, 10, 0, 5), 60, 5, 0));
    send('U', kControllerPipe,
         controllerIntervention(juneAt(10, 10), 3, 1, 11, 15, 0) +
             controllerIntervention(juneAt(10, 10, 0, 1), 13, 3, 0, 1, 2));
    // The rows are given as they print, with names and units in place of the numbers sent above.
    const struct {
        const char *form;
        QString title, caption;
        QStringList rows;
    } cases[] = {
        {"TQAv23",
         QStringLiteral("СПИСОК ДИАГНОСТИЧЕСКИХ СООБЩЕНИЙ КОНТРОЛЛЕРА ХРОМАТОГРАФА Hemlar"),
         QStringLiteral("Событие"),
         {QStringLiteral("10.06.2025 10:00:00 Вне допуска Плотность 0,700 0,000 кг/м3"),
          QStringLiteral("10.06.2025 10:00:05 AlarmCode = 60")}},
        {"TQVm23",
         QStringLiteral("ПЕРЕЧЕНЬ  СООБЩЕНИЙ О ВМЕШАТЕЛЬСТВАХ В РАБОТУ КОНТРОЛЛЕРА ХРОМАТОГРАФА  Hemlar"),
         QStringLiteral("Старое знач."),
         {QStringLiteral("10.06.2025 10:00:00 Скорость 9600 19200 бит/с OPER"),
          QStringLiteral("10.06.2025 10:00:01 Вход 4 град.Целс OPER")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        ViewerState state = listState(c.form[3] == 'A' ? 'A' : 'U');
        const QList<QStringList> pages = print(c.form, state);
        // Stops the test before front() could be called on an empty list.
        ASSERT_EQ(pages.size(), 1);
        const QStringList &lines = pages.front();
        // value() gives an empty string past the end, so a page with too few lines fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(lines.value(0), QStringLiteral("стр. 1")) << "no pipe line: no header composed one";
        EXPECT_EQ(lines.value(1), kFirm);
        EXPECT_EQ(lines.value(2).trimmed(), c.title);
        EXPECT_EQ(lines.value(3), QStringLiteral("Адрес 6 \"Хроматограф ГРС С\""));
        EXPECT_EQ(lines.value(4), QStringLiteral("За период  с 10.06.2025 09:00:00 по 11.06.2025 09:00:00"));
        // An exact time can be expected here because the stamp comes from the clock given to the
        // form, not from the system.
        EXPECT_EQ(lines.value(5), QStringLiteral("Составлен программой Quelmar 11.06.2025 08:30:15"));
        EXPECT_EQ(countOf(lines, c.caption), 1);
        for (const QString &row : c.rows)
            EXPECT_EQ(countOf(lines, row), 1) << row.toStdString() << "\n" << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("стр. 1"));
    }
}

TEST_F(ViewerChromEventLists, LaterPagesBeginWithTheCaptionsAndNoTitle)
{
    storeEvents(150);
    ViewerState state = listState('A');
    const QList<QStringList> pages = print("TQAv23", state);
    // Asserted because the loop below indexes the three pages. The number depends on the heights
    // of the bands, so a change of layout may move it.
    ASSERT_EQ(pages.size(), 3);
    qsizetype rows = 0;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        const QStringList &lines = pages[page];
        EXPECT_EQ(lines.value(0), QStringLiteral("стр. %1").arg(page + 1));
        EXPECT_EQ(countOf(lines, QStringLiteral("Объект / Причина")), 1);
        // The title block belongs to page 1 alone, hence one match there and none on pages 2 and
        // 3, while the captions above are expected on each page.
        EXPECT_EQ(countOf(lines, QStringLiteral("СПИСОК ДИАГНОСТИЧЕСКИХ")), page == 0 ? 1 : 0);
        EXPECT_EQ(countOf(lines, QStringLiteral("Составлен программой")), page == 0 ? 1 : 0);
        if (page > 0) {
            EXPECT_TRUE(lines.value(1).contains(QStringLiteral("Сообщение"))) << "the captions first, under the header";
        }
        // Anchored to the start of the line, so the period line, which has the same date further
        // in, is not counted. The sum over the pages shows that no row is lost or printed twice at
        // a page break.
        rows += lines.filter(QRegularExpression(QStringLiteral("^10\\.06\\.2025 "))).size();
    }
    EXPECT_EQ(rows, 150);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Составлен программой Quelmar 11.06.2025 08:30:15")))
        << "the moment the first page started, not a later one";
}

TEST_F(ViewerChromEventLists, AnEmptyListPrintsItsTitleAndCaptions)
{
    storeEvents(3);
    for (const char *name : {"TQAv23", "TQVm23"}) {
        SCOPED_TRACE(name);
        ViewerState state = listState(name[3] == 'A' ? 'A' : 'U');
        // Moves the period ten days past the stored events, so the tables hold events but none
        // belongs to the list.
        state.view.PeriodStart = juneAt(20, 9);
        state.view.PeriodEnd = juneAt(21, 9);
        const QList<QStringList> pages = print(name, state);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(countOf(pages[0], QStringLiteral("ХРОМАТОГРАФА")), 1);
        EXPECT_EQ(countOf(pages[0], QStringLiteral("Дата ")), 1) << pages[0].join(u'\n').toStdString();
        // Any June date at the start of a line would be a row. The title block has dates too, but
        // its lines begin with words.
        EXPECT_TRUE(pages[0].filter(QRegularExpression(QStringLiteral("^\\d\\d\\.06\\.2025 "))).isEmpty());
    }
}

TEST_F(ViewerChromEventLists, CaptionsAndTitlesOfEveryLanguage)
{
    storeEvents(1);
    // The expected texts are not all translated: under English the diagnostics list keeps
    // "Событие" and "Объект / Причина", and the intervention list keeps its Russian title above
    // English captions.
    const struct {
        const char *form;
        UiLanguage language;
        QStringList texts;
    } cases[] = {
        {"TQAv23",
         UiLanguage::Ukrainian,
         {"СПИСОК ДІАГНОСТИЧНИХ ПОВІДОМЛЕНЬ КОНТРОЛЕРА ХРОМАТОГРАФА Hemlar", "Адреса 6", "за період  з",
          "Складений програмою Quelmar", "Дата   Час", "Повiдомлення", "Подія", "Об'єкт / Причина", "Поточне",
          "параметру", "Одиниця", "вимир."}},
        {"TQAv23",
         UiLanguage::English,
         {"LIST OF DIAGNOSTIC MESSAGES OF CHROMATOGRAPH CONTROLLER Hemlar", "Address 6", "За период  с",
          "Составлен программой Quelmar", "Date   Time", "Message", "Событие", "Объект / Причина", "Текущее", "уставки",
          "Единица"}},
        {"TQVm23",
         UiLanguage::Ukrainian,
         {"СПИСОК ПОВIДОМЛЕНЬ ПРО ВТРУЧАННЯ В РОБОТУ КОНТРОЛЕРА ХРОМАТОГРАФА Hemlar", "Адреса 6", "Дата        Час",
          "Старе знач.", "Нове знач.", "Од. вимір.", "Оператор"}},
        {"TQVm23",
         UiLanguage::English,
         {"ПЕРЕЧЕНЬ  СООБЩЕНИЙ О ВМЕШАТЕЛЬСТВАХ", "Адрес 6", "Date        Time", "Parameter", "Old  value",
          "New  value", "Unit meas.", "Operator"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(int(c.language)));
        ViewerState state = listState(c.form[3] == 'A' ? 'A' : 'U', c.language);
        // The lines are joined, so a text is found wherever it stands on the first page. If there
        // is no page, the string is empty and each text fails.
        const QString page = print(c.form, state).value(0).join(u'\n');
        for (const QString &text : c.texts)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
    }
}

// What a header form does as it prints: it composes the pipe line of the bodies.
class PipeLineHeader {
  public:
    // The state is kept by reference and must outlive the form's printing; the line is copied into
    // the callback.
    PipeLineHeader(ViewerState &state, const QString &line) : form(QStringLiteral("Header"))
    {
        form.add(report::BandKind::Title, QStringLiteral("Title"), 10)
            .add(forms::label(QStringLiteral("Text"), 0, 0, 0, report::Align::Left, forms::fontOf(forms::kArial, 10)))
            .text = QStringLiteral("header");
        // Runs during the layout, after the list's fill and its form's construction. The line
        // therefore reaches the state only while the job is printing.
        form.band(QStringLiteral("Title")).beforePrint = [&state, line](report::Band &) {
            state.reports.ReportPipeLine = line;
            return true;
        };
    }
    report::Form form;
};

TEST_F(ViewerChromEventLists, ThePageHeaderPrintsOnlyAPipeLineOfItsOwnJob)
{
    storeEvents(80);
    ViewerState state = listState('A');
    // Left in the state before the job starts, as by an earlier report. The page header must come
    // out as "стр. 1" without it.
    state.reports.ReportPipeLine = QStringLiteral("Отчет по другой нитке");
    const QList<QStringList> alone = print("TQAv23", state);
    EXPECT_EQ(alone.value(0).value(0), QStringLiteral("стр. 1")) << "the line a report before left";

    PipeLineHeader header(state, QStringLiteral("Диагностика контр. N6"));
    const QList<QStringList> withHeader = print("TQAv23", state, {&header.form});
    // Below the header on page 1 no page header prints; it heads the next page.
    ASSERT_GE(withHeader.size(), 2);
    // The header form takes the top of page 1 and the list goes on below it, so the list's second
    // sheet is page 2 of the job and the first to show the composed line.
    EXPECT_EQ(withHeader[1].value(0), QStringLiteral("Диагностика контр. N6 стр. 2"))
        << withHeader[1].join(u'\n').toStdString();
}

} // namespace
} // namespace qm::viewer::test

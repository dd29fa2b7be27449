// The event lists over StrAv and StrVm: the heading row in the title on the first
// page and in the heading band on every later page, the page header from page 2
// (on every page of the interventions, above the title), values verbatim, the
// texts of the three languages and the first page of an empty table.
#include "viewer/forms/eventlistforms.h"
#include "viewer/forms/tests/listformsupport.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Start of the page header line, which continues with the page number. Finding it on a page is how
// the tests tell that the header was printed there.
const QString kPipeLine = QStringLiteral("ГРС Северная нитка 1");

// Makes rows one minute apart, numbered from 1: row 1 is at 09:01 and row 130 at 11:10. All stay
// on the same day, which the row count in the long list test relies on because it looks for that
// date.
QList<QVariantMap> messages(int count)
{
    QList<QVariantMap> rows;
    const QDateTime start(QDate(2024, 6, 10), QTime(9, 0));
    for (int i = 1; i <= count; ++i)
        rows.append({{"Dat", start.addSecs(60 * i)},
                     {"Stroka", QStringLiteral("Сообщение %1").arg(i)},
                     {"Stroka1", QStringLiteral("12.5")}});
    return rows;
}

// Counts the lines that contain the text, not its occurrences: two on one line count once.
qsizetype countOf(const QStringList &lines, const QString &text)
{
    return lines.filter(text).size();
}

class EventListFormTest : public ListFormTest {};

TEST_F(EventListFormTest, OnePageListHasItsHeadingsOnceInTheTitle)
{
    tables::Table table = workTable('s', messages(3));
    EventListForm form(eventList("TQAv"), state);
    // The this-> is needed: the variable being declared already hides the method of the same name
    // in its own initializer.
    const QList<QStringList> pages = this->pages(form, table);
    ASSERT_EQ(pages.size(), 1);
    const QStringList &lines = pages.front();
    // value() gives an empty string past the end, so a page that is too short fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(lines.value(0), QStringLiteral("ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ"));
    EXPECT_EQ(lines.value(1), QStringLiteral("Дата     Время Сообщение Объем, м3"));
    EXPECT_EQ(lines.value(2), QStringLiteral("10.06.2024 09:01:00 Сообщение 1 12.5"));
    // Guards against the headings being printed twice, once with the title and once more by the
    // heading band.
    EXPECT_EQ(countOf(lines, QStringLiteral("Дата     Время")), 1);
    EXPECT_FALSE(mentions(lines, kPipeLine)) << "no page header on the first page";
    EXPECT_EQ(lines.last(), QStringLiteral("стр. 1")) << "the page footer of the last page";
}

TEST_F(EventListFormTest, LongListsRepeatThePageHeaderAndHeadingsFromPageTwo)
{
    const struct {
        const char *form;
        QString headings;
    } cases[] = {
        {"TQAv", QStringLiteral("Дата     Время Сообщение Объем, м3")},
        {"TQBezop", QStringLiteral("Дата     Время Сообщение Имя")},
    };
    // 130 rows are enough to fill three pages, which gives a first, a middle and a last page to
    // compare. Both forms read the same table.
    tables::Table table = workTable('s', messages(130));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        EventListForm form(eventList(c.form), state);
        const QList<QStringList> pages = this->pages(form, table);
        // Fatal, since the loops below index pages 0 to 2.
        ASSERT_EQ(pages.size(), 3);
        EXPECT_FALSE(mentions(pages[0], kPipeLine));
        // The headings are the second line on every page, but below different things: the title on
        // the first page, the page header on the later ones.
        EXPECT_EQ(pages[0].value(1), c.headings);
        for (int page = 1; page < 3; ++page) {
            // The page index starts at 0 and the printed number at 1, so pages[1] must begin with
            // the pipe line and "стр. 2".
            EXPECT_EQ(pages[page].value(0), kPipeLine + QStringLiteral(" стр. %1").arg(page + 1));
            EXPECT_EQ(pages[page].value(1), c.headings);
            EXPECT_FALSE(mentions(pages[page], QStringLiteral("ДИАГНОСТИЧЕСКИЕ")));
        }
        // Adding up the rows of all pages shows that none is lost or repeated at a page break.
        qsizetype rows = 0;
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(countOf(pages[page], QStringLiteral("Дата     Время")), 1);
            EXPECT_EQ(pages[page].last(), QStringLiteral("стр. %1").arg(page + 1)) << "the page footer";
            // The pattern is anchored to the start of the line, so headings, page headers and
            // footers are not counted as rows.
            rows += pages[page].filter(QRegularExpression(QStringLiteral("^10\\.06\\.2024 "))).size();
        }
        EXPECT_EQ(rows, 130);
        // A second run starts with its flags clear: the same pages again.
        EXPECT_EQ(this->pages(form, table), pages);
    }
}

TEST_F(EventListFormTest, InterventionsPrintThePageHeaderAboveTheTitleAndValuesAsTheyStand)
{
    // The values are strings with more digits than a usual number format keeps. They must come out
    // character for character, with no rounding and no exponent.
    tables::Table table = workTable('u', {{{"Dat", QDateTime(QDate(2024, 6, 10), QTime(9, 30, 5))},
                                           {"stroka1", QStringLiteral("Плотность")},
                                           {"stroka2", QStringLiteral("0.000012345678")},
                                           {"stroka3", QStringLiteral("1234567890123.5")}}});
    EventListForm form(eventList("TQVm"), state);
    const QList<QStringList> alone = pages(form, table);
    ASSERT_EQ(alone.size(), 1);
    // The first four lines are compared as one list, which fixes their order: page header, title,
    // headings, row.
    EXPECT_EQ(alone[0].mid(0, 4),
              (QStringList{kPipeLine + QStringLiteral(" стр. 1"), QStringLiteral("ВМЕШАТЕЛЬСТВА В РАБОТУ ВЫЧИСЛИТЕЛЯ"),
                           QStringLiteral("Дата        Время Параметр Старое значение Новое значение"),
                           QStringLiteral("10.06.2024 09:30:05 Плотность 0.000012345678 "
                                          "1234567890123.5")}));

    // Below a header form on the same page the title follows it: the page header
    // heads a page, never the middle of one.
    TitleOnlyForm header(QStringLiteral("ШАПКА ОТЧЕТА"));
    // Both forms go into one layout, with the title form first, so the list starts below the top
    // of page 1. The title must then follow directly, with no pipe line between them.
    const report::Document document = layOut({&header.form, &form.form()});
    ASSERT_EQ(document.pages.size(), 1u);
    const QStringList lines = document.pages[0].lines();
    EXPECT_EQ(lines.mid(0, 2),
              (QStringList{QStringLiteral("ШАПКА ОТЧЕТА"), QStringLiteral("ВМЕШАТЕЛЬСТВА В РАБОТУ ВЫЧИСЛИТЕЛЯ")}));
}

TEST_F(EventListFormTest, TitlesAndHeadingsByLanguage)
{
    // The texts keep their inner and outer spaces, as in " Message ", because the comparison below
    // is with whole strings.
    const struct {
        UiLanguage language;
        const char *form;
        QStringList texts;
    } cases[] = {
        {UiLanguage::English, "TQAv", {"DIAGNOSTIC MESSAGES", "Date     Time", " Message ", "Объем, м3"}},
        {UiLanguage::English, "TQBezop", {"SECURITY ARCHIVE", " Message ", "Name"}},
        {UiLanguage::English,
         "TQVm",
         {"INTERVENSION TO CALCULATOR'S WORK", "Date        Time", "Parameter", "Old  value", "New  value"}},
        {UiLanguage::Ukrainian, "TQAv", {"ДIАГНОСТИЧНI ПОВIДОМЛЕННЯ", "Дата     Час", "Повiдомлення"}},
        {UiLanguage::Ukrainian, "TQBezop", {"АРХIВ БЕЗПЕКИ", "Им'я"}},
        {UiLanguage::Ukrainian, "TQVm", {"ВТРУЧАННЯ В РОБОТУ ОБЧИСЛЮВАЧА", "Старе значення", "Нове значення"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Set before the form is built and laid out, so that both steps see the language of this
        // case.
        setLanguage(c.language);
        // No rows are passed, so whatever is found comes from the titles and headings. The
        // interventions need their own kind of table, 'u'; the other two lists share 's'.
        tables::Table table = workTable(qstrcmp(c.form, "TQVm") == 0 ? 'u' : 's');
        EventListForm form(eventList(c.form), state);
        form.form().rows = report::tableRows(table);
        const report::Document document = layOut({&form.form()});
        ASSERT_EQ(document.pages.size(), 1u) << "an empty table still prints its first page";
        // The this-> reaches the fixture method, which the new variable hides. contains() on the
        // list wants an equal element, so a text that is merely part of a longer one does not
        // count.
        const QStringList texts = this->texts(document.pages[0]);
        for (const QString &text : c.texts)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u'|').toStdString();
    }
}

} // namespace
} // namespace qm::viewer::test

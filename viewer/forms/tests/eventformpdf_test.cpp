// The event lists and the alarm situation and sign lists printed without a dialog
// into the print folder, in the three languages, and read back with pdftotext.
#include "viewer/forms/alarmsituationforms.h"
#include "viewer/forms/eventlistforms.h"
#include "viewer/forms/tests/listformsupport.h"

namespace qm::viewer::test {
namespace {

// Prints five lists, each in three languages, from four small work tables that SetUp fills with
// one row each. The single test walks a table of cases: it sets the language, builds the form that
// the case names, binds the matching table to it, prints and searches the pages for the expected
// texts. The alarm lists also draw on the totals in the shared state, so those are kept equal to
// the one row in their tables.
class EventFormPdf : public ListFormTest {
  protected:
    void SetUp() override
    {
        ListFormTest::SetUp();
        state.context.DpFlowmeter = false;
        state.context.MeterDigitsText = QStringLiteral("1");
        state.context.DataVersion = 45;
        // The totals repeat the single row of each alarm table: a sum of 90 corresponds to the
        // row's duration of 00:01:30, and the volumes are the same 0.5 and 1.25.
        state.dailyAlarms.totals = {.AlarmSitDurationSum = 90,
                                    .AlarmSitVolStdSum = 0.5,
                                    .AlarmSitVolWorkSum = 1.25,
                                    .AlarmSignVolStdSum = 0.5,
                                    .AlarmSignVolWorkSum = 1.25};
        const QDateTime at(QDate(2024, 6, 10), QTime(9, 30, 5));
        // This table serves both TQAv and TQBezop. The second prints Stroka1 under its name
        // column, hence an operator as the value.
        messages = workTable('s', {{{"Dat", at},
                                    {"Stroka", QStringLiteral("Нет связи с датчиком P")},
                                    {"Stroka1", QStringLiteral("Оператор 2")}}});
        interventions = workTable('u', {{{"Dat", at},
                                         {"stroka1", QStringLiteral("Плотность")},
                                         {"stroka2", QStringLiteral("0.6812")},
                                         {"stroka3", QStringLiteral("0.6935")}}});
        // The extra 500 ms make the fraction visible: the situation list is expected to show
        // 09:30:05.5, while the message list shows 09:30:05.
        situations = workTable('i', {{{"Dat", at.addMSecs(500)},
                                      {"AvSit", QStringLiteral("Р > Pmax")},
                                      {"Dlit", QStringLiteral("00:01:30")},
                                      {"Qsu", 0.5},
                                      {"Qru", 1.25},
                                      {"nSitAv", 1},
                                      {"nSit", 4},
                                      {"Zamor", QStringLiteral("Р = 2.500")}}});
        signs = workTable('z', {{{"nPrz", 1},
                                 {"AvPrz", QStringLiteral("Р > Pmax")},
                                 {"Dlit", QStringLiteral("00:01:30")},
                                 {"Qsu", 0.5},
                                 {"Qru", 1.25},
                                 {"nSit", 4}}});
    }

    // Optional because the tables can be made only in SetUp, after the base fixture is ready. The
    // test dereferences them without a check, so SetUp has to fill all four.
    std::optional<tables::Table> messages, interventions, situations, signs;
};

// One print: the form name also decides which class and which table are used, and each of the
// texts must turn up somewhere in the printed pages.
struct PrintCase {
    const char *form;
    UiLanguage language;
    QStringList texts;
};

TEST_F(EventFormPdf, EveryListInTheThreeLanguages)
{
    // Some texts are expected in Russian whatever the language, such as the volume heading of TQAv
    // and the totals caption of both alarm lists in English.
    const PrintCase cases[] = {
        {"TQAv", UiLanguage::Russian, {"ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ", "Сообщение", "10.06.2024 09:30:05", "стр. 1"}},
        {"TQAv", UiLanguage::Ukrainian, {"ДIАГНОСТИЧНI ПОВIДОМЛЕННЯ", "Дата Час", "Нет связи с датчиком P"}},
        {"TQAv", UiLanguage::English, {"DIAGNOSTIC MESSAGES", "Date Time", "Message", "Объем, м3"}},
        {"TQVm", UiLanguage::Russian, {"ВМЕШАТЕЛЬСТВА В РАБОТУ ВЫЧИСЛИТЕЛЯ", "Старое значение", "0.6812", "0.6935"}},
        {"TQVm", UiLanguage::Ukrainian, {"ВТРУЧАННЯ В РОБОТУ ОБЧИСЛЮВАЧА", "Нове значення", "ГРС Северная нитка 1"}},
        {"TQVm", UiLanguage::English, {"INTERVENSION TO CALCULATOR'S WORK", "Old value", "Parameter"}},
        {"TQBezop", UiLanguage::Russian, {"АРХИВ БЕЗОПАСНОСТИ", "Имя", "Оператор 2"}},
        {"TQBezop", UiLanguage::Ukrainian, {"АРХIВ БЕЗПЕКИ", "Им'я"}},
        {"TQBezop", UiLanguage::English, {"SECURITY ARCHIVE", "Name"}},
        {"TQAvSit",
         UiLanguage::Russian,
         {"АВАРИЙНЫЕ СИТУАЦИИ", "09:30:05.5", "1.2500", "0.5000", "Итого :", "00:01:30"}},
        {"TQAvSit", UiLanguage::Ukrainian, {"АВАРІЙНI СИТУАЦII", "Аварійні признаки", "Кільк."}},
        {"TQAvSit", UiLanguage::English, {"ALARM SITUATIONS", "Alarm specifier", "Volume(w.c.)", "Итого :"}},
        {"TQAvPr", UiLanguage::Russian, {"АВАРИЙНЫЕ ПРИЗНАКИ", "Основной признак", "аварийной ситуации", "1.2500"}},
        {"TQAvPr", UiLanguage::Ukrainian, {"АВАРІЙНI ПРИЗНАКИ", "Тривалiсть", "гг:хв:сс"}},
        {"TQAvPr", UiLanguage::English, {"ALARMES FLAGS", "Main flag", "of occurrence", "Итого :"}},
    };
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " in language " << int(c.language));
        // The language is set before the form is built, so the form meets it both in its
        // constructor and when printing.
        setLanguage(c.language);
        std::unique_ptr<ListForm> form;
        // Points at a fixture table and owns nothing. The messages are the default, which leaves
        // TQAv and TQBezop without a branch of their own.
        tables::Table *rows = &*messages;
        // The names are C strings, so == would compare addresses and not the text. The two alarm
        // lists share one form class and differ by their kind; the other names go through
        // eventList.
        if (qstrcmp(c.form, "TQAvSit") == 0 || qstrcmp(c.form, "TQAvPr") == 0) {
            const bool sit = qstrcmp(c.form, "TQAvSit") == 0;
            form = std::make_unique<AlarmSituationForm>(sit ? AlarmListKind::Situations : AlarmListKind::Signs, state);
            rows = sit ? &*situations : &*signs;
        } else {
            form = std::make_unique<EventListForm>(eventList(c.form), state);
            if (qstrcmp(c.form, "TQVm") == 0)
                rows = &*interventions;
        }
        // The rows are bound after the branches, when both the form and its table are settled.
        // Without them the form would have no data to print.
        form->form().rows = report::tableRows(*rows);
        const PrintedPdf pdf = printDirect({&form->form()});
        // A fatal check, because the failure message below reads pages[0]. It leaves the whole
        // test, so the cases after a failing one are not run.
        ASSERT_EQ(pdf.pages.size(), 1);
        // Strictly narrower than high, so a square page fails too. value(0) yields a default size
        // instead of reading out of range when no size was found.
        EXPECT_LT(pdf.sizes.value(0).width(), pdf.sizes.value(0).height()) << "portrait";
        // These checks are not fatal: one run reports every missing text of a case, together with
        // the page as it was read.
        for (const QString &text : c.texts)
            EXPECT_TRUE(printedAnywhere(pdf.pages, text)) << text.toStdString() << " in\n"
                                                          << pdf.pages[0].join(u'\n').toStdString();
    }
}

} // namespace
} // namespace qm::viewer::test

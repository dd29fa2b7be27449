/*
 * Prints three event reports from constant tables, where each descriptor joins a column layout, a
 * title and headings in three languages. EventListForm hands the layout to ListForm and overrides
 * the two hooks that supply words, choosing them by the language in state_ when they are called.
 * Headings find their columns by name, so the two tables of a list must spell those names alike.
 */
#include "viewer/forms/eventlistforms.h"

namespace qm::viewer {

namespace {

using report::Align;

// The blanks inside the date headings and around " Message " belong to the texts.
constexpr ThreeLanguageText kDateTime{u"Дата     Время", u"Дата     Час", u"Date     Time"};
constexpr ThreeLanguageText kWideDateTime{u"Дата        Время", u"Дата        Час", u"Date        Time"};
constexpr ThreeLanguageText kMessage{u"Сообщение", u"Повiдомлення", u" Message "};

// Each column starts where the one before it ends: 0 + 38 = 38, 38 + 107 = 145, and 145 + 35 =
// 180. The columns of the other two lists also end at 180.
constexpr ListColumn kAlarmColumns[] = {
    {"Dat", 0, 38, Align::Centre, "Dat"},
    {"Stroka", 38, 107, Align::Left, "Stroka"},
    {"Stroka1", 145, 35, Align::Right, "Stroka1"},
};
constexpr EventListHeading kAlarmHeadings[] = {
    {"Dat", kDateTime},
    {"Stroka", kMessage},
    {"Stroka1", {}, true},
};

// Old and new values print as the texts stand, whatever their digits.
constexpr ListColumn kInterventionColumns[] = {
    {"Dat", 0, 38, Align::Centre, "Dat"},
    {"stroka1", 38, 62, Align::Left, "stroka1"},
    {"stroka2", 100, 40, Align::Right, "stroka2"},
    {"stroka3", 140, 40, Align::Right, "stroka3"},
};
constexpr EventListHeading kInterventionHeadings[] = {
    {"Dat", kWideDateTime},
    {"stroka1", {u"Параметр", u"Параметр", u"Parameter"}},
    {"stroka2", {u"Старое значение", u"Старе значення", u"Old  value"}},
    {"stroka3", {u"Новое значение", u"Нове значення", u"New  value"}},
};

constexpr ListColumn kSecurityColumns[] = {
    {"Dat", 0, 38, Align::Centre, "Dat"},
    {"Stroka", 38, 102, Align::Left, "Stroka"},
    {"Stroka1", 140, 40, Align::Left, "Stroka1"},
};
constexpr EventListHeading kSecurityHeadings[] = {
    {"Dat", kDateTime},
    {"Stroka", kMessage},
    {"Stroka1", {u"Имя", u"Им'я", u"Name"}},
};

// The single heading line matches printHeadings, which passes one text per column.
constexpr ListLayout eventLayout(const char *name, std::span<const ListColumn> columns, ListPageHeader pageHeader)
{
    return {.name = name, .columns = columns, .pageHeader = pageHeader, .headingLines = 1};
}

// The spans point at the arrays above and a form keeps a reference to its entry; both have static
// storage, so neither needs an owner.
const EventListDescriptor kEventLists[] = {
    {eventLayout("TQAv", kAlarmColumns, ListPageHeader::FromSecondPage),
     {u"ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ", u"ДIАГНОСТИЧНI ПОВIДОМЛЕННЯ", u"DIAGNOSTIC MESSAGES"},
     kAlarmHeadings},
    {eventLayout("TQVm", kInterventionColumns, ListPageHeader::EveryPage),
     {u"ВМЕШАТЕЛЬСТВА В РАБОТУ ВЫЧИСЛИТЕЛЯ", u"ВТРУЧАННЯ В РОБОТУ ОБЧИСЛЮВАЧА", u"INTERVENSION TO CALCULATOR'S WORK"},
     kInterventionHeadings},
    {eventLayout("TQBezop", kSecurityColumns, ListPageHeader::FromSecondPage),
     {u"АРХИВ БЕЗОПАСНОСТИ", u"АРХIВ БЕЗПЕКИ", u"SECURITY ARCHIVE"},
     kSecurityHeadings},
};

} // namespace

std::span<const EventListDescriptor> eventLists()
{
    return kEventLists;
}

const EventListDescriptor &eventList(const char *name)
{
    return listNamed(eventLists(), name);
}

EventListForm::EventListForm(const EventListDescriptor &descriptor, ViewerState &state, QWidget *owner)
    : ListForm(descriptor.layout, state, owner), descriptor_(descriptor)
{
}

QString EventListForm::titleText()
{
    return inLanguage(descriptor_.title, state_.Language);
}

void EventListForm::printHeadings()
{
    // A heading with the quantity flag ignores its own text, which is empty in kAlarmHeadings, and
    // puts the unit after the pipe's quantity word.
    for (const EventListHeading &heading : descriptor_.headings)
        setHeading(heading.column, {heading.quantity ? state_.context.QuantityWord + QStringLiteral(", м3")
                                                     : inLanguage(heading.text, state_.Language)});
}

} // namespace qm::viewer

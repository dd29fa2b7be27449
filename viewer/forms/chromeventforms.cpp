/*
 * Describes two chromatograph event lists as constant tables and prints either of them through one
 * ListForm subclass. The base form takes the layout from the list's descriptor, and the overrides
 * supply the title lines and column headings in the state's current language. The start of a page
 * stamps the moment that titleLines prints, so the stamp has to come before the title lines are
 * made.
 */
#include "viewer/forms/chromeventforms.h"

#include "platform/format/regional.h"

namespace qm::viewer {

namespace {

using report::Align;

constexpr qreal kPoints = 8;

// Styles by position: titleLines returns its five strings in this same order, so a line added or
// moved in one needs the same change in the other.
constexpr ListTitleLine kTitleBlock[] = {
    {.points = 10, .bold = true, .align = Align::Centre}, // the organisation
    {.points = 10, .bold = true, .align = Align::Centre}, // the title
    {},                                                   // the address and the name
    {},                                                   // the period
    {},                                                   // the compiler and the moment
};

// Each column starts where the one before it ends, up to 170 + 20 = 190. With side margins of 10
// and 10 that makes 210, the width of upright A4. The group Message spans Stroka and Stroka1.
constexpr ListColumn kDiagnosticColumns[] = {
    {"Dat", 0, 30, Align::Centre, "Dat", nullptr},          {"Stroka", 30, 52, Align::Left, "Stroka", "Message"},
    {"Stroka1", 82, 44, Align::Left, "Stroka1", "Message"}, {"TekZnach", 126, 22, Align::Right, "TekZnach"},
    {"ZnachUst", 148, 22, Align::Right, "ZnachUst"},        {"EdIzm", 170, 20, Align::Left, "EdIzm"},
};
// Each heading finds its column by name. The longest has three lines, which is the headingLines
// value this list gives to chromLayout.
constexpr ChromEventHeading kDiagnosticHeadings[] = {
    {"Dat", {{{nullptr, {u"Дата   Время", u"Дата   Час", u"Date   Time"}}}}},
    {"Stroka", {{{&LangTexts::TxtEvent}}}},
    {"Stroka1", {{{&LangTexts::TxtObjectCause}}}},
    {"TekZnach", {{{&LangTexts::TxtCurrent}, {&LangTexts::TxtValue}, {&LangTexts::TxtOfParameter}}}},
    {"ZnachUst", {{{&LangTexts::TxtValue}, {&LangTexts::TxtOfSetpoint}}}},
    {"EdIzm", {{{&LangTexts::TxtUnit}, {&LangTexts::TxtOfMeasure}}}},
};

// These columns end at 180, and the right margin of 20 given to chromLayout brings the sum to 210
// again.
constexpr ListColumn kInterventionColumns[] = {
    {"Dat", 0, 34, Align::Centre, "Dat"},      {"Stroka1", 34, 56, Align::Left, "Stroka1"},
    {"Star", 90, 24, Align::Left, "Star"},     {"Nov", 114, 24, Align::Left, "Nov"},
    {"EdIzm", 138, 24, Align::Right, "EdIzm"}, {"Polz", 162, 18, Align::Right, "Polz"},
};
constexpr ChromEventHeading kInterventionHeadings[] = {
    {"Dat", {{{nullptr, {u"Дата        Время", u"Дата        Час", u"Date        Time"}}}}},
    {"Stroka1", {{{nullptr, {u"Параметр", u"Параметр", u"Parameter"}}}}},
    {"Star", {{{nullptr, {u"Старое знач.", u"Старе знач.", u"Old  value"}}}}},
    {"Nov", {{{nullptr, {u"Новое знач.", u"Нове знач.", u"New  value"}}}}},
    {"EdIzm", {{{nullptr, {u"Ед. изм.", u"Од. вимір.", u"Unit meas."}}}}},
    {"Polz", {{{nullptr, {u"Оператор", u"Оператор", u"Operator"}}}}},
};

constexpr ListLayout chromLayout(const char *name, std::span<const ListColumn> columns, qreal rightMargin,
                                 int headingLines)
{
    return {.name = name,
            .columns = columns,
            .headings = ListHeadings::RepeatFromSecondPage,
            .pageHeader = ListPageHeader::EveryPage,
            .pipeLineOfJob = true,
            .titleBlock = kTitleBlock,
            .margins = {10, 10, rightMargin, 10},
            .detailPoints = kPoints,
            .headingPoints = kPoints,
            .headingLines = headingLines};
}

// The second list names no group, so its pointer stays null and printHeadings leaves the group
// caption out.
const ChromEventListDescriptor kChromEventLists[] = {
    {chromLayout("TQAv23", kDiagnosticColumns, 10, 3),
     {u"СПИСОК ДИАГНОСТИЧЕСКИХ СООБЩЕНИЙ КОНТРОЛЛЕРА ХРОМАТОГРАФА Hemlar",
      u"СПИСОК ДІАГНОСТИЧНИХ ПОВІДОМЛЕНЬ КОНТРОЛЕРА ХРОМАТОГРАФА Hemlar",
      u"LIST OF DIAGNOSTIC MESSAGES OF CHROMATOGRAPH CONTROLLER Hemlar"},
     {u"Адрес", u"Адреса", u"Address"},
     kDiagnosticHeadings,
     "Message",
     {u"Сообщение", u"Повiдомлення", u"Message"}},
    {chromLayout("TQVm23", kInterventionColumns, 20, 1),
     {u"ПЕРЕЧЕНЬ  СООБЩЕНИЙ О ВМЕШАТЕЛЬСТВАХ В РАБОТУ КОНТРОЛЛЕРА ХРОМАТОГРАФА  Hemlar ",
      u"СПИСОК ПОВIДОМЛЕНЬ ПРО ВТРУЧАННЯ В РОБОТУ КОНТРОЛЕРА ХРОМАТОГРАФА Hemlar ",
      u"ПЕРЕЧЕНЬ  СООБЩЕНИЙ О ВМЕШАТЕЛЬСТВАХ В РАБОТУ КОНТРОЛЛЕРА ХРОМАТОГРАФА  Hemlar "},
     {u"Адрес", u"Адреса", u"Адрес"},
     kInterventionHeadings},
};

} // namespace

std::span<const ChromEventListDescriptor> chromEventLists()
{
    return kChromEventLists;
}

const ChromEventListDescriptor &chromEventList(const char *name)
{
    return listNamed(chromEventLists(), name);
}

QString quotedComputerName(const QString &name)
{
    // Cut first and quoted afterwards, so the result has at most 19 characters; an empty name
    // gives just the two quotes.
    return u'"' + name.left(17) + u'"';
}

// Keeps a reference to the descriptor, which must outlive the form; the entries of
// kChromEventLists do, being static. A caller's own clock replaces the current time in the title.
ChromEventListForm::ChromEventListForm(const ChromEventListDescriptor &descriptor, ViewerState &state, QWidget *owner,
                                       Clock clock)
    : ListForm(descriptor.layout, state, owner), descriptor_(descriptor), clock_(std::move(clock))
{
    // The title prints on the first page only, so it shows when that page started.
    form_.onPageStart = [this](report::Form &, int) { compiledAt_ = clock_(); };
}

QString ChromEventListForm::titleText()
{
    return inLanguage(descriptor_.title, state_.Language);
}

QStringList ChromEventListForm::titleLines()
{
    const UiLanguage language = state_.Language;
    const LangTexts &texts = state_.texts;
    // The number drops the id's ten thousands and above, then its last digit: 31052 gives 1052,
    // then 105.
    const QString address = inLanguage(descriptor_.addressCaption, language) + u' ' +
                            QString::number(state_.pipe.CurPipeId % 10000 / 10) + u' ' +
                            quotedComputerName(state_.context.CurComputerName);
    const QString period = texts.TxtForPeriodFrom + u' ' + format::dateTimeText(state_.view.PeriodStart) +
                           QStringLiteral(" по ") + format::dateTimeText(state_.view.PeriodEnd);
    return {state_.settings.FirmName, titleText(), address, period,
            texts.TxtCompiledBy + u' ' + format::dateTimeText(compiledAt_)};
}

void ChromEventListForm::printHeadings()
{
    if (descriptor_.group)
        setGroupCaption(descriptor_.group, inLanguage(descriptor_.groupCaption, state_.Language));
    for (const ChromEventHeading &heading : descriptor_.headings) {
        QStringList lines;
        for (const ChromCaptionLine &line : heading.lines) {
            // A shared text is named by a pointer to a LangTexts member and looked up only here,
            // so it follows the texts the state holds at printing.
            const QString text = line.shared ? state_.texts.*line.shared : inLanguage(line.own, state_.Language);
            // Stroka has one filled entry and so gets one line, while TekZnach gets three. An
            // empty text in the middle would drop the lines after it as well.
            if (text.isEmpty())
                break;
            lines.append(text);
        }
        setHeading(heading.column, lines);
    }
}

} // namespace qm::viewer

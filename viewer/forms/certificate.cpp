/*
 * Builds the fixed texts of the gas certificate for a dialog and a print, so that both draw on one
 * set of wordings and units. Nothing is kept between calls: each function derives its result from
 * the ViewerState it is given, chiefly its language, unit codes and period. Medium chooses between
 * the two wordings where the line breaks or words differ. Heading lists are indexed like kFields,
 * and that shared index is what ties a heading to its data column.
 */
#include "viewer/forms/certificate.h"

#include "platform/format/regional.h"

#include <cmath>

namespace qm::viewer::certificate {

namespace {

// A heading line: the same in both languages when `ukrainian` is null.
struct Line {
    const char16_t *russian;
    const char16_t *ukrainian = nullptr;
};

// Falls back to the Russian text when no Ukrainian one is given, so words spelled alike, such as
// "Метан", are written once.
QString textOf(const Line &line, UiLanguage language)
{
    return inLanguage(TwoLanguageText{line.russian, line.ukrainian ? line.ukrainian : line.russian}, language);
}

QStringList linesOf(std::initializer_list<Line> lines, UiLanguage language)
{
    QStringList texts;
    for (const Line &line : lines)
        texts.append(textOf(line, language));
    return texts;
}

} // namespace

// Takes the position in kFields, not the number in the field name: 10 and 11 are PV21 and PV22, 15
// to 18 are PV23 to PV26. There is no upper limit, so the caller must stay below kColumnCount.
bool isEntered(int column)
{
    return column == 10 || column == 11 || column >= 15;
}

QString heatUnit(const ViewerState &state)
{
    // Only code 1 selects kilocalories; every other value, an unset 0 included, gives megajoules.
    // compositionUnit treats its code the same way, with molar fractions as the fallback.
    return state.context.ChromHeatUnit == 1 ? QStringLiteral("ккал/м3") : QStringLiteral("МДж/м3");
}

QString compositionUnit(const ViewerState &state)
{
    return state.context.ChromConcUnit == 1 ? state.texts.TxtFractionVolume : state.texts.TxtFractionMolar;
}

// Fills one list of lines per column. The indices must follow kFields, so moving or adding a
// column there means changing this function, isEntered and kVolumeColumn as well.
Headings headingsOf(const ViewerState &state, Medium medium)
{
    const UiLanguage l = state.Language;
    const bool print = medium == Medium::Print;
    const QString heat = heatUnit(state);
    Headings h;
    // The print stacks the word one letter per line, which lets the day column be narrow; the
    // dialog keeps it whole.
    h.columns[0] = print ? QStringList{QStringLiteral("Д"), QStringLiteral("е"), QStringLiteral("н"), QStringLiteral("ь")}
                         : QStringList{QStringLiteral("День")};
    h.columns[1] = linesOf({{u"Метан"}}, l);
    h.columns[2] = linesOf({{u"Этан", u"Етан"}}, l);
    h.columns[3] = linesOf({{u"Пропан"}}, l);
    h.columns[4] = linesOf({{u"ізо"}, {u"бутан"}}, l);
    h.columns[5] = linesOf({{u"н"}, {u"бутан"}}, l);
    h.columns[6] = linesOf({{u"Пентаны", u"Пентани"}}, l);
    h.columns[7] = print ? linesOf({{u"Гексаны", u"Гексани"}, {u"и выше", u"та вище"}}, l)
                         : linesOf({{u"Гексаны", u"Гексани"}, {u"и высшие", u"та вищі"}}, l);
    h.columns[8] = linesOf({{u"Азот"}}, l);
    h.columns[9] = linesOf({{u"Диоксид", u"Діоксид"}, {u"углерода", u"вуглецю"}}, l);
    h.columns[10] = linesOf({{u"Кислор.", u"Кисень"}}, l);
    // The same heading takes five lines in print and six in the dialog, where "МПа" has a line of
    // its own, so the heading height has to allow for the longer form.
    h.columns[11] = print ? linesOf({{u"Точка "}, {u"росы", u"роси"}, {u"влаги", u"вологи"}, {u"Р=0,4 МПа"}, {u"°C"}}, l)
                          : linesOf({{u"Точка"}, {u"росы", u"роси"}, {u"влаги", u"вологи"}, {u"Р=0,4"}, {u"МПа"}, {u"°С"}}, l);
    h.columns[12] = linesOf({{u"Плотность,", u"Густина,"}, {u"кг/м3"}}, l);
    // The unit is appended after the translated lines because it depends on the controller's
    // setting and not on the language. Column 14 gets the same unit, so the two cannot disagree.
    h.columns[13] = linesOf({{u"Теплота"}, {u"сгорания", u"згоряння"}, {u"нижняя", u"нижча"}}, l) << heat;
    h.columns[14] = linesOf({{u"Число"}, {u"Воббе"}, {u"верхнее", u"вище"}}, l) << heat;
    h.columns[15] = linesOf({{u"Масса", u"Маса"}, {u"механическ.", u"механічних"}, {u"примесей", u"домішок"}, {u"г/м3"}}, l);
    h.columns[16] = print ? linesOf({{u"Массовая", u"Масова"}, {u"концентрац."}, {u"сероводор.", u"сірководню"}, {u"г/м3"}}, l)
                          : linesOf({{u"Массовая", u"Масова"}, {u"концентр."}, {u"сероводор.", u"сірководню"}, {u"г/м3"}}, l);
    h.columns[17] = print ? linesOf({{u"Массовая", u"Масова"}, {u"концентр."}, {u"меркаптан."}, {u"серы, г/м3", u"сірки, г/м3"}}, l)
                          : linesOf({{u"Массовая", u"Масова"}, {u"концентр."}, {u"меркапт."}, {u"серы,", u"сірки,"}, {u"г/м3"}}, l);
    h.columns[18] = linesOf({{u"Суточный", u"Добова"}, {u"расход", u"витрата"}}, l)
                    << state.texts.TxtGas << QStringLiteral("тис. м3");
    // The text ends in a comma and a space, ready for the unit word that follows.
    h.composition = textOf({u"Компонентный состав, ", u"Компонентний склад, "}, l) + compositionUnit(state);
    h.reference = QStringLiteral("При 20 \"С, 101,325 кПа");
    return h;
}

bool isBlank(const QVariant &value, double threshold)
{
    // Null is tested apart from the magnitude, so a null stays blank even with a threshold of 0,
    // where 0 < 0 is false. With a threshold of 0.05, 0.04 is blank while 0.05 and -8 are shown.
    return value.isNull() || std::fabs(value.toDouble()) < threshold;
}

// Only the title and the surname caption depend on the medium; the other captions are the same for
// dialog and print.
Captions captionsOf(const ViewerState &state, Medium medium)
{
    const UiLanguage l = state.Language;
    const bool print = medium == Medium::Print;
    Captions c;
    c.title = print ? textOf({u"СЕРТИФИКАТ ФИЗИКО-ХИМИЧЕСКИХ ПОКАЗАТЕЛЕЙ ПРИРОДНОГО ГАЗА",
                              u"СЕРТИФИКАТ ФІЗИКО-ХІМІЧНИХ ПОКАЗНИКІВ ПРИРОДНОГО ГАЗУ"},
                             l)
                    : textOf({u"СЕРТИФИКАТ ФИЗИКО-ХИМИЧЕСКИХ ПОКАЗАТЕЛЕЙ ПРИРОДНОГО ГАЗА",
                              u"СЕРТИФІКАТ ФІЗИКО-ХІМІЧНИХ ПОКАЗНИКІВ ПРИРОДНЬОГО ГАЗУ"},
                             l);
    c.sent = textOf({u"переданного", u"переданого"}, l);
    c.received = textOf({u"и принятого", u"та прийнятого"}, l);
    c.pipeline = textOf({u"газопровода", u"газопроводу"}, l);
    c.period = textOf({u"за период с", u"за період з"}, l);
    c.head1 = textOf({u"Руководитель", u"Керівник"}, l);
    c.unit1 = textOf({u"Подразделения предприятия, которому подчинена ХАЛ",
                      u"Підрозділу підприємства, якому підпорядкована ХАЛ"},
                     l);
    c.head2 = textOf({u"Руководитель ХАЛ", u"Керівник ХАЛ"}, l);
    c.unit2 = textOf({u"ХАЛ, где осущесвлялись анализы газа", u"ХАЛ, де здійснювались аналізи газу"}, l);
    c.surname = print ? textOf({u"фамилия", u"прізвище"}, l) : textOf({u"фамилия", u"Прізвище"}, l);
    c.signature = textOf({u"подпись", u"підпис"}, l);
    c.total = textOf({u"Суммарное значение за месяц, тис м3 :", u"Сумарне значення за місяць, тис м3 :"}, l);
    return c;
}

QString periodText(const ViewerState &state)
{
    const ViewPeriodState &view = state.view;
    // PeriodEnd is the first day after the period, so one day is taken off: a period from 1 March
    // to 1 April reads 1 March to 31 March. Either medium would do here, since the period caption
    // does not vary with it.
    return captionsOf(state, Medium::Dialog).period + u' ' + format::shortDateText(view.PeriodStart.date()) +
           QStringLiteral(" по ") + format::shortDateText(view.PeriodEnd.date().addDays(-1));
}

} // namespace qm::viewer::certificate

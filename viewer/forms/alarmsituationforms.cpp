/*
 * Prints the alarm list in two variants, by situation or by sign, from one form class whose kind
 * picks the column table, the title and the extra cells. The constructor passes a constant layout
 * to ListForm and builds the summary band without values; whatever depends on language, units or
 * flowmeter type is filled in from the shared ViewerState while printing. Row cells come from the
 * current row, but the totals are read ready-made from state_.dailyAlarms.totals and
 * state_.periodSums, so both must be up to date before the summary prints.
 */
#include "viewer/forms/alarmsituationforms.h"

#include "platform/format/formatfloat.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/formparts.h"

#include <cmath>

namespace qm::viewer {

namespace {

using report::Align;
using report::Band;
using report::Control;

struct TwoLineText {
    ThreeLanguageText first;
    ThreeLanguageText second;
};

// Gives one list entry per printed line. The calls are qualified because this function's own name
// hides the outer single-text one from ordinary name lookup.
QStringList inLanguage(const TwoLineText &text, UiLanguage language)
{
    return {qm::inLanguage(text.first, language), qm::inLanguage(text.second, language)};
}

constexpr ThreeLanguageText kSituationsTitle{u"АВАРИЙНЫЕ СИТУАЦИИ", u"АВАРІЙНI СИТУАЦII", u"ALARM SITUATIONS"};
constexpr ThreeLanguageText kSignsTitle{u"АВАРИЙНЫЕ ПРИЗНАКИ", u"АВАРІЙНI ПРИЗНАКИ", u"ALARMES FLAGS"};

constexpr ThreeLanguageText kFirstOccurrence{u"Время первого появления", u"Час першого появлення",
                                             u"Time of first occurrence"};
constexpr ThreeLanguageText kSituationBegin{u"Начало аварийной ситуац.", u"Початок аварійної ситуац.",
                                            u"Alarm situation begining"};
constexpr ThreeLanguageText kSituationSigns{u"Аварийные признаки", u"Аварійні признаки", u"Alarm specifier"};
constexpr ThreeLanguageText kSituationDuration{u"Длит. ав.сит.", u"Тривал. ав.сит.", u"Alarm sit.duration"};
constexpr ThreeLanguageText kFrozenValue{u"Заморож. значение", u"Заморож. значення", u"Frozen. value"};
constexpr ThreeLanguageText kOccurrences{u"Кол. появ.", u"Кільк. появ", u"Numb.of occur."};

constexpr TwoLineText kMainSign{{u"Основной признак", u"Основний признак", u"Main flag"},
                                {u"аварийной ситуации", u"аварiйноi сiтуацii", u"alarm situation"}};
constexpr TwoLineText kSignDuration{{u"Длительность", u"Тривалiсть", u"Duration"},
                                    {u"чч:мм:сс", u"гг:хв:сс", u"hh:mm:ss"}};
constexpr TwoLineText kSignOccurrences{{u"Количество", u"Кiлькiсть", u"Number"},
                                       {u"появлений", u"появ", u"of occurrence"}};

constexpr ThreeLanguageText kMainArchiveWork{u"Аварийный объем при р.у., помещенный в основную базу, ",
                                             u"Азаварійний об'єм при р.у., вiднесений до основноi бази, ",
                                             u"Volume at alarm situations at w.c., put into main base, "};
constexpr ThreeLanguageText kMainArchiveStd{u"Аварийный объем при с.у., помещенный в основную базу, ",
                                            u"Аварійний об'єм при с.у., вiднесений до основноi бази, ",
                                            u"Volume at alarm situations at s.c., put into main base, "};
// The design text, in every language.
const QString kTotalCaption = QStringLiteral("Итого :");

// The two numbers are left edge and width, and each column starts where the one before it ends (30
// + 52 = 82, 82 + 20 = 102), so widening one means shifting all that follow. The columns without a
// trailing field name, here Time, Qru and Qsu, get their text from printDetail.
constexpr ListColumn kSituationColumns[] = {
    {"Time", 0, 30, Align::Centre},          {"AvSit", 30, 52, Align::Left, "AvSit"},
    {"Dlit", 82, 20, Align::Centre, "Dlit"}, {"Qru", 102, 20, Align::Right},
    {"Qsu", 122, 20, Align::Right},          {"Zamor", 142, 24, Align::Left, "Zamor"},
    {"nSit", 166, 14, Align::Right, "nSit"},
};
constexpr ListColumn kSignColumns[] = {
    {"AvPrz", 0, 80, Align::Left, "AvPrz"}, {"Dlit", 80, 30, Align::Centre, "Dlit"}, {"Qru", 110, 30, Align::Right},
    {"Qsu", 140, 30, Align::Right},         {"nSit", 170, 20, Align::Right, "nSit"},
};

// Holds what the two lists have in common, so a change here reaches both. The designated
// initialisers have to stay in the order in which ListLayout declares its members.
constexpr ListLayout alarmLayout(const char *name, std::span<const ListColumn> columns, const char *groupField,
                                 qreal leftMargin)
{
    return {.name = name,
            .columns = columns,
            .headings = ListHeadings::AfterFirstGroup,
            .pageHeader = ListPageHeader::FromSecondPage,
            .pageFooter = false,
            .titleStartsPage = true,
            .groupField = groupField,
            .margins = {leftMargin, 10, 10, 10},
            .detailPoints = 8,
            .headingPoints = 8,
            .headingLines = 3};
}

// The left margins balance the different table widths: 20 + 180 + 10 here and 10 + 190 + 10 for
// the signs both come to 210.
constexpr ListLayout kSituationLayout = alarmLayout("TQAvSit", kSituationColumns, "nSitAv", 20);
constexpr ListLayout kSignLayout = alarmLayout("TQAvPr", kSignColumns, "nPrz", 10);

constexpr qreal kSummaryLine = 4.5;

// A volume cell: empty for a value below zero (none) or without a value.
QString volumeText(const QVariant &value, const QString &mask)
{
    // Null is tested first because a null QVariant converts to 0, which would otherwise print as a
    // measured zero. A real zero passes both tests and is printed.
    if (value.isNull() || value.toDouble() < 0)
        return {};
    return format::formatFloat(mask, value.toDouble());
}

} // namespace

QString situationTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    const QTime time = moment.time();
    // The suffix only tests for a non-zero millisecond part and does not read its digits: 500 ms
    // gives ".5", and so would 250 ms.
    return format::shortDateText(moment.date()) + u' ' + format::longTimeText(time) +
           (time.msec() != 0 ? QStringLiteral(".5") : QString());
}

// The base class is constructed before kind_ is set, so the layout has to be chosen from the
// parameter. addSummary reads kind_ and therefore runs in the body, after the member has its
// value.
AlarmSituationForm::AlarmSituationForm(AlarmListKind kind, ViewerState &state, QWidget *owner)
    : ListForm(kind == AlarmListKind::Situations ? kSituationLayout : kSignLayout, state, owner), kind_(kind)
{
    addSummary();
}

QString AlarmSituationForm::titleText()
{
    return qm::inLanguage(kind_ == AlarmListKind::Situations ? kSituationsTitle : kSignsTitle, state_.Language);
}

// Decides two things that must agree: whether the Zamor column appears and which heading stands
// over the time column. Data kinds 'd' and 'r' go without the column and read "first occurrence";
// the others show it and read "begining".
bool AlarmSituationForm::frozenShown() const
{
    const char kind = state_.view.CurDataKind;
    return kind != 'd' && kind != 'r';
}

void AlarmSituationForm::printHeadings()
{
    const UiLanguage language = state_.Language;
    const LangTexts &texts = state_.texts;
    const QString unit = state_.context.VolumeUnitText;
    const bool situations = kind_ == AlarmListKind::Situations;
    // Situations write the condition right after the word, signs beside it.
    const QString gap = situations ? QString() : QStringLiteral(" ");
    // Both volume columns exist in either list, so their headings are set before the split by
    // kind; the second heading line is the volume unit.
    setHeading("Qru", {texts.TxtVolumeCap + gap + texts.TxtWorkCond, unit});
    setHeading("Qsu", {texts.TxtVolumeCap + gap + texts.TxtStdCond, unit});
    // Working volume is left out for a DpFlowmeter. The same condition blanks the cell in
    // printDetail, hides the total in printSummary and rules out the MainWork line, so the four
    // places have to change together.
    showColumn("Qru", !state_.context.DpFlowmeter);
    if (situations) {
        setHeading("Time", {qm::inLanguage(frozenShown() ? kSituationBegin : kFirstOccurrence, language)});
        setHeading("AvSit", {qm::inLanguage(kSituationSigns, language)});
        setHeading("Dlit", {qm::inLanguage(kSituationDuration, language)});
        setHeading("Zamor", {qm::inLanguage(kFrozenValue, language)});
        setHeading("nSit", {qm::inLanguage(kOccurrences, language)});
        showColumn("Zamor", frozenShown());
    } else {
        setHeading("AvPrz", inLanguage(kMainSign, language));
        setHeading("Dlit", inLanguage(kSignDuration, language));
        setHeading("nSit", inLanguage(kSignOccurrences, language));
    }
}

// Replaces the text of the cells that need a mask or a time format; the columns bound to a field
// in the column table are not touched here.
void AlarmSituationForm::printDetail(Band &detail)
{
    const bool inM3 = state_.settings.ShowInM3;
    const bool dpFlowmeter = state_.context.DpFlowmeter;
    detail.control(QStringLiteral("Qsu")).text = volumeText(rowValue(QStringLiteral("Qsu")), standardVolumeMask(inM3));
    detail.control(QStringLiteral("Qru")).text =
        dpFlowmeter
            ? QString()
            : volumeText(rowValue(QStringLiteral("Qru")), workingVolumeMask(inM3, state_.context.MeterDigitsText));
    // Only the situation table has a Time column, so the control must not be looked up for the
    // signs.
    if (kind_ == AlarmListKind::Situations)
        detail.control(QStringLiteral("Time")).text = situationTime(rowValue(QStringLiteral("Dat")).toDateTime());
}

// Creates the controls once, with positions but mostly without text; printSummary fills them
// later. The names built here ("Total" plus column, "MainWork", "MainWorkValue" and so on) are the
// keys by which the printing methods find them, so both sides must match.
void AlarmSituationForm::addSummary()
{
    const report::FontSpec font = detailFont();
    const bool situations = kind_ == AlarmListKind::Situations;
    // Situations need two more lines than signs, for the main archive volumes: 3 * 4.5 + 1.5 = 15
    // high against 4.5 + 1.5 = 6.
    Band &band = summary((situations ? 3 : 1) * kSummaryLine + 1.5);
    band.add(forms::rule(Control::Kind::HLine, QStringLiteral("TotalRule"), 0, 0.5, bandWidth()));
    Control caption = forms::label(QStringLiteral("TotalCaption"), 0.5, 1, 30, Align::Left, font);
    caption.text = kTotalCaption;
    band.add(caption);
    // These three names occur in both column tables. Taking position and alignment from the column
    // keeps each total under its figures: Qsu at 122 with width 20 gives a label at 122.5 with
    // width 19.
    for (const char *name : {"Dlit", "Qru", "Qsu"}) {
        const ListColumn &under = column(name);
        band.add(forms::label(QStringLiteral("Total") + QLatin1String(name), under.left + 0.5, 1, under.width - 1,
                              under.align, font));
    }
    if (situations) {
        const ListColumn &value = column("Qsu");
        // The line number sets the height below the totals: MainWork at 1 + 4.5 = 5.5 and MainStd
        // at 1 + 9 = 10. The text may run up to the Qsu column, where the value stands.
        for (const auto &[name, line] : {std::pair{"MainWork", 1}, std::pair{"MainStd", 2}}) {
            const qreal top = 1 + line * kSummaryLine;
            band.add(forms::label(QLatin1String(name), 0.5, top, value.left - 1, Align::Left, font));
            band.add(forms::label(QLatin1String(name) + QStringLiteral("Value"), value.left + 0.5, top, value.width - 1,
                                  Align::Right, font));
        }
    }
    // Filling is put off until the band prints, so the totals, language and units are those of
    // that moment and not those of construction. The callback captures this and must not outlive
    // the form.
    band.beforePrint = [this](Band &summary) {
        printSummary(summary);
        return true;
    };
}

void AlarmSituationForm::printSummary(Band &band)
{
    const DailyAlarmTotals &totals = state_.dailyAlarms.totals;
    const bool situations = kind_ == AlarmListKind::Situations;
    const bool inM3 = state_.settings.ShowInM3;
    const double standard = situations ? totals.AlarmSitVolStdSum : totals.AlarmSignVolStdSum;
    const double working = situations ? totals.AlarmSitVolWorkSum : totals.AlarmSignVolWorkSum;
    // No period duration of the signs of their own: theirs are the situations' seconds.
    band.control(QStringLiteral("TotalDlit")).text = SecondsToHmsHalf(totals.AlarmSitDurationSum);
    band.control(QStringLiteral("TotalQsu")).text = format::asprintf(inM3 ? "%10.1f" : "%10.4f", standard);
    // Three more decimals are added when volumes are not shown in m3, the same step as from 1 to 4
    // decimals in the standard total above. A meterDecimals result of 2 gives "%.2f" in m3 and
    // "%.5f" otherwise.
    const int decimals = meterDecimals(state_.context.MeterDigitsText) + (inM3 ? 0 : 3);
    Control &workTotal = band.control(QStringLiteral("TotalQru"));
    // The format needs a named variable: constData points into this array, which has to live
    // through the asprintf call.
    const QByteArray fixedPoint = "%." + QByteArray::number(decimals) + "f";
    workTotal.text = format::asprintf(fixedPoint.constData(), working);
    workTotal.visible = !state_.context.DpFlowmeter;
    // addSummary creates the main archive controls for situations only, so the signs must not
    // reach this call.
    if (situations)
        printMainArchiveLines(band);
}

// How much of the alarm volume the device put into its main archive: what the
// situations sum to beyond the alarm volumes of the archive rows. Firmware 37
// keeps it on boards 26 to 29 only, older firmware not at all.
void AlarmSituationForm::printMainArchiveLines(Band &band)
{
    const PipeContext &context = state_.context;
    const int version = context.DataVersion;
    // Versions above 37 qualify on any board. Version 37 on board 25 and version 36 on board 27
    // both fail, which hides both lines.
    const bool kept = version > 37 || (version == 37 && context.BoardModel >= 26 && context.BoardModel <= 29);
    const bool inM3 = state_.settings.ShowInM3;
    // One step of the last printed decimal, 0.1 for "%10.1f" and 0.0001 for "%10.4f", so a
    // rounding remainder such as 0.04 m3 does not bring up a line reading 0.0.
    const double tolerance = inM3 ? 0.1 : 0.0001;
    const DailyAlarmTotals &totals = state_.dailyAlarms.totals;
    const PeriodSums &base = state_.periodSums;
    const struct {
        const char *name;
        const ThreeLanguageText &text;
        double difference;
        bool possible;
    } lines[] = {
        {"MainWork", kMainArchiveWork, totals.AlarmSitVolWorkSum - base.AlarmVolWorkSum, !context.DpFlowmeter},
        {"MainStd", kMainArchiveStd, totals.AlarmSitVolStdSum - base.AlarmVolStdSum, true},
    };
    for (const auto &line : lines) {
        // The magnitude is compared, so a negative difference beyond the tolerance is shown too,
        // with its sign.
        const bool shown = kept && line.possible && std::fabs(line.difference) > tolerance;
        Control &text = band.control(QLatin1String(line.name));
        Control &value = band.control(QLatin1String(line.name) + QStringLiteral("Value"));
        // Visibility is set in both directions on each print, so a line hidden for one pipe can
        // come back for the next.
        text.visible = value.visible = shown;
        text.text = qm::inLanguage(line.text, state_.Language) + context.VolumeUnitText + QStringLiteral(" :");
        value.text = format::asprintf(inM3 ? "%10.1f" : "%10.4f", line.difference);
    }
}

} // namespace qm::viewer

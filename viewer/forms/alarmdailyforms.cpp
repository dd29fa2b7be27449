/*
 * Prints two daily alarm lists as report forms built on ListForm. A layout constant fixes the
 * columns of each, and for each row printDetail() reads the row's values and writes their texts
 * into the controls named after the columns. DailyAlarmForm reads fields by name and adds begin
 * and end cells and a band of totals to its layout; its titleText() also switches bands off when
 * there are no rows. DayAlarm36Form reads by position, so the field order of the 'L' table and the
 * position constants here must change together.
 */
#include "viewer/forms/alarmdailyforms.h"

#include "platform/format/formatfloat.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/forms/formparts.h"

#include <array>

namespace qm::viewer {

namespace {

using report::Align;
using report::Band;
using report::Control;

// TSutAv: the time column holds begin and end with a short dash drawn between them.
constexpr ListColumn kSummaryColumns[] = {
    {"Dat", 0, 26, Align::Centre},
    {"Time", 26, 26, Align::Centre},
    {"AlarmS", 52, 28, Align::Right},
    {"AlarmW", 80, 28, Align::Right},
    {"AlarmTimeSum", 108, 27, Align::Centre},
    {"AlarmTime1", 135, 27, Align::Centre},
    {"AlarmTime2", 162, 28, Align::Centre},
};
constexpr ListLayout kSummaryLayout{.name = "TSutAv",
                                    .columns = kSummaryColumns,
                                    .headings = ListHeadings::EveryPage,
                                    .pageHeader = ListPageHeader::EveryPage,
                                    .margins = {10, 10, 10, 10},
                                    .headingPoints = 8,
                                    .headingLines = 4};

// The width of the begin and of the end cell, and of the dash between them. With the Time column
// at 26 and 26 wide, begin takes 27 to 38, the dash 38 to 40 and end 40.5 to 51.5, just inside the
// column's end at 52.
constexpr qreal kTimeCell = 11, kDash = 2;
const QString kVolumeMask = QStringLiteral("#####0.0");
// Design texts, in every language.
const QString kDateHeading = QStringLiteral("   Дата           ");
const QString kAtAlarms = QStringLiteral("при АС");

// The measurement and the methodical situations: slots 1 and 2 of the 'L' table.
constexpr const char *kMeasurement = "Measurement";
constexpr const char *kMethodical = "Methodical";
// Each left edge is the sum of the widths before it, as 32 + 34 = 66 for Time1, up to 251 + 26 =
// 277 at the right; a changed width moves every column to its right.
constexpr ListColumn kDay36Columns[] = {
    {"Dat", 0, 32, Align::Centre},
    {"AlarmS", 32, 34, Align::Right},
    {"Time1", 66, 27, Align::Centre, nullptr, kMeasurement},
    {"Begin1", 93, 27, Align::Centre, nullptr, kMeasurement},
    {"End1", 120, 27, Align::Centre, nullptr, kMeasurement},
    {"Count1", 147, 23, Align::Centre, nullptr, kMeasurement},
    {"Time2", 170, 27, Align::Centre, nullptr, kMethodical},
    {"Begin2", 197, 27, Align::Centre, nullptr, kMethodical},
    {"End2", 224, 27, Align::Centre, nullptr, kMethodical},
    {"Count2", 251, 26, Align::Centre, nullptr, kMethodical},
};
constexpr ListLayout kDay36Layout{.name = "TQDayAvar36",
                                  .columns = kDay36Columns,
                                  .headings = ListHeadings::EveryPage,
                                  .pageHeader = ListPageHeader::None,
                                  .pageFooter = false,
                                  .orientation = QPageLayout::Landscape,
                                  .margins = {10, 10, 10, 10},
                                  .headingPoints = 8,
                                  .headingLines = 2};

// The cells of a slot: duration, begin, end, count.
constexpr std::array<std::array<const char *, 4>, 2> kSlotColumns{{
    {"Time1", "Begin1", "End1", "Count1"},
    {"Time2", "Begin2", "End2", "Count2"},
}};
// The 'L' table by position: Dat, AlarmS, then eight fields a slot from 4 on.
constexpr int kDatField = 1, kAlarmSField = 2, kFirstSlot = 4, kSlotFields = 8;

// A time text such as 08:15:30 is cut to its first five characters, 08:15; a null moment gives an
// empty text.
QString hoursMinutes(const QVariant &moment)
{
    return moment.isNull() ? QString() : format::longTimeText(moment.toDateTime().time()).left(5);
}

} // namespace

DailyAlarmForm::DailyAlarmForm(ViewerState &state, QWidget *owner) : ListForm(kSummaryLayout, state, owner)
{
    addTimeCells();
    addSummary();
}

void DailyAlarmForm::addTimeCells()
{
    Band &detail = form_.band(QStringLiteral("Detail"));
    const ListColumn &time = column("Time");
    const qreal dashLeft = time.left + kTimeCell + 1;
    detail.add(forms::label(QStringLiteral("Begin"), time.left + 1, 0.5, kTimeCell, Align::Right, detailFont()));
    detail.add(
        forms::rule(Control::Kind::HLine, QStringLiteral("Dash"), dashLeft, 0.5 + detail.height / 2 - 0.5, kDash));
    detail.add(forms::label(QStringLiteral("End"), dashLeft + kDash + 0.5, 0.5, kTimeCell, Align::Left, detailFont()));
}

void DailyAlarmForm::addSummary()
{
    const report::FontSpec font = detailFont();
    Band &band = summary(6);
    band.add(forms::rule(Control::Kind::HLine, QStringLiteral("TotalRule"), 0, 0.5, bandWidth()));
    band.add(forms::label(QStringLiteral("TotalCaption"), 0.5, 1, 50, Align::Left, font));
    for (const char *name : {"AlarmS", "AlarmW"}) {
        // Each total stands under its column, moved in by 0.5 on both sides: AlarmS at 52, 28
        // wide, gives a label at 52.5, 27 wide.
        const ListColumn &under = column(name);
        band.add(forms::label(QStringLiteral("Total") + QLatin1String(name), under.left + 0.5, 1, under.width - 1,
                              Align::Right, font));
    }
    // Runs when the band is about to print, not when the form is built, so the caption and totals
    // are those the state holds at that moment. The totals are taken ready from the state; no rows
    // are summed here.
    band.beforePrint = [this](Band &summary) {
        summary.control(QStringLiteral("TotalCaption")).text = state_.texts.TxtTotal;
        summary.control(QStringLiteral("TotalAlarmS")).text = format::asprintf("%10.1f", state_.reports.ReportVolTotal);
        summary.control(QStringLiteral("TotalAlarmW")).text =
            format::asprintf("%10.1f", state_.reports.ReportVolWorkTotal);
        return true;
    };
}

// Without rows the title says so and nothing but the page frame prints with it.
QString DailyAlarmForm::titleText()
{
    const bool rows = hasRows();
    // Set both ways, so that a form printed once without rows gets its bands back when rows come.
    // The title must be asked for before these bands print.
    for (Band &band : form_.bands)
        if (band.kind == report::BandKind::ColumnHeader || band.kind == report::BandKind::Detail ||
            band.kind == report::BandKind::Summary)
            band.enabled = rows;
    if (!rows)
        return state_.texts.TxtNoData;
    return state_.Language == UiLanguage::Ukrainian ? QStringLiteral("ДОБОВІ АВАРІІ")
                                                    : QStringLiteral("СУТОЧНЫЕ АВАРИИ");
}

void DailyAlarmForm::printHeadings()
{
    const LangTexts &texts = state_.texts;
    const QString duration = texts.TxtDurationAbbr;
    setHeading("Dat", {kDateHeading});
    setHeading("Time", {texts.TxtTime});
    setHeading("AlarmS", {QStringLiteral("Q,") + texts.TxtStdCond + QStringLiteral(" м3"), kAtAlarms});
    setHeading("AlarmW", {QStringLiteral("Q,") + texts.TxtWorkCond + QStringLiteral(" м3"), kAtAlarms});
    setHeading("AlarmTimeSum", {duration + QStringLiteral(" АС"), texts.TxtHms});
    setHeading("AlarmTime1", {duration + u' ' + texts.TxtMeasAlarmSit, texts.TxtHms});
    setHeading("AlarmTime2", {duration + QStringLiteral(" МАС"), texts.TxtHms});
}

// A sutavarCS row has no end time: its end cell stays empty.
void DailyAlarmForm::printDetail(Band &detail)
{
    const QVariant start = rowValue(QStringLiteral("Dat"));
    detail.control(QStringLiteral("Dat")).text =
        start.isNull() ? QString() : format::shortDateText(start.toDateTime().date());
    // Begin comes from the same field as the date, so a row without Dat leaves both empty.
    detail.control(QStringLiteral("Begin")).text = hoursMinutes(start);
    detail.control(QStringLiteral("End")).text = hoursMinutes(rowValue(QStringLiteral("Dat_End")));
    // The column names double as the field names of the row, so renaming one in the layout needs
    // the same change in the rows' source.
    for (const char *name : {"AlarmS", "AlarmW"})
        detail.control(QLatin1String(name)).text =
            format::formatFloat(kVolumeMask, rowValue(QLatin1String(name)).toDouble());
    for (const char *name : {"AlarmTimeSum", "AlarmTime1", "AlarmTime2"})
        detail.control(QLatin1String(name)).text = SecondsToHms(rowValue(QLatin1String(name)).toInt());
}

DayAlarm36Form::DayAlarm36Form(ViewerState &state, QWidget *owner) : ListForm(kDay36Layout, state, owner) {}

QString DayAlarm36Form::titleText()
{
    return state_.dailyAlarms.ViewCaptionText;
}

// The Russian design texts in every language but the date's.
void DayAlarm36Form::printHeadings()
{
    setHeading("Dat", {state_.texts.TxtDate});
    setHeading("AlarmS", {QStringLiteral("Объем (су)"), QStringLiteral("при АС, м3")});
    // The captions are attached by the same group constants that the columns carry, so one caption
    // spans the four columns of its slot.
    setGroupCaption(kMeasurement, QStringLiteral("Измерительные аварийн. ситуации"));
    setGroupCaption(kMethodical, QStringLiteral("Методические аварийн. ситуации"));
    const QString headings[] = {QStringLiteral("Длит."), QStringLiteral("Начало"), QStringLiteral("Конец"),
                                QStringLiteral("Колич.")};
    // The four headings follow the order of kSlotColumns, so both slots get the same words: Time1
    // and Time2 the first, Count1 and Count2 the last.
    for (const auto &slot : kSlotColumns)
        for (std::size_t i = 0; i < slot.size(); ++i)
            setHeading(slot[i], {headings[i]});
}

void DayAlarm36Form::printDetail(Band &detail)
{
    const QVariant day = rowValue(kDatField);
    detail.control(QStringLiteral("Dat")).text =
        day.isNull() ? QString() : format::shortDateText(day.toDateTime().date());
    // In thousands of m3 as stored, also when the view shows m3.
    detail.control(QStringLiteral("AlarmS")).text = format::asprintf("%10.3f", rowValue(kAlarmSField).toDouble());
    for (std::size_t slot = 0; slot < std::size(kSlotColumns); ++slot) {
        // Counting from 0, the first slot starts at 4, AlarmTime1, and the second at 4 + 1 × 8 =
        // 12, AlarmTime2. Slots 3 to 5 of the table are not printed.
        const int first = kFirstSlot + int(slot) * kSlotFields;
        // A null value becomes 0 in toInt(), so a slot stored as null prints its begin and end as
        // 00:00:00 and a count of 0.
        const auto field = [&](int offset) { return rowValue(first + offset).toInt(); };
        const auto &[time, begin, end, count] = kSlotColumns[slot];
        detail.control(QLatin1String(time)).text = SecondsToHms(field(0));
        // Hour, minute and second are stored apart and padded to two digits here: 7, 5 and 0 give
        // 07:05:00.
        detail.control(QLatin1String(begin)).text = format::asprintf("%.2d:%.2d:%.2d", field(1), field(2), field(3));
        detail.control(QLatin1String(end)).text = format::asprintf("%.2d:%.2d:%.2d", field(4), field(5), field(6));
        detail.control(QLatin1String(count)).text = format::asprintf("%d", field(7));
    }
}

} // namespace qm::viewer

/*
 * Builds the result dialogs of the Mirelda daily archives, one maker for each record layout. A
 * maker describes its value columns by caption, width, type and byte offset, choosing them from
 * what the channel says of the computer, and showDays turns that one list into both headers and
 * cells, so the two cannot drift apart. The time stamp columns stand to the left of the values and
 * are filled by a small function of each maker. They must be in the dialog before showDays runs,
 * because it appends the value columns after them.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/archivecells.h"
#include "scanner/views/archiveviews.h"

#include <functional>

namespace qm::scanner {

namespace {

// Reply function codes, compared with replyFunction() below: records of these two kinds share the
// reverse layout but show the end of their interval differently.
constexpr int kMonthlyCode = 166;
constexpr int kCycleCode = 152;

using enum CellKind;

ResultListDialog *dailyList(CChannel &channel)
{
    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(
        QStringLiteral("Mirelda %1, Run %2 : суточные данные").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    return dialog;
}

// The day's start: the contract hour of a day, no minutes or seconds.
QString dayStart(int day, int month, int year, int contractHour)
{
    // Only the low five bits of the hour byte are the hour. With day 5, month 3, year 24 and hour
    // byte 0x8A the text is "05.03.24  10:00:00".
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", day, month, year, contractHour & 0x1F, 0, 0);
}

// Volume, flow value, pressure and temperature from `first` on, four bytes apart.
ValueColumns mainValues(const CChannel &channel, const QString &volumeCaption, int volumeWidth, int first)
{
    return {{volumeCaption, volumeWidth, Float, first},
            {FlowCaption(channel), 90, Float, first + 4},
            {QStringLiteral("Давление"), 70, Float, first + 8},
            {QStringLiteral("Температура"), 80, Float, first + 12}};
}

// The heat value or the density at `offset`, when the computer's records carry one.
void addHeatOrDensity(ValueColumns &columns, const CChannel &channel, int offset)
{
    // At most one column is added, the heat value winning. With neither, its four bytes are passed
    // over, and later fields do not move, since callers give them by absolute offset.
    if (ShowsHeatValueColumn(channel))
        columns.push_back({QStringLiteral("Тепл. сгор."), 70, Float, offset});
    else if (RunCarriesDensity(channel))
        columns.push_back({QStringLiteral("Плотность"), 70, Float, offset});
}

void append(ValueColumns &columns, const ValueColumns &more) { columns.insert(columns.end(), more.begin(), more.end()); }

// `stampColumns` must equal the number of columns the dialog already has: value cells start at
// that index, and a wrong number would put them under the wrong captions. `stamp` fills the
// columns before it.
QDialog *showDays(ResultListDialog *dialog, const ValueColumns &columns, int stampColumns,
                  const std::function<void(RecordCells &)> &stamp)
{
    AddValueColumns(*dialog, columns);
    FillRecords(*dialog, dialog->channel().GetRecordSize(), [&](RecordCells &cells) {
        stamp(cells);
        SetValueCells(cells, stampColumns, columns);
    });
    return dialog;
}

// The values after the day's volume and means, from `alarmVolume` on: the layout
// of firmware 38 and later (wide: the widths from firmware 45).
void addAlarmFields(ValueColumns &columns, const CChannel &channel, int alarmVolume, bool wide)
{
    // The start of the record's layout, so that the offsets below read as positions in an
    // unshifted record: alarmVolume 24 gives 0, and 25, from a Delvane record, gives 1.
    const int s = alarmVolume - 24;
    columns.push_back({QStringLiteral("Q СУ при АС"), 80, Float, s + 24});
    if (channel.RunHasCounter()) {
        append(columns, {{QStringLiteral("Q РУ при АС"), 80, Float, s + 28},
                         {QStringLiteral("Длит.раб.при АС"), 100, Duration, s + 32},
                         {QStringLiteral("Длит.раб.при Qстоп<Qv<Qminл"), wide ? 170 : 120, Duration, s + 36},
                         {QStringLiteral("Показ.сч. на кон.сут."), wide ? 120 : 110, CounterReading, s + 40}});
    } else {
        // Without a counter the durations keep their places at 32 and 36; the fields at 28 and 40
        // just get no column.
        append(columns, {{QStringLiteral("Длит.раб.при АС"), 100, Duration, s + 32},
                         {QStringLiteral("Длит.раб.при dPотс<dP<dPmin"), wide ? 170 : 120, Duration, s + 36}});
    }
    append(columns, {{QStringLiteral("Индекс зап. АС"), 100, Int32, s + 48},
                     {QStringLiteral("Колич. зап. АС"), 100, Int16, s + 52}});
}

} // namespace

// Delvane records lie one byte later. The channel declares 54-byte records for
// them too, so the last field, which would need a 55th byte, stays empty.
QDialog *makeMireldaDailyArchiveV38(CChannel &channel, const DialogContext &)
{
    // The shift moves the values, not the date bytes: in a Delvane record the volume is read at
    // byte 5 instead of 4 and the alarm volume at 25 instead of 24.
    const int s = channel.IsDelvane() ? 1 : 0;
    ValueColumns columns = mainValues(channel, QStringLiteral("Q СУ без АС"), 70, s + 4);
    addHeatOrDensity(columns, channel, s + 20);
    addAlarmFields(columns, channel, s + 24, false);
    return showDays(dailyList(channel), columns, 1, [](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // The month comes first in these records, then day, year and contract hour.
        cells.setText(0, dayStart(r[1], r[0], r[2], r[3]));
    });
}

QDialog *makeMireldaDailyArchiveV45(CChannel &channel, const DialogContext &)
{
    ValueColumns columns = mainValues(channel, QStringLiteral("Q СУ без АС"), 80, 4);
    // No heat value is offered here, so addHeatOrDensity does not serve.
    if (RunCarriesDensity(channel))
        columns.push_back({QStringLiteral("Плотность"), 60, Float, 20});
    addAlarmFields(columns, channel, 24, true);
    return showDays(dailyList(channel), columns, 1, [](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // Year first here, and the month is the low four bits of its byte: the bytes 24, 0x13, 5,
        // 9 give "05.03.24  09:00:00".
        cells.setText(0, dayStart(r[2], r[1] & 0x0F, r[0], r[3]));
    });
}

// Records of firmware 37 on board 21 and of older firmware with reverse volumes.
// Bit 0x10 of b65 marks the newer counter format; it decides the layout of headers
// and cells alike, also when the computer keeps reverse volumes.
QDialog *makeMireldaDailyArchiveReverse(CChannel &channel, const DialogContext &)
{
    const bool newerCounter = channel.GetB65() & 0x10;
    const bool counterRun = channel.RunHasCounter();
    ValueColumns columns;
    if (newerCounter) {
        columns = mainValues(channel, QStringLiteral("Объем при СУ "), 150, 9);
        addHeatOrDensity(columns, channel, 25);
        // The reading directly follows the heat value or density at 25 to 28, not at 47 as in the
        // two layouts below, and is shown without asking for a counter run.
        columns.push_back({QStringLiteral("Показ.сч. на кон.сут."), 110, CounterReading, 29});
    } else if (channel.HasReverseVolumes()) {
        columns = mainValues(channel, QStringLiteral("Объем при СУ"), 90, 9);
        addHeatOrDensity(columns, channel, 25);
        if (counterRun)
            append(columns, {{QStringLiteral("Обратный объем при СУ"), 150, Float, 31},
                             {QStringLiteral("Обратный объем при РУ"), 150, Float, 35},
                             {QStringLiteral("Показ.сч. на кон.сут."), 140, CounterReading, 47}});
    } else {
        columns = mainValues(channel, QStringLiteral("Объем при СУ без АС"), 150, 9);
        addHeatOrDensity(columns, channel, 25);
        columns.push_back({QStringLiteral("V СУ при АС"), 80, Float, 31});
        // Unlike in addAlarmFields, the durations move here: a run without a counter has no second
        // alarm volume, so they lie at 35 and 39 instead of 39 and 43. The index and count stay at
        // 55 and 59.
        if (counterRun)
            append(columns, {{QStringLiteral("V РУ при АС"), 80, Float, 35},
                             {QStringLiteral("Длит.раб.при АС"), 100, Duration, 39},
                             {QStringLiteral("Длит.раб.при Qстоп<Qv<Qminл"), 120, Duration, 43},
                             {QStringLiteral("Показ.сч. на кон.сут."), 110, CounterReading, 47}});
        else
            append(columns, {{QStringLiteral("Длит.раб.при АС"), 100, Duration, 35},
                             {QStringLiteral("Длит.раб.при dPотс<dP<dPmin"), 120, Duration, 39}});
        append(columns, {{QStringLiteral("Индекс зап. АС"), 100, Int32, 55},
                         {QStringLiteral("Колич. зап. АС"), 100, Int16, 59}});
    }
    ResultListDialog *dialog = dailyList(channel);
    // Added before showDays so that it becomes column 1 and the values begin at column 2.
    dialog->addColumn(QStringLiteral("Конец записи"), 85);
    const int function = dialog->replyFunction();
    return showDays(dialog, columns, 2, [function](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, dayStart(r[1], r[0], r[2], r[3]));
        // An interval still running when read is marked, except in cycle records.
        const char *mark = (r[6] & 0x80) || function == kCycleCode ? "" : " *";
        // Monthly records keep the day in r[8], the others the seconds. With r[6] = 0x89, r[7] =
        // 30 and r[8] = 15 a monthly record shows "15 09:30" and another "09:30:15"; with r[6] =
        // 0x09 both end in " *", except that a cycle record never does.
        cells.setText(1, function == kMonthlyCode
                             ? QString::asprintf("%.2d %.2d:%.2d%s", r[8], r[6] & 0x1F, r[7], mark)
                             : QString::asprintf("%.2d:%.2d:%.2d%s", r[6] & 0x1F, r[7], r[8], mark));
    });
}

QDialog *makeMireldaDailyArchiveP26(CChannel &channel, const DialogContext &)
{
    ValueColumns columns = mainValues(channel, QStringLiteral("Объем при СУ"), 70, 9);
    // Each bit adds a column but moves none: with bits 0x0A the heat value is read at 29 and the
    // energy at 33, and the density's place at 25 is passed over.
    const std::uint8_t bits = channel.GetCmd8b96();
    if (bits & 0x04)
        columns.push_back({QStringLiteral("Плотность"), 70, Float, 25});
    if (bits & 0x08)
        columns.push_back({QStringLiteral("Теплотворн., Мдж/м3"), 90, Float, 29});
    if (bits & 0x02)
        columns.push_back({QStringLiteral("Энергия, Мдж"), 90, Float, 33});
    if (channel.RunHasCounter())
        columns.push_back({QStringLiteral("Показ.сч. на кон.сут."), 110, CounterReading, 37});
    ResultListDialog *dialog = dailyList(channel);
    dialog->addColumn(QStringLiteral("Конец записи"), 105);
    return showDays(dialog, columns, 2, [](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // These records store the start's minutes and seconds themselves, so dayStart, which
        // prints zeros for them, is not used.
        cells.setText(0, QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", r[1], r[0], r[2], r[3], r[4], r[5]));
        cells.setText(1, QString::asprintf("%.2d:%.2d:%.2d", r[6] & 0x1F, r[7], r[8]));
    });
}

} // namespace qm::scanner

/*
 * Fills result windows from three kinds of archive: daily alarms, alarm situations and gas
 * composition. Each maker creates the dialog, declares its columns and turns the dialog's records
 * into rows by fixed byte offsets. The daily alarm maker first picks one of three record layouts
 * from the device kind and firmware. Cells are addressed by column number, so the conditions under
 * which a column is added must be repeated when the rows are filled. An alarm situation may spread
 * over several rows, while the other records take one row each.
 */
#include "scanner/views/dailyalarmviews.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/dailyalarmflags.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/listdialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace qm::scanner {

using namespace dailyalarms;

// flagName indexes this table with bits up to 61, so a shorter table would be read past its end.
static_assert(std::size(kDailyAlarmFlagNames) == 62);

namespace {

// This bit shares a byte with the hour of the end time: 0x8E is hour 14 with a complete end, 0x0E
// the same hour still open.
constexpr int kSituationEndComplete = 0x80;
// The bit above is consulted only for this reply function; in other replies a clear bit says
// nothing and no asterisk is shown.
constexpr int kSituationReplyFunction = 148;

// The arguments come in display order, so each caller must pick the bytes to suit the date order
// of its record.
QString dateTime(int day, int month, int year, int hour, int minute, int second)
{
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", day, month, year, hour, minute, second);
}

// The three bytes are printed unmasked, so this suits only fields that carry no flag bits; the
// situation views mask theirs themselves.
QString clockTime(const std::uint8_t *hms)
{
    return QString::asprintf("%.2d:%.2d:%.2d", hms[0], hms[1], hms[2]);
}

// The byte order is passed in rather than taken from the dialog, because the Cosvari records are
// read unswapped.
void setDuration(ListRow &row, int column, int offset, bool swap)
{
    row.setText(column, FormatDuration(row.record() + offset, swap));
}

// One row per day: three volumes as floats from byte 3, then three durations from byte 15, all
// without a byte swap.
void showCosvariDays(ResultListDialog *dialog)
{
    dialog->addColumn(QStringLiteral("Начало записи"), 100);
    dialog->addColumn(QStringLiteral("Q (су),м3"), 70);
    dialog->addColumn(QStringLiteral("Q (ру),м3"), 90);
    dialog->addColumn(QStringLiteral("Q доб. (ру),м3"), 90);
    dialog->addColumn(QStringLiteral("Длит. АС"), 70);
    dialog->addColumn(QStringLiteral("Длит. АС1"), 70);
    dialog->addColumn(QStringLiteral("Длит. АС2"), 70);
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        // The mask keeps the five bits a day number needs and drops the upper three, so 0x85 is
        // shown as 05.
        row.setText(0, QString::asprintf("%.2d.%.2d.%.2d ", record[1] & 0x1F, record[0], record[2]));
        for (int k = 0; k < 3; ++k) {
            // For k = 2 this puts the float at byte 11 into column 3, and the next line puts the
            // duration at byte 23 into column 6.
            row.setFloat(1 + k, 3 + 4 * k, false);
            setDuration(row, 4 + k, 15 + 4 * k, false);
        }
    }
}

// The five alarm groups of a day summary: caption words of each group's columns.
struct AlarmGroupColumns {
    const char *duration;
    int durationWidth;
    const char *first;
    const char *last;
    const char *count;
};

// A 4-byte field of the record as `T`, in the computer's byte order.
template <typename T> T fieldValue(const std::uint8_t *field, bool swap)
{
    // Working on a copy leaves the record unchanged by the swap and avoids reading a possibly
    // unaligned address as T. T must be a plain 4-byte type, because exactly four bytes are
    // copied.
    std::uint8_t bytes[4];
    std::memcpy(bytes, field, 4);
    if (swap)
        SwapBytes32(bytes);
    T value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// The volume at working conditions since the start of observation: a count of
// ten million cubic metres and a remainder.
double volumeSinceStart(const std::uint8_t *record, bool swap)
{
    // A count of 3 with a remainder of 1250.5 gives 30001250.5. The sum is made in double, as a
    // float could not hold that many digits.
    return fieldValue<std::int32_t>(record + 72, swap) * 1e7 + fieldValue<float>(record + 76, swap);
}

// After a 12-byte head come five blocks of 12 bytes, one per alarm group, which end at byte 72
// where the volume since the start of observation begins. The two volume columns of a counter run
// are left out for other runs, yet the record offsets stay the same.
void showDaySummaries(ResultListDialog *dialog, bool counterRun)
{
    // The entries stand in the order of the blocks in the record. The table is built on each call
    // because the last caption depends on the kind of run.
    const AlarmGroupColumns groups[] = {
        {"Длит. ИАС", 70, "Нач. перв. ИАС", "Кон. посл. ИАС", "Кол. ИАС за сут."},
        {"Длит. МАС", 70, "Нач. перв. МАС", "Кон. посл. МАС", "Кол. МАС за сут."},
        {"(АС3) Длит. откл. пит. ", 130, "Нач. перв. АС3", "Кон. посл. АС3", "Кол. АС3 за сут."},
        {"(АС4 Длит. пост. на несанкц. конст ", 200, "Нач. перв. АС4", "Кон. посл. АС4", "Кол. АС4 за сут."},
        {counterRun ? "(АС5)Длит. раб. с АС при расх. < min" : "(АС5) Длит. раб. с АС при P или dP < НПИ", 230,
         "Нач. перв. АС5", "Кон. посл. АС5", "Кол. АС5 за сут."},
    };
    dialog->addColumn(QStringLiteral("Начало пер."), 100);
    dialog->addColumn(QStringLiteral("Q (су),м3"), 70);
    if (counterRun)
        dialog->addColumn(QStringLiteral("Q (ру),м3"), 90);
    for (const AlarmGroupColumns &group : groups) {
        dialog->addColumn(QString::fromUtf8(group.duration), group.durationWidth);
        dialog->addColumn(QString::fromUtf8(group.first), 90);
        dialog->addColumn(QString::fromUtf8(group.last), 90);
        dialog->addColumn(QString::fromUtf8(group.count), 100);
    }
    if (counterRun)
        dialog->addColumn(QStringLiteral("Q с нач. набл.(ру)"), 90);
    const bool swap = dialog->swap();
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        int column = 0;
        // The record gives only the hour, so minutes and seconds are shown as zero: bytes 3, 5,
        // 24, 10 become "05.03.24  10:00:00".
        row.setText(column++, dateTime(record[1], record[0], record[2], record[3], 0, 0));
        row.setFloat(column++, 4);
        if (counterRun)
            row.setFloat(column++, 8);
        for (int group = 0; group < 5; ++group) {
            // Each block holds a 4-byte duration, two 3-byte clock times and a 2-byte count. Group
            // 2 starts at 36, with its times at 40 and 43 and its count at 46.
            const int at = 12 + 12 * group;
            setDuration(row, column++, at, swap);
            row.setText(column++, clockTime(record + at + 4));
            row.setText(column++, clockTime(record + at + 7));
            row.setInt16(column++, at + 10);
        }
        if (counterRun)
            row.setText(column, FormatDoubleAuto(volumeSinceStart(record, swap)));
    }
}

// The layout for firmware below 36: one row per situation with its start, end, volumes and three
// durations. passwConst changes only the caption and width of the first duration column, not the
// bytes read.
void showSituations(ResultListDialog *dialog, bool counterRun, bool delvane, bool passwConst)
{
    // When delvane is set, everything from byte 9 on lies one byte later: the first volume is at
    // 10 instead of 9 and the durations start at 18 instead of 17. The times before it do not
    // move.
    const int s = delvane ? 1 : 0;
    dialog->addColumn(QStringLiteral("Начало записи"), 100);
    dialog->addColumn(QStringLiteral("Конец записи"), 85);
    dialog->addColumn(QStringLiteral("Q (су),м3"), 70);
    if (counterRun)
        dialog->addColumn(QStringLiteral("Q (ру),м3"), 90);
    if (passwConst)
        dialog->addColumn(QStringLiteral("Длит. пост. на несанкц. конст."), 170);
    else
        dialog->addColumn(QStringLiteral("Длит. АС"), 70);
    dialog->addColumn(QStringLiteral("Длит. ИАС"), 70);
    dialog->addColumn(QStringLiteral("Длит. МАС"), 70);
    const bool swap = dialog->swap();
    const bool marksOpen = dialog->replyFunction() == kSituationReplyFunction;
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        int column = 0;
        row.setText(column++, dateTime(record[1], record[0], record[2], record[3], record[4], record[5]));
        const bool open = marksOpen && !(record[6] & kSituationEndComplete);
        // The mask takes the completion bit out of the hour before printing; an open situation
        // gets an asterisk after its end time.
        row.setText(column++,
                    QString::asprintf("%.2d:%.2d:%.2d%s", record[6] & 0x1F, record[7], record[8], open ? " *" : ""));
        row.setFloat(column++, s + 9);
        // Without a counter this float is skipped, but its four bytes still count, so the
        // durations keep their offsets.
        if (counterRun)
            row.setFloat(column++, s + 13);
        for (int k = 0; k < 3; ++k)
            setDuration(row, column++, s + 17 + 4 * k, swap);
    }
}

// Seconds in bits 0-5; bit 7 adds half a second.
QString secondsText(int byte)
{
    // For example, 0x9E has bit 7 set and 30 in the low six bits, which gives "30.5".
    return QString::asprintf("%.2d", byte & 0x3F) + ((byte & 0x80) ? ".5" : "");
}

// Bytes 10 to 17 are joined with the lowest byte first, whatever the swap setting of the dialog.
// Bit 43, for instance, is bit 3 of byte 15.
std::uint64_t flagWord(const std::uint8_t *record)
{
    std::uint64_t flags = 0;
    for (int i = 7; i >= 0; --i)
        flags = flags << 8 | record[10 + i];
    return flags;
}

bool hasFlag(std::uint64_t flags, int bit)
{
    return (flags >> bit) & 1;
}

// Needs a bit from 0 to 61. The two bits with an added word are handled before the counter names,
// and a bit without a counter name falls back to the common table: bit 27 reads "Qv > Qmax л" on a
// counter run and "dР > dPmax" otherwise.
QString flagName(int bit, const CChannel &channel)
{
    const bool counterRun = channel.RunHasCounter();
    if (bit == kCalculationBit)
        return QString::fromUtf8(kDailyAlarmFlagNames[bit]) + QString::fromUtf8(channel.UsesDifferentialPressure()
                                                                                    ? kCalculationByPressureDrop
                                                                                    : kCalculationOtherwise);
    if (bit == kConstantBit)
        return QString::fromUtf8(kDailyAlarmFlagNames[bit]) +
               QString::fromUtf8(counterRun ? kConstantCounterRun : kConstantOtherwise);
    if (counterRun) {
        const auto found = std::find_if(std::begin(kCounterRunFlagNames), std::end(kCounterRunFlagNames),
                                        [bit](const FlagName &f) { return f.bit == bit; });
        if (found != std::end(kCounterRunFlagNames))
            return QString::fromUtf8(found->name);
    }
    return QString::fromUtf8(kDailyAlarmFlagNames[bit]);
}

// The prefix of frozen value `index` (0 flow, 1 pressure, 2 temperature, 3 density).
QString frozenPrefix(int index, std::uint64_t flags, bool counterRun, bool onFlagLine)
{
    switch (index) {
    case 0:
        if (counterRun)
            return hasFlag(flags, 39) ? QStringLiteral("Kс=") : QStringLiteral("Qv=");
        // Any one of these four flags changes the label of the first value on a run without a
        // counter.
        return hasFlag(flags, 0) || hasFlag(flags, 38) || hasFlag(flags, 39) || hasFlag(flags, 50)
                   ? QStringLiteral("Qс=")
                   : QStringLiteral("dP=");
    case 1:
        // The flags affect the pressure label only when the value shares a row with a flag on a
        // counter run; a value left over after the flags keeps the plain label.
        if (onFlagLine && counterRun)
            return hasFlag(flags, 0) || hasFlag(flags, 38) ? QStringLiteral("Kс=") : QStringLiteral("P=");
        return QStringLiteral("Р=");
    case 2:
        return QStringLiteral("Т=");
    default:
        return QStringLiteral("De=");
    }
}

// Bits 62 and 63 have no text in the name table, so the loop must stop here.
constexpr int kLastShownFlag = 61;
// Four floats from byte 18 to 33, directly ahead of the duration at byte 34.
constexpr int kFrozenValues = 4;

// Lists the set flags in column 3 and the frozen values in column 4, side by side from the top. A
// record takes as many rows as the longer of the two lists, and at least one; time, repeat count,
// duration and volumes appear in the first row only.
void showSituationV38(ResultListDialog *dialog, const std::uint8_t *record, bool yearFirst, bool counterRun)
{
    const CChannel &channel = dialog->channel();
    const std::uint64_t flags = flagWord(record);
    // The first three bytes are year, month, day when yearFirst is set and month, day, year
    // otherwise: 24, 3, 5 and 3, 5, 24 both mean 05.03.24.
    const int day = yearFirst ? record[2] : record[1];
    const int month = yearFirst ? record[1] : record[0];
    const int year = yearFirst ? record[0] : record[2];
    // Added before the flags are examined, so that a record without flags or frozen values is
    // still shown.
    ListRow first = dialog->addRow(record);
    first.setText(0, QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:", day, month, year, record[3], record[4]) +
                         secondsText(record[5]));
    first.setText(1, QString::asprintf("%.2d:%.2d:", record[6], record[7]) + secondsText(record[8]));
    first.setText(2, QString::number(record[9]));
    setDuration(first, 5, 34, dialog->swap());
    if (counterRun) {
        first.setFloat(6, 38);
        first.setFloat(7, 42);
    } else {
        // The volume at standard conditions is at byte 42 for every run; without a counter it
        // moves up to column 6 and the field at 38 is not shown.
        first.setFloat(6, 42);
    }

    struct Frozen {
        // The original position must be kept, since skipped NAN values would otherwise shift the
        // labels: if only the third value is present, it still has to read as temperature.
        int index;
        QString text;
    };
    std::vector<Frozen> frozen;
    for (int k = 0; k < kFrozenValues; ++k) {
        const QString text = FormatFloatAuto(record + 18 + 4 * k, dialog->swap());
        // The test relies on the exact text the formatter returns for a missing number, so a
        // change of that text would bring such values into the list.
        if (text != QLatin1String("NAN"))
            frozen.push_back({k, text});
    }
    // Taken only after the vector is complete, because a later push_back could invalidate the
    // iterator.
    auto nextFrozen = frozen.begin();
    // Shared by both loops below, so that leftover values continue under the last flag row.
    int line = 0;
    // Line `line` of the record: its first row, or a new row below the last.
    const auto lineRow = [&]() { return line++ == 0 ? first : dialog->addRow(record); };
    for (int bit = 0; bit <= kLastShownFlag; ++bit) {
        if (!hasFlag(flags, bit))
            continue;
        ListRow row = lineRow();
        row.setText(3, flagName(bit, channel));
        // The pairing is by position only: the value beside a flag need not be the quantity that
        // the flag is about.
        if (nextFrozen != frozen.end()) {
            row.setText(4, frozenPrefix(nextFrozen->index, flags, counterRun, true) + nextFrozen->text);
            ++nextFrozen;
        }
    }
    // With one flag and three frozen values, the first value sits beside the flag and this loop
    // adds two rows for the rest.
    for (; nextFrozen != frozen.end(); ++nextFrozen)
        lineRow().setText(4, frozenPrefix(nextFrozen->index, flags, counterRun, false) + nextFrozen->text);
}

} // namespace

QDialog *makeDailyAlarmArchive(CChannel &channel, const DialogContext &)
{
    // The daily read chained ahead of this view-only read has done its part.
    channel.work().chain.dailyAlarmDaily = false;
    auto *dialog = new ResultListDialog(channel, 125);
    const bool cosvari = channel.IsCosvari();
    dialog->setWindowTitle(QStringLiteral("%1 %2, Run %3 : %4 данные")
                               .arg(cosvari ? QStringLiteral("Cosvari") : QStringLiteral("Mirelda"))
                               .arg(dialog->address())
                               .arg(dialog->run())
                               .arg(QStringLiteral("суточные аварийные")));
    // The device kind is tested before the firmware number, so a Cosvari gets its own layout
    // whatever its firmware. For the others, 36 is the first version with day summaries.
    if (cosvari)
        showCosvariDays(dialog);
    else if (channel.settings().facts.firmware >= 36)
        showDaySummaries(dialog, channel.RunHasCounter());
    else
        showSituations(dialog, channel.RunHasCounter(), channel.IsDelvane(), channel.GetPasswConst());
    return dialog;
}

QDialog *makeDailyAlarmArchiveV38(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : %3")
                               .arg(dialog->address())
                               .arg(dialog->run())
                               .arg(QStringLiteral("архив аварийных данных")));
    const bool counterRun = channel.RunHasCounter();
    // showSituationV38 writes to these columns by fixed number, with 6 and 7 depending on
    // counterRun, so the order here and the indexes there must change together.
    dialog->addColumn(QStringLiteral("Нач. ав. ситуац."), 110);
    dialog->addColumn(QStringLiteral("Кон. ав. сит."), 85);
    dialog->addColumn(QStringLiteral("Кол. повт."), 70);
    dialog->addColumn(QStringLiteral("Аварийные признаки"), 200);
    dialog->addColumn(QStringLiteral("Заморож. знач."), 100);
    dialog->addColumn(QStringLiteral("Длит. АС"), 70);
    if (counterRun) {
        dialog->addColumn(QStringLiteral("Q (ру),м3 при АС"), 100);
        dialog->addColumn(QStringLiteral("Q (су),м3 при АС"), 100);
    } else {
        dialog->addColumn(QStringLiteral("Q (су),м3 при АС"), 90);
    }
    // Firmware 45 and above puts the year first in the start date; reading it the other way would
    // swap year, month and day.
    const bool yearFirst = channel.settings().facts.firmware >= 45;
    bool firstRecord = true;
    for (const std::uint8_t *record : dialog->records()) {
        if (!firstRecord) {
            // A row of blanks separates the situations, because one may take several rows; none is
            // placed before the first.
            ListRow separator = dialog->addRow(record);
            for (int column = 0; column < dialog->list()->columnCount(); ++column)
                separator.setText(column, QStringLiteral(" "));
        }
        firstRecord = false;
        showSituationV38(dialog, record, yearFirst, counterRun);
    }
    return dialog;
}

QDialog *makeGasCompositionArchive(CChannel &channel, const DialogContext &)
{
    // The list gives both the captions and the number of floats read from each record, in record
    // order. Inserting or moving an entry changes which bytes appear under every caption it
    // shifts.
    static constexpr const char *kComponents[] = {"CH4,%",
                                                  "N2,%",
                                                  "CO2,%",
                                                  "C2H6,%",
                                                  "C3H8,%",
                                                  "H2O,%",
                                                  "H2S,%",
                                                  "H2,%",
                                                  "CO,%",
                                                  "O2,%",
                                                  "iC4H10,%",
                                                  "nC4H10,%",
                                                  "iC5H12,%",
                                                  "nC5H12,%",
                                                  "C6,%",
                                                  "C7,%",
                                                  "C8,%",
                                                  "C9,%",
                                                  "C10,%",
                                                  "He,%",
                                                  "Ar,%",
                                                  "Уд. тепл. сгор. высшая, МДж/м3",
                                                  "Плотность, кг/м3"};
    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : %3 ")
                               .arg(dialog->address())
                               .arg(dialog->run())
                               .arg(QStringLiteral("Состав газа")));
    dialog->addColumn(QStringLiteral("  Дата "), 65);
    dialog->addColumn(QStringLiteral(" Время"), 65);
    for (const char *component : kComponents)
        dialog->addColumn(QString::fromUtf8(component), 60);
    const bool swap = dialog->swap();
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        row.setText(0, QString::asprintf("%.2d.%.2d.%.2d", record[1], record[0], record[2]));
        row.setText(1, clockTime(record + 3));
        for (int k = 0; k < static_cast<int>(std::size(kComponents)); ++k) {
            // The floats follow six bytes of date and time: entry 2, CO2, is at byte 14 and goes
            // to column 4.
            const std::uint8_t *field = record + 6 + 4 * k;
            // The flags sit in the lowest byte of the value as the device orders it.
            const std::uint8_t flags = field[swap ? 3 : 0];
            // With bit 0 clear the number is not shown at all, whatever bit 1 says; a dash takes
            // its place.
            if (!(flags & 0x01)) {
                row.setText(2 + k, QStringLiteral("-"));
                continue;
            }
            const QString mark = (flags & 0x02) ? QStringLiteral(" ") : QStringLiteral("\""); // measured or not
            row.setText(2 + k, FormatFloatAutoUnitChar(field, swap, 1.0, mark));
        }
    }
    return dialog;
}

} // namespace qm::scanner

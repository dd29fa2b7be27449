/*
 * Shows archive cycle records as a table in which a four-bit mask decides which groups of fields
 * are present. A record is the chosen groups laid end to end, so each group's byte position and
 * first column depend on the groups before it. addColumns declares the columns, columnCount tells
 * how many to step over and groupCells supplies the texts; the three must agree for every group
 * and every state of CycleRun. Each group is checked by its own CRC, so one damaged group does not
 * hide the others.
 */
#include "common/crc16.h"
#include "scanner/channel/channel.h"
#include "scanner/views/archivecells.h"
#include "scanner/views/archiveviews.h"
#include "scanner/views/fieldformat.h"

namespace qm::scanner {

namespace {

// The groups a cycle record may hold, in record order, each ending in its CRC.
enum Group : unsigned { Time = 0x01, Measurement = 0x02, Composition = 0x04, State = 0x08 };
// Both the column headings and the record bytes are walked in this order, so changing it alone
// would misread the records.
constexpr unsigned kGroups[] = {Time, Measurement, Composition, State};
// The lengths include the two CRC bytes: the measurement group is five 4-byte floats plus 2, which
// makes 22.
constexpr int kTimeLength = 8, kMeasurementLength = 22, kCompositionLength = 20, kStateLength = 18;

// Fills every cell of a group that fails its CRC, so that none of its values passes for a reading.
const QString kBadChecksum = QStringLiteral("Несовп. КС");

int groupLength(unsigned group)
{
    switch (group) {
    case Time:
        return kTimeLength;
    case Measurement:
        return kMeasurementLength;
    case Composition:
        return kCompositionLength;
    default:
        return kStateLength;
    }
}

// What the columns of the groups depend on.
struct CycleRun {
    bool counter = false;
    bool swap = false;
    // Board 21 with bit 0x20 of b65: the standard-conditions increment is shown and
    // the working-conditions flow carries its quality mark.
    bool increments = false;
    // Kept apart from increments because the mark of the standard-conditions flow depends on this
    // bit alone, whatever the board.
    bool b65Bit20 = false;
};

// The quality flags of a float: its two lowest bits, in its least significant byte.
int qualityFlags(const std::uint8_t *field, bool swap) { return (swap ? field[3] : field[0]) & 0x03; }

// Bit 0 decides first: flags 0 and 2 both give the asterisk, 1 gives halfMark and 3 gives no mark.
QString qualityMark(int flags, const char *halfMark = "'")
{
    if (!(flags & 0x01))
        return QStringLiteral("*");
    return flags & 0x02 ? QString() : QString::fromLatin1(halfMark);
}

QString markedFloat(const std::uint8_t *field, bool swap, const QString &mark)
{
    return FormatFloatAuto(field, swap, 1.0, mark);
}

// Each byte takes two lower-case digits, so 0x0A and 0xFF become "0a ff".
QString hexBytes(const std::uint8_t *bytes, int count)
{
    QStringList parts;
    for (int k = 0; k < count; ++k)
        parts << QString::asprintf("%.2x", bytes[k]);
    return parts.join(QLatin1Char(' '));
}

// Every branch for the first measurement value adds exactly one column, so this group has five in
// all cases, as columnCount expects.
void addColumns(ResultListDialog &dialog, unsigned group, const CycleRun &run)
{
    switch (group) {
    case Time:
        dialog.addColumn(QStringLiteral("Начало записи"), 105);
        break;
    case Measurement:
        // The first value is kept in a column too narrow to be seen, unless it is
        // the increment at standard conditions of board 21.
        if (!run.counter)
            dialog.addColumn(QStringLiteral("Перепад нижний"), 1);
        else if (run.increments)
            dialog.addColumn(QStringLiteral("Приращ.V с.у."), 90);
        else
            dialog.addColumn(QString(), 1);
        dialog.addColumn(run.counter ? QStringLiteral("Приращ.V р.у.") : QStringLiteral("Перепад"), 90);
        dialog.addColumn(QStringLiteral("Давление"), 70);
        dialog.addColumn(QStringLiteral("Температура"), 80);
        dialog.addColumn(QStringLiteral("Расход при СУ"), 95);
        break;
    case Composition:
        dialog.addColumn(QStringLiteral("Мол.доля CO2"), 100);
        dialog.addColumn(QStringLiteral("Мол.доля N2"), 100);
        dialog.addColumn(QStringLiteral("Плотность"), 100);
        if (run.counter)
            dialog.addColumn(QStringLiteral("Расход при РУ"), 95);
        break;
    default:
        dialog.addColumn(QStringLiteral("Призн.сост.выч."), 95);
        dialog.addColumn(QStringLiteral("Призн.сост.трубопровода"), 150);
        dialog.addColumn(QStringLiteral("Авар. призн. трубопровода"), 150);
        break;
    }
}

// The count is needed even when a group cannot be decoded, both to fill its cells with the
// checksum text and to find where the next group starts.
int columnCount(unsigned group, const CycleRun &run)
{
    switch (group) {
    case Time:
        return 1;
    case Measurement:
        return 5;
    case Composition:
        return run.counter ? 4 : 3;
    default:
        return 3;
    }
}

// The cells of one good group from `column` on.
QStringList groupCells(unsigned group, const std::uint8_t *g, const CycleRun &run)
{
    const bool swap = run.swap;
    const auto own = [&](int offset) { return qualityMark(qualityFlags(g + offset, swap)); };
    switch (group) {
    case Time:
        // The date bytes are printed in reverse order: 24, 5, 17, 10, 30, 0 becomes "17.05.24
        // 10:30:00".
        return {QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", g[2], g[1], g[0], g[3], g[4], g[5])};
    case Measurement: {
        // The flow has its own rule. With flags 0 a counter run shows an asterisk, but a run
        // without a counter shows two strokes, since there only bit 1 is tested. With flags 1 a
        // counter run shows the strokes only if b65Bit20 is set.
        const int flowFlags = qualityFlags(g + 16, swap);
        QString flowMark;
        if (run.counter)
            flowMark = !(flowFlags & 0x01) ? QStringLiteral("*")
                       : (!run.b65Bit20 || (flowFlags & 0x02)) ? QString()
                                                               : QStringLiteral("''");
        else
            flowMark = flowFlags & 0x02 ? QString() : QStringLiteral("''");
        return {markedFloat(g, swap, {}), markedFloat(g + 4, swap, run.counter ? QString() : own(4)),
                markedFloat(g + 8, swap, own(8)), markedFloat(g + 12, swap, own(12)),
                markedFloat(g + 16, swap, flowMark)};
    }
    case Composition: {
        QStringList cells;
        // Bits 0 to 2 of byte 16 tell for each value whether it is marked as measured or static:
        // 0x05 marks CO2 and density as measured and N2 as static.
        for (int k = 0; k < 3; ++k)
            cells << markedFloat(g + 4 * k, swap,
                                 g[16] & (1u << k) ? QStringLiteral("(изм)") : QStringLiteral("(стат)"));
        if (run.counter) {
            const int flags = qualityFlags(g + 12, swap);
            cells << markedFloat(g + 12, swap, !(flags & 0x01) ? QStringLiteral("*")
                                               : run.increments && !(flags & 0x02) ? QStringLiteral("'")
                                                                                   : QString());
        }
        return cells;
    }
    default:
        // The 16 data bytes are split 2, 6 and 8 to match the three columns; the CRC is left out.
        return {hexBytes(g, 2), hexBytes(g + 2, 6), hexBytes(g + 8, 8)};
    }
}

} // namespace

QDialog *makeMireldaCycleByIndex(CChannel &channel, const DialogContext &)
{
    // A later cycle request starts its chain of hourly reads afresh.
    channel.work().chain.cycleFirstHourly = false;
    channel.work().chain.cycleSecondHourly = false;

    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(
        QStringLiteral("Mirelda %1, Run %2 : Архив цикловых данных ").arg(dialog->address()).arg(dialog->run()));
    // Only the low four bits choose groups, and an empty choice means all of them: 0x12 gives
    // 0x02, while 0x10 gives 0x0F.
    const unsigned chosen = channel.work().cycleFields & 0x0F ? channel.work().cycleFields & 0x0F : 0x0F;
    const bool b65Bit20 = channel.GetB65() & 0x20;
    const CycleRun run{.counter = channel.RunHasCounter(),
                       .swap = dialog->swap(),
                       .increments = Platform(channel) == 21 && b65Bit20,
                       .b65Bit20 = b65Bit20};
    for (const unsigned group : kGroups) {
        if (chosen & group)
            addColumns(*dialog, group, run);
    }

    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        // Both restart at zero for each record. With all groups chosen they start at bytes 0, 8,
        // 30 and 50.
        int position = 0;
        int column = 0;
        for (const unsigned group : kGroups) {
            if (!(chosen & group))
                continue;
            const int length = groupLength(group);
            const int columns = columnCount(group, run);
            if (cells.holds(position, length)) {
                const std::uint8_t *g = cells.record() + position;
                // Running the CRC over the data together with the stored CRC leaves zero when the
                // group is intact.
                const bool good = CalcCrc16(g, static_cast<std::size_t>(length)) == 0;
                const QStringList texts = good ? groupCells(group, g, run) : QStringList(columns, kBadChecksum);
                for (int k = 0; k < columns; ++k)
                    cells.setText(column + k, texts.value(k));
            }
            // The step is taken even if the record was too short for this group, so that the
            // positions stay in line with the declared columns.
            position += length;
            column += columns;
        }
    });
    return dialog;
}

} // namespace qm::scanner

/*
 * Supplies what the archive views share: captions and column choices derived from the channel's
 * settings, and cell setters that check a field against the record's size before reading it. A
 * view describes its layout once as a ValueColumns list; AddValueColumns turns it into headers and
 * SetValueCells, run for each record, into cells. Both walk the list in the same order, which is
 * what keeps values under their captions.
 */
#include "scanner/views/archivecells.h"

#include "scanner/channel/channel.h"
#include "scanner/records/boards.h"
#include "scanner/views/fieldformat.h"

namespace qm::scanner {

// A function code outside the listed ones gives an empty word, so the caller's title has to read
// well without it.
QString MireldaKindWord(int replyFunction)
{
    switch (replyFunction) {
    case 144:
    case 149:
        return QStringLiteral("оперативные");
    case 147:
    case 153:
    case 165:
        return QStringLiteral("часовые");
    case 148:
    case 164:
        return QStringLiteral("суточные");
    case 152:
        return QStringLiteral("цикловые");
    case 166:
        return QStringLiteral("месячные");
    default:
        return {};
    }
}

QString FlowCaption(const CChannel &channel)
{
    return channel.RunHasCounter() ? QStringLiteral("Объем при РУ") : QStringLiteral("Перепад");
}

// Any substance other than gas counts as having a density; the per-run input is asked only for
// gas, with the run number less one as its index.
bool RunCarriesDensity(const CChannel &channel)
{
    return channel.GetRunSubstance() != Substance::Gas || channel.RunHasGasDensity(channel.GetRun() - 1);
}

bool HasCalorificValue(const CChannel &channel) { return channel.settings().facts.b153Bit02; }

int Firmware(const CChannel &channel) { return channel.settings().facts.firmware; }

int Platform(const CChannel &channel) { return channel.settings().facts.board; }

bool IsPlatform26To29(const CChannel &channel) { return onBoards26To29(Platform(channel)); }

// Platform 19 needs firmware 27 or later, while 22 and 24 qualify with any; the calorific value
// flag is required in each case.
bool ShowsHeatValueColumn(const CChannel &channel)
{
    const int platform = Platform(channel);
    return ((Firmware(channel) > 26 && platform == 19) || platform == 22 || platform == 24) &&
           HasCalorificValue(channel);
}

// With a 20-byte record a float at offset 16 is shown, and one at 17 is left out.
void RecordCells::setFloat(int column, int offset)
{
    if (holds(offset, 4))
        m_row.setFloat(column, offset, m_swap);
}

void RecordCells::setFloatUnswapped(int column, int offset)
{
    if (holds(offset, 4))
        m_row.setFloat(column, offset, false);
}

void RecordCells::setInt32(int column, int offset)
{
    if (holds(offset, 4))
        setText(column, FormatInt32(record() + offset, m_swap));
}

void RecordCells::setInt16(int column, int offset)
{
    if (holds(offset, 2))
        setText(column, FormatInt16(record() + offset, m_swap));
}

void RecordCells::setDuration(int column, int offset)
{
    if (holds(offset, 4))
        setText(column, FormatDuration(record() + offset, m_swap));
}

// Both halves must fit, hence the check for 8 bytes. A count of 3 with a remainder of 125.5 stands
// for 30125.5.
void RecordCells::setCounterReading(int column, int countOffset)
{
    if (holds(countOffset, 8))
        setText(column, FormatCounterValue(record() + countOffset + 4, m_swap, record() + countOffset, 10000));
}

void AddValueColumns(ResultListDialog &dialog, const ValueColumns &columns)
{
    for (const ValueColumn &column : columns)
        dialog.addColumn(column.caption, column.width);
}

// The column index advances even when a setter leaves its cell empty, so a short record cannot
// shift later values. firstColumn must equal the number of columns added before AddValueColumns
// ran.
void SetValueCells(RecordCells &cells, int firstColumn, const ValueColumns &columns)
{
    int index = firstColumn;
    for (const ValueColumn &column : columns) {
        switch (column.kind) {
        case CellKind::Float:
            cells.setFloat(index, column.offset);
            break;
        case CellKind::Int32:
            cells.setInt32(index, column.offset);
            break;
        case CellKind::Int16:
            cells.setInt16(index, column.offset);
            break;
        case CellKind::Duration:
            cells.setDuration(index, column.offset);
            break;
        case CellKind::CounterReading:
            cells.setCounterReading(index, column.offset);
            break;
        }
        ++index;
    }
}

} // namespace qm::scanner

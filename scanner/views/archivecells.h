#pragma once

#include "scanner/views/listdialog.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the archive views of the scanner share beyond the list frame: the words
// and captions that depend on the channel's run, and a row whose cells never read
// past the record they show.
namespace qm::scanner {

class CChannel;

// The record kind in a Mirelda-protocol title, by the reply's function code.
QString MireldaKindWord(int replyFunction);

// The caption of the second value of a record: the volume at working conditions
// on a counter run, the differential pressure otherwise.
QString FlowCaption(const CChannel &channel);
// The run carries a density value: a condensate, or a gas density input.
bool RunCarriesDensity(const CChannel &channel);
// Heat value instead of density in the optional column of the Mirelda views.
bool ShowsHeatValueColumn(const CChannel &channel);
// The computer reports the calorific value (b153 bit 0x02).
bool HasCalorificValue(const CChannel &channel);
int Firmware(const CChannel &channel);
int Platform(const CChannel &channel);
bool IsPlatform26To29(const CChannel &channel);

// The cells of one row from a record of `size` bytes. A field that does not lie
// wholly inside the record leaves its cell empty.
class RecordCells {
public:
    RecordCells(ListRow row, int size, bool swap) : m_row(row), m_size(size), m_swap(swap) {}

    const std::uint8_t *record() const { return m_row.record(); }
    std::uint8_t byte(int offset) const { return record()[offset]; }
    bool holds(int offset, int length) const { return offset >= 0 && offset + length <= m_size; }

    void setText(int column, const QString &text) { m_row.setText(column, text); }
    void setFloat(int column, int offset);
    void setFloatUnswapped(int column, int offset);
    void setInt32(int column, int offset);
    void setInt16(int column, int offset);
    void setDuration(int column, int offset);
    // A 32-bit count of ten thousands and the float remainder after it.
    void setCounterReading(int column, int countOffset);

private:
    ListRow m_row;
    int m_size;
    bool m_swap;
};

// A value column of a record layout: its header and the field under it.
enum class CellKind { Float, Int32, Int16, Duration, CounterReading };
struct ValueColumn {
    QString caption;
    int width = 0;
    CellKind kind = CellKind::Float;
    int offset = 0;
};
using ValueColumns = std::vector<ValueColumn>;

void AddValueColumns(ResultListDialog &dialog, const ValueColumns &columns);
// The fields of `columns` into the cells from `firstColumn` on.
void SetValueCells(RecordCells &cells, int firstColumn, const ValueColumns &columns);

// Rows of every whole record of the dialog's buffer, in buffer order.
template <typename Fill>
void FillRecords(ResultListDialog &dialog, int recordSize, Fill fill)
{
    for (const std::uint8_t *record : dialog.records()) {
        RecordCells cells(dialog.addRow(record), recordSize, dialog.swap());
        fill(cells);
    }
}

} // namespace qm::scanner

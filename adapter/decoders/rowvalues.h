#pragma once

#include "adapter/declarations/recordcursor.h"
#include "adapter/declarations/recordtime.h"
#include "adapter/outputs/fixedrecord.h"
#include "platform/tables/table.h"

#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

// What the parameter decoders share: reading a declared field of a device record,
// and the values of one table row collected before the row is written. A field
// declared under the name of a column goes straight to that column.
namespace qm::adapter {

std::uint8_t byteOf(const RecordCursor &record, const RecordField &field);
float floatOf(const RecordCursor &record, const RecordField &field);
QByteArrayView bytesOf(const RecordCursor &record, const RecordField &field);
bool bitOf(const RecordCursor &record, const RecordField &field, std::uint8_t mask);

// The device time stamp in `field` (six bytes); nothing when it is no date and time.
std::optional<QDateTime> timeOf(const RecordCursor &record, const RecordField &field, const RecordTimeLayout &layout);

// A contract hour as the time field KontrH takes it; an hour above 23 is no time of
// day and fails the packet.
QTime contractHourTime(int hour);

class RowValues {
  public:
    void set(const char *column, QVariant value);
    // A field that tables of an older layout may lack: left out when the table has
    // no such field.
    void setIfPresent(const char *column, QVariant value);
    // The field's value into the column of the field's name.
    void setFloat(const RecordCursor &record, const RecordField &field);
    void setByte(const RecordCursor &record, const RecordField &field);

    // Sets the values, in order, on the row the table is appending or editing.
    void writeTo(tables::Table &row) const;

  private:
    struct Entry {
        const char *column;
        QVariant value;
        bool optional;
    };
    std::vector<Entry> entries_;
};

// Puts the table in edit state on the first row of the pipe, or appends one with
// N_QorNit (and Nitka, for a network pipe) set when it has none.
void editPipeRow(tables::Table &table, int pipeKey);
void editPipeRow(tables::Table &table, int pipeKey, int run);

} // namespace qm::adapter

#pragma once

#include "platform/tables/table.h"

#include <QString>

#include <optional>

// A pipe's row of a live table, found by the pipe key the viewer selects by.
namespace qm::viewer {

// The pipe key as the tables hold it: N_QorNit alone (flow-computer number × 10 +
// run), or N_QorNit and Nitka (serial number, run) for a calling-in computer.
struct PipeRowKey {
    int curPipeId = 0;
    bool ipServ = false;

    int computer() const { return curPipeId / 10; }
    int run() const { return curPipeId % 10; }
    // "1234" for the calling-in pipe 12342, "12342" otherwise.
    QString text() const;
};

// Moves to the pipe's first row; false when it has none.
bool locatePipeRow(tables::Table &table, const PipeRowKey &key);

// A field read as an integer whatever type it is stored as (older layouts keep some
// as Float, newer ones as Long); nothing when the table lacks the field.
std::optional<int> integerField(const tables::Table &table, const char *name);
// A field read as a number; nothing when the table lacks the field.
std::optional<double> realField(const tables::Table &table, const char *name);
// A field's number as a device told it: nothing when the table lacks the field or
// the row holds none in it.
std::optional<double> storedReal(const tables::Table &table, const char *name);

} // namespace qm::viewer

#pragma once

#include <QList>
#include <QString>

// The work table RepHead: the key and value rows of a pipe's static parameters that
// the commercial header forms print, captions in the language of the run.
namespace qm::viewer {

struct ViewerState;
class WorkTables;

// One row of RepHead: a caption and its value on the left and on the right.
struct HeaderRow {
    QString Field1, Value1, Field2, Value2;
    bool operator==(const HeaderRow &) const = default;
};

// The rows of the pipe's context and header texts (HeadRep), in print order.
QList<HeaderRow> headerRows(const ViewerState &state);

// Empties RepHead (making it when missing) and writes the rows.
void HeaderCreate(const ViewerState &state, WorkTables &work);

} // namespace qm::viewer

#pragma once

#include "platform/tables/database.h"

#include <QDateTime>

// The data of a pipe's commercial report header: whether the pipe has the rows of
// mgnov and stat that a header needs, and the header texts made from them, from the
// copies of the older layout for a period before the last configuration change.
//
//   HeadRep header(databases.varpel);
//   if (header.read(state, periodStart)) HeaderCreate(state, work);
namespace qm::viewer {

struct PipeContext;
struct ViewerState;

// Boards 26..29 print the higher heat of combustion when their options ask for it.
bool printsHigherHeat(const PipeContext &context);

class HeadRep {
  public:
    explicit HeadRep(tables::Database live);

    // Fills state.reports.header from empty texts and sets CommercialHeader, which
    // it returns. For a period before the configuration change it sets DataVersion
    // to the older version and the meter, medium and method of the older ident row:
    // the report builder restores the selected pipe's context when it ends.
    // A pipe that the identification did not find has no header.
    bool read(ViewerState &state, const QDateTime &periodStart);

  private:
    tables::Database live_;
};

} // namespace qm::viewer

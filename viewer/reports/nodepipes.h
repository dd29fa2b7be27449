#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "viewer/core/feedback.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/worktables.h"
#include "viewer/views/storage.h"

#include <QString>

#include <functional>
#include <vector>

// The pipes of the metering node as the ident table lists them, and what the reports
// over every pipe work with.
namespace qm::viewer {

struct NodeReportServices {
    ViewerState &state;
    // The live tables (BasePath).
    tables::Database varpel;
    WorkTables &work;
    TableSearch &search;
    Feedback &feedback;
    // Each pipe's storage, read afresh for each run.
    std::function<PipeStorages()> pipeStorages;
    // How the Objects file is tried while another program holds it.
    recordfile::HeldFile::Retry fileRetry = {};
    // How often a Granic that another program holds is tried.
    int granicTries = 2;
};

struct IdentPipe {
    int N_QorNit = 0; // as the row holds it: the serial number of a computer that calls in
    int key = 0;      // the pipe key: number × 10 + run
    QString NameNit;
};

// The rows of the live ident table, in table order. Throws tables::Error.
std::vector<IdentPipe> identPipes(const tables::Database &live);

// The volume of the daily row `rows` stands on, stored by the pipe's decoder in the
// unit of the row's date, in m3 with `inM3`, else in thousands of m3.
double shownDayVolume(const tables::Query &rows, const PipeStorage &pipe, bool inM3);

} // namespace qm::viewer

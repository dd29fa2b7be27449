#pragma once

#include "platform/tables/database.h"

#include <QString>

// A table that the viewer reads or fills, by reference: the database (folder) that
// holds it and its name. No folder or name is ever pasted into SQL text.
namespace qm::viewer {

struct TableRef {
    tables::Database database;
    QString name;
    // A month copy extracted from its archive into ArcTempPath.
    bool monthCopy = false;
};

} // namespace qm::viewer

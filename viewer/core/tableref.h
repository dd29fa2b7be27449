#pragma once

#include "platform/tables/database.h"
#include "platform/tables/error.h"
#include "platform/tables/table.h"

#include <QString>

#include <optional>

// A table that the viewer reads or fills, by reference: the database (folder) that
// holds it and its name. No folder or name is ever pasted into SQL text.
namespace qm::viewer {

struct TableRef {
    tables::Database database;
    QString name;
    // A month copy extracted from its archive into ArcTempPath.
    bool monthCopy = false;
};

// The table opened, or none when there is no such table: its file is looked up once,
// where asking whether it exists and then opening it would look it up twice.
inline std::optional<tables::Table> openIfPresent(const tables::Database &database, const QString &name,
                                                  tables::Database::Position position)
{
    try {
        return database.open(name, position);
    } catch (const tables::Error &error) {
        if (error.kind() == tables::ErrorKind::Missing)
            return std::nullopt;
        throw;
    }
}

} // namespace qm::viewer

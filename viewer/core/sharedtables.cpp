#include "viewer/core/sharedtables.h"

#include "platform/tables/error.h"

#include <algorithm>

namespace qm::viewer {

tables::Database sharedTables(tables::Options options, recordfile::HeldFile::Retry retry)
{
    options.busyTimeout = std::max<std::chrono::milliseconds>(std::chrono::milliseconds(1),
                                                              (retry.attempts - 1) * retry.pause);
    return tables::Database(QStringLiteral("shared"), std::move(options));
}

tables::Table openOrCreate(const tables::Database &shared, const QString &name, const tables::FieldList &fields)
{
    // Two seats may start at once: the table one of them made first stays.
    shared.createIfMissing(name, fields);
    return shared.open(name);
}

} // namespace qm::viewer

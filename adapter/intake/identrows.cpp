#include "adapter/intake/identrows.h"

namespace qm::adapter {

std::optional<IdentRow> IdentRows::find(const LiveStore &store, int pipeKey)
{
    const QString name = QStringLiteral("ident");
    const std::optional<std::uint64_t> mark = store.database().changeMark(name);
    if (mark && mark == mark_) {
        if (const auto kept = rows_.find(pipeKey); kept != rows_.end())
            return kept->second;
    } else {
        rows_.clear();
        mark_ = mark;
    }
    tables::Table ident = store.openUsable(name, tables::Database::Position::NoRow);
    if (!mark)
        return findIdentRow(ident, pipeKey);
    // The row is kept only as the file stood at the mark: a commit under way then (its
    // log written, not yet seen by readers) is waited for.
    const tables::Transaction settled(ident);
    std::optional<IdentRow> row = findIdentRow(ident, pipeKey);
    if (row)
        rows_.emplace(pipeKey, *row);
    return row;
}

} // namespace qm::adapter

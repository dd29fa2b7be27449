#include "adapter/intake/identrows.h"

namespace qm::adapter {

namespace {

std::optional<IdentRow> lookUp(tables::Table &ident, int pipeKey, std::optional<int> run)
{
    return run ? findIdentRow(ident, pipeKey, *run) : findIdentRow(ident, pipeKey);
}

} // namespace

std::optional<IdentRow> IdentRows::find(const LiveStore &store, int pipeKey)
{
    return find(store, {pipeKey, std::nullopt}, {});
}

std::optional<IdentRow> IdentRows::findRun(const LiveStore &store, int serial, int run,
                                           std::span<const LayoutUpgrade *const> upgrades)
{
    return find(store, {serial, run}, upgrades);
}

std::optional<IdentRow> IdentRows::find(const LiveStore &store, const Key &key,
                                        std::span<const LayoutUpgrade *const> upgrades)
{
    const QString name = QStringLiteral("ident");
    const std::optional<std::uint64_t> mark = store.database().changeMark(name);
    if (mark && mark == mark_) {
        if (const auto kept = rows_.find(key); kept != rows_.end())
            return kept->second;
    } else {
        rows_.clear();
        mark_ = mark;
    }
    tables::Table ident = store.openUsable(name, upgrades, tables::Database::Position::NoRow);
    if (!mark)
        return lookUp(ident, key.first, key.second);
    // The row is kept only as the file stood at the mark: a commit under way then (its
    // log written, not yet seen by readers) is waited for.
    const tables::Transaction settled(ident);
    std::optional<IdentRow> row = lookUp(ident, key.first, key.second);
    if (row)
        rows_.emplace(key, *row);
    return row;
}

} // namespace qm::adapter

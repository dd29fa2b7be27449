/*
 * Collects the open tables of one packet, each with its running transaction. adopt() is the single
 * way in; open() reaches it only when find() knows no table of that name, upper and lower case
 * being equal.
 */
#include "adapter/intake/packettables.h"

#include "platform/tables/error.h"

namespace qm::adapter {

PacketTables::PacketTables(const LiveStore &store) : store_(store), look_(store.database().options().holder) {}

PacketTables::~PacketTables()
{
    // Transactions end before their tables close.
    for (auto &entry : entries_)
        entry->transaction.reset();
}

tables::Table &PacketTables::adopt(tables::Table table)
{
    // Each entry has its own allocation, so the table references handed out stay valid when the
    // vector grows.
    entries_.push_back(std::make_unique<Entry>(std::move(table)));
    Entry &entry = *entries_.back();
    entry.transaction.emplace(entry.table);
    return entry.table;
}

tables::Table &PacketTables::main()
{
    if (entries_.empty())
        throw tables::Error(tables::ErrorKind::Invalid, QStringLiteral("the packet has no live table"));
    return entries_.front()->table;
}

tables::Table &PacketTables::open(const QString &name)
{
    return open(name, {});
}

tables::Table &PacketTables::open(const QString &name, std::span<const LayoutUpgrade *const> upgrades)
{
    // A table already open comes back as it is, without a look at the upgrades.
    if (tables::Table *opened = find(name))
        return *opened;
    return adopt(store_.openUsable(name, upgrades));
}

tables::Table *PacketTables::find(const QString &name)
{
    for (auto &entry : entries_) {
        if (entry->table.name().compare(name, Qt::CaseInsensitive) == 0)
            return &entry->table;
    }
    return nullptr;
}

void PacketTables::commit()
{
    for (auto &entry : entries_)
        entry->transaction->commit();
}

} // namespace qm::adapter

#pragma once

#include "adapter/intake/livestore.h"
#include "platform/tables/database.h"
#include "platform/tables/holder.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// The tables one packet writes. Each is opened once, in a transaction of its own
// that begins at once (so that a busy table is reported before any row is
// written); commit() stores them all after the last record. A packet that ends
// without commit(), by an exception, leaves every table as it was. The packet's
// look-ups of held tables read the holder's change queue once (tables::OneLook).
namespace qm::adapter {

class PacketTables {
  public:
    explicit PacketTables(const LiveStore &store);
    PacketTables(const PacketTables &) = delete;
    PacketTables &operator=(const PacketTables &) = delete;
    ~PacketTables();

    // Takes an open table in; the first one is the packet's live table.
    tables::Table &adopt(tables::Table table);
    // The live table of the packet (the table its row of the dispatch names).
    tables::Table &main();
    // Another live table the packet writes (ident, mgnov, ...), opened usable on
    // first use and the same object afterwards.
    tables::Table &open(const QString &name);
    // The same, its layout first brought up to date (LiveStore::openUsable).
    tables::Table &open(const QString &name, std::span<const LayoutUpgrade *const> upgrades);
    // The table of that name the packet has open; nullptr when it has none.
    tables::Table *find(const QString &name);

    void commit();

  private:
    struct Entry {
        explicit Entry(tables::Table opened) : table(std::move(opened)) {}
        tables::Table table;
        std::optional<tables::Transaction> transaction;
    };

    const LiveStore &store_;
    const tables::OneLook look_;
    std::vector<std::unique_ptr<Entry>> entries_; // in the order of opening
};

} // namespace qm::adapter

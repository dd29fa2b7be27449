#pragma once

#include "adapter/declarations/livetables.h"
#include "platform/tables/database.h"
#include "platform/tables/table.h"

#include <QString>

#include <span>

// Opening the live tables for packets and queries: a missing table is brought back
// or created, a damaged one is restored or moved aside and created anew, a busy one
// is left alone.
//
//   LiveStore store(adapter.databases().varpel);
//   store.setRestore(&reserveCopies);   // while reserve copies are on
//   tables::Table sutki = store.openUsable(QStringLiteral("sutki"), dailyUpgrades);
namespace qm::adapter {

// Puts a live table back from its reserve copy.
class TableRestore {
  public:
    virtual ~TableRestore() = default;
    // True when the table was put back (it exists afterwards).
    virtual bool restore(const QString &table) = 0;
    // A damaged table that restore() could not put back was set aside to the file
    // `setAsideAs` and made anew, empty: the operator is to know where its rows are.
    virtual void madeAnew(const QString &table, const QString &setAsideAs) = 0;
};

class LiveStore {
  public:
    explicit LiveStore(LiveTables live);

    const LiveTables &live() const { return live_; }
    const tables::Database &database() const { return live_.database(); }

    // Reserve copies, or nullptr while they are off.
    void setRestore(TableRestore *restore) { restore_ = restore; }

    // The table, open. When it does not exist it is restored, else created. When it
    // is damaged it is restored, else its file is moved aside to "<name>.bak" (".bak1",
    // ".bak2", ... beside earlier ones; logged and told to the restore) and the table
    // created anew. A table that another program holds (Busy), or whose password is
    // unknown, is never restored or recreated: the error reaches the caller, and the
    // sender tries again later. A caller that locates its row at once asks for the
    // table on no row.
    tables::Table openUsable(const QString &name,
                             tables::Database::Position position = tables::Database::Position::FirstRow) const;
    // The same, and an older layout brought up to date with each upgrade whose
    // trigger field the table lacks.
    tables::Table openUsable(const QString &name, std::span<const LayoutUpgrade *const> upgrades,
                             tables::Database::Position position = tables::Database::Position::FirstRow) const;

  private:
    void bringBack(const QString &name) const;
    tables::Table rebuildDamaged(const QString &name, const QString &reason) const;

    LiveTables live_;
    TableRestore *restore_ = nullptr;
};

} // namespace qm::adapter

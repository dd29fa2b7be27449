#pragma once

#include "adapter/core/settings.h"
#include "adapter/declarations/packetcontext.h"
#include "platform/tables/database.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>

// FoxPro twins of the live tables, for other software that reads that format:
// "<table>.DBF" in the FoxPro folder, the live table's fields in the same order
// (types and names as platform/dbf/twin.h gives them), without password.
//
// A decoder hands over the row it has just posted; the twin is written once the
// packet's rows are committed, so that a twin never holds a row that the live table
// lost, and a failing twin is logged on its own without costing the packet or any
// other copy.
//
//   twins.addDbf(context, hour1, 'h');                 // appends the posted row
//   twins.addDbf(context, avar, 'a', notCode0x95);     // the first copy leaves 0x95 rows out
//   twins.putPipeRow(context, stat, 's');              // one row per pipe: replaced or added
//   twins.putPipeRow(context, ident, FoxProTwins::kEveryKind);
namespace qm::adapter {

class FoxProTwins {
  public:
    // The kind letter of the twins that [view] DBF_Types does not switch (ident, month).
    static constexpr char kEveryKind = 0;
    // Rows of the live table that the first copy of a twin takes.
    using RowFilter = std::function<bool(const tables::Table &row)>;

    FoxProTwins(const AdapterSettings &settings, tables::Database live);

    // [Files] DBF is on with a usable folder, and the kind letter is in [view]
    // DBF_Types (or is kEveryKind). While not, the calls below do nothing.
    bool on(char kind) const;

    // addDbf: the row `table` stands on goes to the twin of the same name. A twin
    // that does not exist yet is made with every row of the table (each once, the
    // packet's rows included) that `firstCopy` takes; a twin whose layout differs
    // from the table's, or that cannot take the row, is made anew the same way.
    void addDbf(PacketContext &context, const tables::Table &table, char kind, RowFilter firstCopy = {});

    // The one row per pipe of stat, mgnov and ident: the twin's row of the same
    // N_QorNit takes every field of the posted row, or a row is added.
    void putPipeRow(PacketContext &context, const tables::Table &table, char kind);

    // exportToDbf, batchCopyTable: the twin of the live table made anew with the
    // rows `filter` takes (all without one). Readers see the old twin until the new
    // one is complete. Errors of the table layer and the file reach the caller.
    void exportToDbf(const QString &table, const RowFilter &filter = {});

  private:
    struct PendingRow {
        QString table;
        tables::FieldList layout;
        QVariantList values;
        quint64 sequence;
    };

    PendingRow pending(const tables::Table &table);
    void queue(PacketContext &context, PendingRow row, std::function<void(const PendingRow &)> write);
    void appendRow(const PendingRow &row, const RowFilter &firstCopy);
    void replacePipeRow(const PendingRow &row);
    bool coveredByCopy(const PendingRow &row) const;
    QString twinPathOf(const QString &table) const;

    const AdapterSettings &settings_;
    tables::Database live_;
    // Rows are numbered as they are queued. A full copy holds every row queued
    // before it (their packets are committed), so those rows are not written again.
    quint64 queued_ = 0;
    std::map<QString, quint64> copiedThrough_;
};

} // namespace qm::adapter

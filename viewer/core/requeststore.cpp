/*
 * Keeps the request records behind one interface in either of two places: a file per computer, or
 * rows of a shared table on a server. Both run the same cycle: take the record's lock, read it,
 * let the caller edit a copy, and write the differences before the lock goes. The table side
 * rebuilds the same byte record from its rows, so callers edit one type, and it turns table errors
 * into record-file errors, so they catch one type too.
 */
#include "viewer/core/requeststore.h"

#include "platform/tables/query.h"
#include "viewer/core/sharedtables.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

namespace qm::viewer {

namespace {

// --- files ------------------------------------------------------------------

class RequestFiles final : public RequestStore {
  public:
    explicit RequestFiles(QString basePath) : basePath_(std::move(basePath)) {}

    bool change(const QString &computer, Retry retry,
                const std::function<bool(TPollRequestRecord &)> &change) const override
    {
        // The file object lives to the end of the method, so reading, the callback and writing all
        // happen under one lock. The callback should therefore be short.
        recordfile::HeldFile file = openRequestFile(requestFilePath(basePath_, computer), retry);
        const TPollRequestRecord read = TPollRequestRecord::fromBytes(file.read(0));
        // The record as read stays untouched, as the base that writeChangedFields compares with.
        TPollRequestRecord changed = read;
        // Nothing is written on false, yet a missing file has already been made by the opening
        // above.
        if (!change(changed))
            return false;
        writeChangedFields(file, read, changed);
        return true;
    }

    void clear(const QString &computer, Retry retry) const override
    {
        openRequestFile(requestFilePath(basePath_, computer), retry).write(0, TPollRequestRecord().bytes());
    }

    QStringList computers() const override
    {
        // The names the viewer makes, and no other: a record is found again by its name.
        QStringList names;
        // Only the last suffix is cut, so "PC.LAB.rqs" gives "PC.LAB", the very name from which
        // requestFilePath makes that path again.
        for (const QFileInfo &file :
             QDir(basePath_).entryInfoList({QStringLiteral("*.rqs")}, QDir::Files | QDir::CaseSensitive, QDir::Name))
            names.append(file.completeBaseName());
        return names;
    }

    std::unique_ptr<Held> hold(const QString &computer, Retry retry) const override
    {
        // Adds just the open file to the empty base; destroying the object through Held closes the
        // file and so ends the lock.
        struct HeldRequestFile : Held {
            explicit HeldRequestFile(recordfile::HeldFile file) : file(std::move(file)) {}
            recordfile::HeldFile file;
        };
        return std::make_unique<HeldRequestFile>(openRequestFile(requestFilePath(basePath_, computer), retry));
    }

  private:
    QString basePath_;
};

// --- the table server ---------------------------------------------------------

// The gas-composition values and the columns that hold them in the row of their slot.
struct ValueColumn {
    RequestValue value;
    const char *column;
};
// The order must match the value columns in the SELECT of LockedRequest::read(), where entry i is
// field 2 + i. The same names serve the updates, the new rows and the table's layout.
constexpr std::array<ValueColumn, 4> kValueColumns{{
    {RequestValue::Density, "Density"},
    {RequestValue::CO2, "CO2"},
    {RequestValue::N2, "N2"},
    {RequestValue::AtmPressure, "AtmPressure"},
}};

// Keeps the message and passes on whether the error was a lock held elsewhere, which is how
// callers tell a busy record from a real failure.
recordfile::RecordFileError storeError(const tables::Error &error)
{
    return recordfile::RecordFileError(error.message(), error.kind() == tables::ErrorKind::Busy);
}

// The computer's rows of an open request table, locked for its transaction.
class LockedRequest {
  public:
    // The transaction begins in the initializer list, before the update runs, so the row locks
    // last until it ends. The update returns the number of rows it touched: zero means that the
    // computer has no record yet, and the rows are then made in the same transaction.
    LockedRequest(tables::Table &table, const QString &computer)
        : table_(table), computer_(computer), transaction_(table)
    {
        // Writing the rows as they are takes their row locks: the server's flock.
        if (run(QStringLiteral("UPDATE {Requests} SET SlotValue = SlotValue WHERE Computer = ?"), {computer}) == 0)
            makeRecord();
    }

    // Starts from the zero record, so a slot without a row reads as 0.
    TPollRequestRecord read()
    {
        tables::Query rows(table_, QStringLiteral("SELECT Slot, SlotValue, Density, CO2, N2, AtmPressure "
                                                  "FROM {Requests} WHERE Computer = ?"),
                           {computer_});
        rows.open();
        TPollRequestRecord record;
        for (bool more = rows.first(); more; more = rows.next()) {
            // The stored number is the byte offset itself. It must be checked before it addresses
            // the record: 200, say, would lie beyond the 93 bytes.
            const auto slot = RequestSlot(rows.field(0).asInt());
            if (!isSlot(slot))
                continue;
            record.setSlot(slot, std::uint16_t(rows.field(1).asInt()));
            // The values belong to the GasWrite row; in the other rows these columns are blank and
            // must not overwrite what was read.
            if (slot != RequestSlot::GasWrite)
                continue;
            for (std::size_t i = 0; i < kValueColumns.size(); ++i)
                record.setValue(kValueColumns[i].value, float(rows.field(2 + int(i)).asDouble()));
        }
        return record;
    }

    // Updates existing rows and inserts none, relying on the constructor to have made them. Each
    // changed slot or value is a statement of its own, so columns that did not change are not
    // touched.
    void write(const TPollRequestRecord &read, const TPollRequestRecord &changed)
    {
        for (const RequestSlot slot : recordSlots()) {
            if (changed.slot(slot) != read.slot(slot))
                updateSlot(slot, QStringLiteral("SlotValue"), changed.slot(slot));
        }
        for (const ValueColumn &value : kValueColumns) {
            if (changed.value(value.value) != read.value(value.value))
                updateSlot(RequestSlot::GasWrite, QString::fromLatin1(value.column),
                           double(changed.value(value.value)));
        }
    }

    // Ends the transaction and with it the row locks; no read or write should follow on this
    // object.
    void commit() { transaction_.commit(); }

  private:
    static bool isSlot(RequestSlot slot)
    {
        const std::span<const RequestSlot> known = recordSlots();
        return std::find(known.begin(), known.end(), slot) != known.end();
    }

    qint64 run(const QString &sql, QVariantList parameters)
    {
        return tables::Query(table_, sql, std::move(parameters)).exec();
    }

    // The zero record, as a missing file is made.
    void makeRecord()
    {
        // Each slot gets its row even though it is 0, because updateSlot can change only a row
        // that exists.
        for (const RequestSlot slot : recordSlots()) {
            table_.append();
            table_.field("Computer").setString(computer_);
            table_.field("Slot").setInt(int(slot));
            table_.field("SlotValue").setInt(0);
            if (slot == RequestSlot::GasWrite) {
                for (const ValueColumn &value : kValueColumns)
                    table_.field(value.column).setDouble(0);
            }
            table_.post();
        }
    }

    // `column` is one of the table's own names, never outside text.
    void updateSlot(RequestSlot slot, const QString &column, const QVariant &value)
    {
        // A parameter can carry a value but not a column name, so the name is put into the text
        // and everything else is bound.
        run(QStringLiteral("UPDATE {Requests} SET %1 = ? WHERE Computer = ? AND Slot = ?").arg(column),
            {value, computer_, int(slot)});
    }

    // Not owned: the table must outlive this object, so change() and hold() declare it ahead of
    // the lock.
    tables::Table &table_;
    QString computer_;
    tables::Transaction transaction_;
};

class RequestRows final : public RequestStore {
  public:
    explicit RequestRows(tables::Options options) : options_(std::move(options)) {}

    bool change(const QString &computer, Retry retry,
                const std::function<bool(TPollRequestRecord &)> &change) const override
    {
        // The callback runs inside the block too, so a table error it raises reaches the caller as
        // a record-file error as well.
        try {
            tables::Table table = openTable(retry);
            LockedRequest locked(table, computer);
            const TPollRequestRecord read = locked.read();
            TPollRequestRecord changed = read;
            const bool changes = change(changed);
            if (changes)
                locked.write(read, changed);
            locked.commit(); // keeps a record made just now
            return changes;
        } catch (const tables::Error &error) {
            throw storeError(error);
        }
    }

    // The rows hold nothing but the slots and values.
    void clear(const QString &computer, Retry retry) const override
    {
        // Goes through change(), so the lock and the making of a missing record are the same, and
        // only fields that are not yet zero cost an update.
        change(computer, retry, [](TPollRequestRecord &record) {
            record = TPollRequestRecord();
            return true;
        });
    }

    QStringList computers() const override
    {
        try {
            const tables::Database shared = sharedTables(options_, {});
            // Before the first use the table does not exist; that means no records, not an error.
            if (!shared.exists(kRequestTable))
                return {};
            tables::Query names(shared, QStringLiteral("SELECT DISTINCT Computer FROM {Requests} ORDER BY Computer"));
            names.open();
            QStringList found;
            for (bool more = names.first(); more; more = names.next())
                found.append(names.field(0).asString());
            return found;
        } catch (const tables::Error &error) {
            throw storeError(error);
        }
    }

    bool isReady() const override
    {
        try {
            return sharedTables(options_, {}).exists(kRequestTable);
        } catch (const tables::Error &) {
            return true;
        }
    }

    std::unique_ptr<Held> hold(const QString &computer, Retry retry) const override
    {
        // The order of the members matters: they are destroyed in reverse, so the lock and its
        // transaction go before the table they refer to.
        struct HeldRows : Held {
            explicit HeldRows(tables::Table opened) : table(std::move(opened)) {}
            tables::Table table;
            std::optional<LockedRequest> locked;
        };
        try {
            auto held = std::make_unique<HeldRows>(openTable(retry));
            // The lock is built only when the table has its final place on the heap. It keeps a
            // reference to the table, which moving the table afterwards would leave dangling.
            held->locked.emplace(held->table, computer);
            return held;
        } catch (const tables::Error &error) {
            throw storeError(error);
        }
    }

  private:
    tables::Table openTable(Retry retry) const
    {
        // The retry becomes the server's lock timeout: 5 attempts with a pause of 100 ms wait 400
        // ms, since there is no pause after the last try.
        return openOrCreate(sharedTables(options_, retry), kRequestTable, requestFields());
    }

    tables::Options options_;
};

} // namespace

tables::FieldList requestFields()
{
    tables::FieldList fields{{QStringLiteral("Computer"), tables::FieldType::Alpha, tables::kMaxAlphaSize},
                             {QStringLiteral("Slot"), tables::FieldType::Short},
                             {QStringLiteral("SlotValue"), tables::FieldType::Word}};
    // The value columns come from kValueColumns, so a new entry there widens the layout; the
    // SELECT in LockedRequest::read() has to be extended by hand.
    for (const ValueColumn &value : kValueColumns)
        fields.append({QString::fromLatin1(value.column), tables::FieldType::Float});
    return fields;
}

std::shared_ptr<const RequestStore> RequestStore::of(const QString &basePath, const tables::Options &options)
{
    // An empty server name selects the files. The store is shared and const, as its methods keep
    // no state between calls.
    if (options.server.isEmpty())
        return std::make_shared<RequestFiles>(basePath);
    return std::make_shared<RequestRows>(options);
}

} // namespace qm::viewer

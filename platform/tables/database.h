#pragma once

#include "platform/tables/field.h"
#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace qm::tables {

class TableHolder;

namespace detail {
class Attachments;
struct OpenedFile;
class ServerTables;
} // namespace detail

struct Options {
    // Passwords the layer opens protected tables with (from the settings).
    QStringList passwords;
    // How long to wait for a table another program holds before reporting it busy.
    std::chrono::milliseconds busyTimeout{5000};
    // Keeps the files that open() and one-table queries use open between them
    // (holder.h); none: every operation opens its file and closes it again.
    std::shared_ptr<TableHolder> holder = nullptr;
    // The PostgreSQL server that holds the tables in place of files: a libpq
    // connection string without the password ("host=db1 dbname=quelmar user=dispatch");
    // empty: files. The role logs in with the first of `passwords` that the server
    // takes (none: libpq's password file); a refused login is PasswordRefused. A folder
    // is a schema of the server (servertables.h); the holder has nothing to hold there.
    QString server = {};
    // Tables of files that are emptied and filled anew at every use (names, any case):
    // their commits do not wait for the disk. A power cut may lose their last commits;
    // the log keeps the file whole.
    QStringList scratchTables = {};
};

// What Database::copyAsCommitted knows of a copy it made, so that the next copy of
// the same table writes only the rows changed since: the connection the table was
// copied from and the commits of others it had seen; the same of the copy's connection
// that wrote its rows when the copy's database holds it (a holder, holder.h), else the
// copy's file as it was left. Empty at first: the first copy is whole.
struct KeptCopy {
    struct FileState {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        qint64 size = 0, modified = 0;
        bool operator==(const FileState &) const = default;
    };
    std::uint64_t connection = 0;
    qint64 seenCommits = 0;
    std::uint64_t copyConnection = 0; // none: the file states tell
    qint64 copySeenCommits = 0;
    FileState file, log;
};

// The role a table server's connection string logs in as (its user, else libpq's
// default); empty on files or for a connection string that does not read.
QString serverRole(const Options &options);

// A database is a folder; on a server (Options::server) it is a schema of the server,
// and what is said below of files and claims holds for files only: the server's
// locks do their work, and a lock wait beyond the busy timeout is Busy.
//
// A database is a folder; each table is one SQLite file "<name>.DB" in it holding
// one table named <name>. Table names match file names without regard to case. A
// file of no bytes holds no table: the table is missing, and making it replaces the file.
// Every operation opens the file it needs and closes it again, unless the options
// name a holder; the object itself is a cheap value.
//
// A program that holds table files open (the adapter, through a TableHolder) lets go
// of a file whenever another program needs it alone. Every operation here that
// replaces, moves, deletes or rewrites a table file (create over an existing table,
// remove, addFields, pack, setAside, copy over an existing target) first claims it:
// it makes and locks "<file>-claim" beside it for as long as it runs. A holder learns
// of a claim mark made beside a file it holds when it lends or takes back the file
// (its folder's watch, holder.h), looks for every claim every 20 ms while it holds
// files, and lets go at once (holders in the claiming process even before the claim
// waits); it opens the file again only after the claim is gone. So another
// program asks for a file the adapter holds simply by calling these operations; a
// program that changes table files without this layer must make and lock the claim
// itself (flock, LOCK_EX) and wait until the file has no other connection.
// A claim waits at most the busy timeout for another claim of the same file.
class Database {
  public:
    explicit Database(QString folder, Options options = {});

    const QString &folder() const { return folder_; }
    const Options &options() const { return options_; }
    bool onServer() const { return server_ != nullptr; }

    // The file of a table: the existing one whose name matches without case, else
    // "<folder>/<name>.DB". On a server: the table's server, schema and name.
    QString filePath(const QString &name) const;
    bool exists(const QString &name) const;

    // Creates the table anew (an existing table of that name is replaced by an empty
    // one, unless another program holds it: Busy). With a password the table opens
    // only for a layer that knows it.
    void create(const QString &name, const FieldList &fields, const QString &password = {}) const;
    // The same with an index on one of the fields (Invalid when the list lacks it).
    void create(const QString &name, const FieldList &fields, const Index &index) const;
    // Makes the table only while no table of that name exists, in one step: false,
    // with the existing table and its rows untouched, when one does (another program
    // made it meanwhile).
    bool createIfMissing(const QString &name, const FieldList &fields) const;
    // Deletes the table file (Busy while another program holds it). A damaged file is
    // deleted too.
    void remove(const QString &name) const;
    // Deletes every row.
    void empty(const QString &name) const;
    // Deletes every row if the table's fields are `fields`; false, the table left as
    // it is, if they are not. One opening of the table for both.
    bool emptyIfFieldsAre(const QString &name, const FieldList &fields) const;
    // The table on its first row; on no row for a caller that moves it at once (to
    // the row it locates, to a row it appends): the first row is then never read.
    enum class Position { FirstRow, NoRow };
    Table open(const QString &name, Position position = Position::FirstRow) const;
    FieldList fields(const QString &name) const;
    // A mark of the table's file as it is now, for a caller that keeps what it read
    // from the table: the mark moves with every change of the file (a commit of any
    // connection, this program's own included; the file replaced, moved or removed).
    // What a Transaction begun after the mark was taken reads stays true while the
    // mark is the same: the transaction waits for a commit that was under way.
    // Nothing when that cannot be told without reading the file (no holder, or the
    // file not held in a folder it watches; a server): read the table anew. In a
    // stretch of OneLook (holder.h) the mark is the file's as the stretch first looked.
    std::optional<std::uint64_t> changeMark(const QString &name) const;
    // Appends fields at the end of an older layout; the rows keep their values and the
    // new fields are blank. All or none are added.
    void addFields(const QString &name, const FieldList &fields) const;
    // A lookup index over these fields, in this order, unless the table has one
    // already: reads that select by the leading fields (a pipe and its period) find
    // their rows without reading the whole table. Rows, their values and the table
    // order stay as they are. Invalid when a field is not one of the table's; Busy
    // while another program writes the table.
    void addIndex(const QString &name, const QStringList &fields) const;
    // Reclaims the space of deleted rows.
    void pack(const QString &name) const;
    // Copies a table through SQLite's online backup (a consistent copy while other
    // programs write), into `target` under `targetName`; the copy holds a table of that
    // name and keeps the password. An existing target is overwritten in place, so that
    // programs reading it see the old or the new table, never a mix; a damaged target
    // is replaced (a restore from the reserve copy).
    void copy(const QString &name, const Database &target, const QString &targetName) const;
    // The same copy of the table open as `committed`, as its last Transaction left it:
    // Busy when the file holds more or less than that now (another program committed
    // since, or moved, removed or replaced the file), so that a caller that copies what
    // it stored never copies a state without it. A Transaction that wrote nothing (or was
    // rolled back) left nothing to keep: the table is copied as it is.
    //
    // With `kept`, a copy the last call made is brought up to date by the rows changed
    // since, in one transaction of the copy's own, while `kept` shows that the copy is
    // as that call left it and the table changed meanwhile only through the connection
    // of `committed` (or the held connection it continues, one its holder let go while
    // idle); else, the first time, the copy is whole. So a copy kept after every commit
    // costs what the commit wrote, and a copy that is missing, damaged or behind is
    // made whole once. On a server the same holds by the commits the server counts,
    // and a whole copy fills the copy anew in place (ServerTables::copyAsCommitted).
    void copyAsCommitted(Table &committed, const Database &target, const QString &targetName,
                         KeptCopy *kept = nullptr) const;
    // The same copy, made under a temporary file and put into place only while no
    // table of that name exists: false, with the target untouched, when one does
    // (another program made it meanwhile).
    bool copyIfMissing(const QString &name, const Database &target, const QString &targetName) const;
    // Moves a damaged table file aside, so that the table can be created anew, to the
    // first free name of `backupFileName`, then `backupFileName` + "1", "2", ... in the
    // same folder (an earlier file set aside is never replaced); returns the name it
    // took. A table that opens is not damaged and is refused (Invalid); a busy one
    // reports Busy.
    QString setAside(const QString &name, const QString &backupFileName) const;
    // The settings of a connection for the table file at `path`, as the statements
    // that make them on the connection's `schema` ("main" or an attached one).
    QStringList settingsFor(const QString &path, const QString &schema) const;

  private:
    friend class Query;
    friend class detail::Attachments;

    // False when `replace` is off and a table of that name exists.
    bool createTable(const QString &name, const FieldList &fields, const QString &password, const Index &index,
                     bool replace) const;
    bool copyOnServer(const QString &name, const Database &target, const QString &targetName, bool replace) const;
    void copyFile(detail::Connection &source, const QString &sourceTable, const Database &target,
                  const QString &targetName) const;
    // The rows of `committed` named in `rows` into the copy `targetName`, while the copy
    // is as `last` left it: false, with nothing written, when it is not, is missing or
    // damaged or has another layout. Notes the copy's held connection in `made`.
    static bool copyRows(Table &committed, const std::set<qint64> &rows, const Database &target,
                         const QString &targetName, const KeptCopy &last, KeptCopy &made);
    detail::Connection connect(const QString &path) const;
    // The table's file on a connection of its own, never a held one.
    detail::Connection openFile(const QString &name, detail::TableFile &file) const;
    // The table's file, held by the holder when there is one.
    detail::OpenedFile openTable(const QString &name) const;
    // The file of table `name`, if there is one (files only).
    std::optional<QString> fileOf(const QString &name) const;
    QString existingFile(const QString &name) const;

    QString folder_;
    Options options_;
    std::shared_ptr<const detail::ServerTables> server_;
};

// Groups the changes to one table so that they are stored together: nothing is
// stored until commit() returns. Leaving the scope without commit() (an exception, an
// early return) rolls every change back. The write lock is taken at once, so that a
// busy table is reported before any row is written.
class Transaction {
  public:
    explicit Transaction(Table &table);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    // Busy, after the commit, when another program moved, removed or replaced the
    // table's file while the rows were written (a folder above it renamed, say): they
    // went with that file and are not in the table.
    void commit();

  private:
    Table &table_;
    bool open_ = true;
    qint64 changesAtBegin_ = 0;
};

} // namespace qm::tables

#include "platform/tables/database.h"

#include "platform/paths/paths.h"
#include "platform/tables/holder.h"
#include "platform/tables/servertables.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::tables {

namespace {

// The file at `path` as the disk tells it, to know later whether anything wrote it.
KeptCopy::FileState fileState(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Whether the file of a copy, open now for its next rows, is as the last copy left it.
// The open made the log when the last copy left none.
bool isAsLeft(const QString &path, const KeptCopy &last)
{
    const KeptCopy::FileState log = fileState(path + QStringLiteral("-wal"));
    return last.file == fileState(path) && (last.log == log || (!last.log.exists && log.size == 0));
}

// `fields` as `layout` spells them; Invalid for a field the table lacks or for none.
QStringList indexFields(const QString &table, const FieldList &layout, const QStringList &fields)
{
    QStringList names;
    for (const QString &field : fields) {
        const auto found = std::find_if(layout.begin(), layout.end(), [&field](const FieldDef &def) {
            return def.name.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (found == layout.end())
            throw Error(ErrorKind::Invalid,
                        QStringLiteral("the index field \"%1\" is not one of the fields of %2").arg(field, table));
        names.append(found->name);
    }
    if (names.isEmpty())
        throw Error(ErrorKind::Invalid, QStringLiteral("an index of %1 names no field").arg(table));
    return names;
}

void requireTableName(const QString &name)
{
    if (!isValidTableName(name))
        throw Error(ErrorKind::Invalid, QStringLiteral("invalid table name \"%1\"").arg(name));
}

void requireBothOnServer(const Database &source, const QString &name, const Database &target)
{
    requireTableName(name);
    if (source.options().server.isEmpty() || target.options().server.isEmpty())
        throw Error(ErrorKind::Invalid, QStringLiteral("%1: a table is not copied between a server and files")
                                            .arg(source.filePath(name)));
}

// SQLite's companions of a table file; stale ones must never meet a new file.
void removeCompanions(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw Error(ErrorKind::Failed,
                    QStringLiteral("%1: cannot delete: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    removeCompanions(path);
}

void renameFile(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: a reader finds the old file or the new.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(
            ErrorKind::Failed,
            QStringLiteral("%1: cannot rename to %2: %3").arg(from, to, QString::fromLocal8Bit(strerror(errno))));
}

// Renames `from` to `to` unless `to` exists, in one step: false when it does.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw Error(ErrorKind::Failed,
                QStringLiteral("%1: cannot rename to %2: %3").arg(from, to, QString::fromLocal8Bit(strerror(errno))));
}

// A table file of no bytes holds no table yet: SQLite makes one whenever a program
// opens a missing file with creation on (the sqlite3 shell does for any name it is
// given), and it must not stand for a table, nor stand in the way of making one. Its
// log is looked at too, lest rows that only the log holds be taken for none.
bool holdsNoTable(const QFileInfo &file)
{
    return file.size() == 0 && QFileInfo(file.filePath() + QLatin1String("-wal")).size() == 0;
}

// Puts the new table file `from` in place as `to` unless a table is there already:
// false when one is. A file there that holds no table is replaced under its claim, so
// that a table another program puts there meanwhile is never replaced.
bool placeUnlessTable(const QString &from, const QString &to, std::chrono::milliseconds timeout)
{
    if (renameWithoutReplacing(from, to))
        return true;
    const detail::Claim claim(to, timeout);
    if (!holdsNoTable(QFileInfo(to)))
        return false;
    removeCompanions(to);
    renameFile(from, to);
    return true;
}

// A file name in the folder of the table being made, private to this process.
QString temporaryPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(QStringLiteral(".%1.DB.%2.new").arg(name).arg(::getpid()));
}

void backup(detail::Connection &source, detail::Connection &target)
{
    sqlite3_backup *copy = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!copy)
        target.fail(sqlite3_errcode(target.handle()), QStringLiteral("starting a copy of %1").arg(source.path()));
    // One step: the copy is one consistent state of the source, however others write.
    const int code = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (code != SQLITE_DONE)
        target.fail(code, QStringLiteral("copying %1").arg(source.path()));
}

void renameTable(detail::Connection &connection, const QString &from, const QString &to)
{
    if (from.compare(to, Qt::CaseInsensitive) != 0)
        connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(from), quoted(to)));
}

// A table copy made under a temporary file in the target folder and handed to
// `place`, which puts it where it belongs (false: it did not); the temporary file
// never outlives the call.
bool copyThroughTemporaryFile(detail::Connection &source, const QString &sourceTable, const QString &targetFolder,
                              const QString &targetName, std::chrono::milliseconds busyTimeout,
                              const std::function<bool(const QString &temporary)> &place)
{
    if (!QFileInfo(targetFolder).isDir())
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no such folder").arg(targetFolder));
    const QString temporary = temporaryPath(targetFolder, targetName);
    removeFile(temporary);
    try {
        {
            detail::Connection copy = detail::Connection::open(temporary, true, busyTimeout);
            backup(source, copy);
            renameTable(copy, sourceTable, targetName);
            copy.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        }
        if (place(temporary))
            return true;
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    removeFile(temporary);
    return false;
}

// Switches a WAL file back to a rollback journal, which SQLite allows only while no
// other connection has the file open; it waits for none, so the wait is here.
void waitUntilAlone(detail::Connection &connection, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        try {
            detail::Statement mode(connection, QStringLiteral("PRAGMA journal_mode = DELETE"));
            mode.step();
            if (toString(mode.column(0)).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
                return;
            if (deadline.hasExpired())
                throw Error(ErrorKind::Busy, QStringLiteral("%1: in use by another program").arg(connection.path()),
                            connection.path());
        } catch (const Error &error) {
            if (error.kind() != ErrorKind::Busy || deadline.hasExpired())
                throw;
        }
        QThread::msleep(20);
    }
}

// Runs `work` while no other connection has the table file open, and the exclusive
// lock keeps it so. A file that is not a database has nobody to wait for.
void whileHeldAlone(detail::Connection &connection, std::chrono::milliseconds timeout,
                    const std::function<void()> &work)
{
    try {
        waitUntilAlone(connection, timeout);
        connection.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const Error &error) {
        if (error.kind() != ErrorKind::Damaged)
            throw;
    }
    work();
}

// Refuses a table whose password the layer does not know, and replaces an old
// check value by the slow one on the way.
void admitPassword(detail::Connection &connection, const detail::TableFile &file, const QStringList &passwords,
                   const QString &path)
{
    const std::optional<QString> password = detail::checkPassword(file, passwords, path);
    if (password && detail::hasLegacyCheck(file))
        detail::rewritePasswordCheck(connection, *password);
}

QString fileNameOf(const QString &table)
{
    return table + QLatin1String(".DB");
}

bool holdsAnyRow(detail::Connection &connection, const QString &quotedTable)
{
    detail::Statement first(connection, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quotedTable));
    return first.step();
}

// A work table emptied before every view is mostly empty already; deleting from an
// empty table would still write its root page to the log.
void deleteEveryRow(detail::OpenedFile opened)
{
    const QString table = quoted(opened.file.table);
    if (holdsAnyRow(opened.connection, table))
        opened.connection.exec(QStringLiteral("DELETE FROM %1").arg(table));
}

} // namespace

QString serverRole(const Options &options)
{
    if (options.server.isEmpty())
        return {};
    try {
        return detail::ServerAddress(options.server).role();
    } catch (const Error &) {
        return {};
    }
}

Database::Database(QString folder, Options options) : folder_(QDir(folder).absolutePath()), options_(std::move(options))
{
    if (!options_.server.isEmpty())
        server_ = std::make_shared<const detail::ServerTables>(options_.server, folder_, options_.passwords,
                                                               options_.busyTimeout);
}

QString Database::filePath(const QString &name) const
{
    requireTableName(name);
    if (server_)
        return server_->describe(name);
    return paths::fileInFolder(folder_, fileNameOf(name));
}

bool Database::exists(const QString &name) const
{
    if (server_) {
        requireTableName(name);
        return server_->exists(name);
    }
    return fileOf(name).has_value();
}

std::optional<QString> Database::fileOf(const QString &name) const
{
    requireTableName(name);
    // A held file is known to be still there, the one this name finds.
    if (options_.holder) {
        if (std::optional<QString> held = options_.holder->heldFile(folder_, name))
            return held;
    }
    // One look at the disk finds a name spelt as its file is, two one found in
    // another case before ("Ident" and "ident.DB").
    const QFileInfo file = paths::fileInfoInFolder(folder_, fileNameOf(name));
    if (!file.isFile() || holdsNoTable(file))
        return std::nullopt;
    return file.filePath();
}

std::optional<std::uint64_t> Database::changeMark(const QString &name) const
{
    requireTableName(name);
    if (server_ || !options_.holder)
        return std::nullopt;
    return options_.holder->changeMark(folder_, name);
}

QString Database::existingFile(const QString &name) const
{
    const std::optional<QString> path = fileOf(name);
    if (!path)
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no table %2").arg(folder_, name),
                    QDir(folder_).filePath(fileNameOf(name)));
    return *path;
}

detail::Connection Database::connect(const QString &path) const
{
    detail::Connection connection = detail::Connection::open(path, false, options_.busyTimeout);
    for (const QString &setting : settingsFor(path, QStringLiteral("main")))
        connection.exec(setting);
    return connection;
}

QStringList Database::settingsFor(const QString &path, const QString &schema) const
{
    const bool scratch = options_.scratchTables.contains(QFileInfo(path).completeBaseName(), Qt::CaseInsensitive);
    // A packet is answered "stored" after its commit: the commit must survive a power cut.
    if (!scratch)
        return {QStringLiteral("PRAGMA %1.synchronous = FULL").arg(schema)};
    // A scratch table is emptied before every use. Zeroing each page the emptying frees,
    // as the system's SQLite does by default, writes the table out once more; its rows
    // are copies of the live tables' and the pages are written over at the next use.
    // FAST still clears what was deleted from every page that is written anyway.
    return {QStringLiteral("PRAGMA %1.synchronous = NORMAL").arg(schema),
            QStringLiteral("PRAGMA %1.secure_delete = FAST").arg(schema)};
}

detail::Connection Database::openFile(const QString &name, detail::TableFile &file) const
{
    const QString path = existingFile(name);
    detail::Connection connection = connect(path);
    file = detail::inspect(connection, QStringLiteral("main"), name);
    admitPassword(connection, file, options_.passwords, path);
    return connection;
}

detail::OpenedFile Database::openTable(const QString &name) const
{
    const std::shared_ptr<TableHolder> &holder = options_.holder;
    std::optional<detail::OpenedFile> held;
    if (holder) {
        requireTableName(name);
        held = holder->borrow(folder_, name);
    }
    const QString path = held ? held->connection.path() : existingFile(name);
    if (holder && !held)
        held = holder->borrow(folder_, name, path);
    if (held) {
        detail::checkPassword(held->file, options_.passwords, path);
        return std::move(*held);
    }
    // What is written while another operation claims the file may be replaced or
    // removed with it: the file is let be until the claim is gone.
    detail::waitUnclaimed(path, options_.busyTimeout);
    detail::OpenedFile opened{connect(path), {}, {}};
    opened.file = detail::inspect(opened.connection, QStringLiteral("main"), name);
    admitPassword(opened.connection, opened.file, options_.passwords, path);
    opened.layout = detail::readLayout(opened.connection, QStringLiteral("main"), opened.file.table);
    if (holder)
        holder->adopt(opened, folder_, name);
    return opened;
}

Table Database::open(const QString &name, Position position) const
{
    const bool onFirstRow = position == Position::FirstRow;
    if (server_) {
        requireTableName(name);
        detail::ServerTables::Opened opened = server_->open(name);
        return Table(std::move(opened.connection), opened.name, std::move(opened.layout), server_->rowsOf(name),
                     server_->viewOf(name), onFirstRow);
    }
    detail::OpenedFile opened = openTable(name);
    const QString table = QStringLiteral("main.") + quoted(opened.file.table);
    return Table(std::move(opened.connection), opened.file.table, std::move(opened.layout), table, table, onFirstRow);
}

FieldList Database::fields(const QString &name) const
{
    if (server_) {
        requireTableName(name);
        return server_->open(name).layout;
    }
    return openTable(name).layout;
}

void Database::create(const QString &name, const FieldList &fields, const QString &password) const
{
    createTable(name, fields, password, {}, true);
}

void Database::create(const QString &name, const FieldList &fields, const Index &index) const
{
    createTable(name, fields, {}, index, true);
}

bool Database::createIfMissing(const QString &name, const FieldList &fields) const
{
    return createTable(name, fields, {}, {}, false);
}

bool Database::createTable(const QString &name, const FieldList &fields, const QString &password, const Index &index,
                           bool replace) const
{
    requireTableName(name);
    checkFieldList(fields);
    if (server_)
        return server_->create(name, fields, index, replace);
    const QString columns = columnsSql(fields) + indexSql(fields, index);
    if (!QFileInfo(folder_).isDir())
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no such folder").arg(folder_));
    const QString target = filePath(name);
    const QString temporary = temporaryPath(folder_, name);
    removeFile(temporary);
    try {
        {
            detail::Connection connection = detail::Connection::open(temporary, true, options_.busyTimeout);
            connection.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            connection.exec(QStringLiteral("BEGIN"));
            connection.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), columns));
            if (!password.isEmpty()) {
                connection.exec(QStringLiteral("CREATE TABLE %1 (salt BLOB, hash BLOB)")
                                    .arg(QLatin1String(detail::kPasswordTable)));
                detail::Statement insert(
                    connection,
                    QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(QLatin1String(detail::kPasswordTable)));
                const QByteArray salt = detail::newSalt();
                const QByteArray hash = detail::passwordHash(salt, password);
                insert.bind(1, Value::text(salt));
                insert.bind(2, Value::text(hash));
                insert.step();
            }
            connection.exec(QStringLiteral("COMMIT"));
        }
        if (!replace) {
            const bool made = placeUnlessTable(temporary, target, options_.busyTimeout);
            if (!made)
                removeFile(temporary);
            return made;
        }
        if (QFileInfo(target).isFile()) {
            const detail::Claim claim(target, options_.busyTimeout);
            detail::Connection old = connect(target);
            whileHeldAlone(old, options_.busyTimeout, [&] {
                removeCompanions(target);
                renameFile(temporary, target);
            });
        } else {
            renameFile(temporary, target);
        }
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    return true;
}

void Database::remove(const QString &name) const
{
    if (server_) {
        requireTableName(name);
        return server_->remove(name);
    }
    const QString path = existingFile(name);
    const detail::Claim claim(path, options_.busyTimeout);
    detail::Connection connection = connect(path);
    whileHeldAlone(connection, options_.busyTimeout, [&] { removeFile(path); });
}

void Database::empty(const QString &name) const
{
    if (server_) {
        requireTableName(name);
        return server_->empty(name);
    }
    deleteEveryRow(openTable(name));
}

bool Database::emptyIfFieldsAre(const QString &name, const FieldList &fields) const
{
    if (server_) {
        if (this->fields(name) != fields)
            return false;
        empty(name);
        return true;
    }
    detail::OpenedFile opened = openTable(name);
    if (opened.layout != fields)
        return false;
    deleteEveryRow(std::move(opened));
    return true;
}

void Database::addFields(const QString &name, const FieldList &fields) const
{
    checkFieldList(fields);
    if (server_) {
        requireTableName(name);
        return server_->addFields(name, fields);
    }
    const detail::Claim claim(existingFile(name), options_.busyTimeout);
    detail::TableFile file;
    detail::Connection connection = openFile(name, file);
    const FieldList existing = detail::readLayout(connection, QStringLiteral("main"), file.table);
    for (const FieldDef &field : fields) {
        for (const FieldDef &old : existing) {
            if (old.name.compare(field.name, Qt::CaseInsensitive) == 0)
                throw Error(ErrorKind::Invalid,
                            QStringLiteral("table %1 already has a field %2").arg(file.table, old.name));
        }
    }
    // Closing the connection on an error rolls the whole change back.
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (const FieldDef &field : fields)
        connection.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(file.table), quoted(field.name), declaration(field)));
    connection.exec(QStringLiteral("COMMIT"));
}

void Database::addIndex(const QString &name, const QStringList &fields) const
{
    if (server_) {
        requireTableName(name);
        return server_->addIndex(name, indexFields(name, this->fields(name), fields));
    }
    detail::TableFile file;
    detail::Connection connection = openFile(name, file);
    const QStringList names =
        indexFields(file.table, detail::readLayout(connection, QStringLiteral("main"), file.table), fields);
    QStringList columns;
    for (const QString &field : names)
        columns.append(quoted(field));
    connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(quoted(indexName(file.table, names)), quoted(file.table), columns.join(QStringLiteral(", "))));
}

void Database::pack(const QString &name) const
{
    if (server_) {
        requireTableName(name);
        return server_->pack(name);
    }
    const detail::Claim claim(existingFile(name), options_.busyTimeout);
    detail::TableFile file;
    detail::Connection connection = openFile(name, file);
    connection.exec(QStringLiteral("VACUUM"));
    connection.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Database::copy(const QString &name, const Database &target, const QString &targetName) const
{
    requireTableName(targetName);
    if (server_ || target.server_) {
        copyOnServer(name, target, targetName, true);
        return;
    }
    detail::OpenedFile source = openTable(name);
    copyFile(source.connection, source.file.table, target, targetName);
}

void Database::copyAsCommitted(Table &committed, const Database &target, const QString &targetName,
                               KeptCopy *kept) const
{
    requireTableName(targetName);
    detail::Connection &source = committed.connection_;
    if (server_ || target.server_) {
        requireBothOnServer(*this, committed.name(), target);
        if (source.inTransaction())
            throw Error(ErrorKind::Invalid, QStringLiteral("table %1 is in a transaction").arg(committed.name()));
        server_->copyAsCommitted(source, committed.name(), *target.server_, targetName, kept);
        return;
    }
    if (source.inTransaction())
        throw Error(ErrorKind::Invalid, QStringLiteral("table %1 is in a transaction").arg(committed.name()));
    const auto requireCommitted = [&source] {
        if (!source.holdsItsLastCommit())
            throw Error(ErrorKind::Busy,
                        QStringLiteral("%1: changed or claimed by another program since its last commit")
                            .arg(source.path()),
                        source.path());
    };
    // Until the copy is made, nothing is known of it.
    const KeptCopy last = kept ? std::exchange(*kept, KeptCopy{}) : KeptCopy{};
    KeptCopy made;
    // One read transaction for the look and the copy: the copy is the state looked at.
    source.exec(QStringLiteral("BEGIN"));
    try {
        requireCommitted();
        const detail::ChangedRows changed = source.changedRows();
        made.connection = source.serial();
        made.seenCommits = source.dataVersion();
        const bool changedOnlyHere =
            last.connection == made.connection && last.seenCommits == made.seenCommits && !changed.whole;
        if (!changedOnlyHere || !copyRows(committed, changed.rows, target, targetName, last, made))
            copyFile(source, committed.name(), target, targetName);
        source.forgetChanges();
    } catch (...) {
        source.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    source.exec(QStringLiteral("ROLLBACK"));
    // Another program that claimed or changed the table while the copy was made (one
    // that puts an older copy back, say) may leave it without what the copy holds.
    requireCommitted();
    if (kept) {
        if (made.copyConnection == 0) {
            // Looked up only here: a copy kept by rows is known by its held connection.
            const QString targetPath = target.filePath(targetName);
            made.file = fileState(targetPath);
            made.log = fileState(targetPath + QStringLiteral("-wal"));
        }
        *kept = made;
    }
}

bool Database::copyRows(Table &committed, const std::set<qint64> &rows, const Database &target,
                        const QString &targetName, const KeptCopy &last, KeptCopy &made)
{
    try {
        // Held, where the target has a holder: no checkpoint after every copy.
        detail::OpenedFile opened = target.openTable(targetName);
        if (opened.layout != committed.fields())
            return false;
        detail::Connection &copy = opened.connection;
        const QString &table = opened.file.table;
        QStringList columns = {QStringLiteral("rowid")};
        for (const FieldDef &field : committed.fields())
            columns.append(quoted(field.name));
        const QString list = columns.join(QStringLiteral(", "));
        QStringList parameters;
        parameters.fill(QStringLiteral("?"), columns.size());
        detail::Statement read(committed.connection_,
                               QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(list, committed.relation_));
        copy.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Looked at under the write lock: nobody writes the copy between the look and the rows.
        const qint64 copySeenCommits = copy.dataVersion();
        const bool asLeft = last.copyConnection != 0
                                ? copy.serial() == last.copyConnection && copySeenCommits == last.copySeenCommits
                                : isAsLeft(copy.path(), last);
        if (!asLeft) {
            copy.rollBack();
            return false;
        }
        detail::Statement write(copy, QStringLiteral("INSERT OR REPLACE INTO main.%1 (%2) VALUES (%3)")
                                          .arg(quoted(table), list, parameters.join(QStringLiteral(", "))));
        detail::Statement erase(copy, QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?").arg(quoted(table)));
        std::vector<Value> row(columns.size());
        for (const qint64 rowid : rows) {
            read.reset();
            read.bind(1, Value::integer(rowid));
            if (!read.step()) {
                erase.reset();
                erase.bind(1, Value::integer(rowid));
                erase.step();
                continue;
            }
            for (int column = 0; column < int(row.size()); ++column)
                read.readInto(column, row[column]);
            write.reset();
            write.bind(1, row);
            write.step();
        }
        read.reset();
        copy.commit(true);
        if (copy.isLent()) {
            made.copyConnection = copy.serial();
            made.copySeenCommits = copySeenCommits;
        }
        return true;
    } catch (const Error &error) {
        // A damaged or missing copy is made whole.
        if (error.kind() != ErrorKind::Damaged && error.kind() != ErrorKind::Missing)
            throw;
        return false;
    }
}

void Database::copyFile(detail::Connection &source, const QString &sourceTable, const Database &target,
                        const QString &targetName) const
{
    const QString targetPath = target.filePath(targetName);
    std::optional<detail::Claim> claim;
    if (QFileInfo(targetPath).isFile()) {
        if (QFileInfo(targetPath).canonicalFilePath() == QFileInfo(source.path()).canonicalFilePath())
            throw Error(ErrorKind::Invalid, QStringLiteral("%1: a table cannot be copied onto itself").arg(targetPath));
        claim.emplace(targetPath, target.options().busyTimeout);
        try {
            detail::Connection copy = target.connect(targetPath);
            backup(source, copy);
            renameTable(copy, sourceTable, targetName);
            copy.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            return;
        } catch (const Error &error) {
            // A damaged target holds nothing to keep in place: it is replaced below.
            if (error.kind() != ErrorKind::Damaged)
                throw;
            removeCompanions(targetPath);
        }
    }
    copyThroughTemporaryFile(source, sourceTable, target.folder(), targetName, options_.busyTimeout,
                             [&](const QString &temporary) {
                                 renameFile(temporary, targetPath);
                                 return true;
                             });
}

bool Database::copyIfMissing(const QString &name, const Database &target, const QString &targetName) const
{
    requireTableName(targetName);
    if (server_ || target.server_)
        return copyOnServer(name, target, targetName, false);
    detail::OpenedFile source = openTable(name);
    if (target.exists(targetName))
        return false;
    return copyThroughTemporaryFile(
        source.connection, source.file.table, target.folder(), targetName, options_.busyTimeout,
        [&](const QString &temporary) {
            return placeUnlessTable(temporary, target.filePath(targetName), target.options().busyTimeout);
        });
}

QString Database::setAside(const QString &name, const QString &backupFileName) const
{
    if (backupFileName.isEmpty() || backupFileName.contains(QLatin1Char('/')) || backupFileName == QLatin1String(".") ||
        backupFileName == QLatin1String(".."))
        throw Error(ErrorKind::Invalid, QStringLiteral("invalid backup file name \"%1\"").arg(backupFileName));
    if (server_) {
        // The server keeps its tables whole: a table there is never damaged.
        server_->open(name);
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("%1: the table is not damaged; it is not set aside").arg(filePath(name)));
    }
    const QString path = existingFile(name);
    const detail::Claim claim(path, options_.busyTimeout);
    try {
        detail::TableFile file;
        detail::Connection connection = openFile(name, file);
        detail::Statement check(connection, QStringLiteral("PRAGMA quick_check"));
        check.step();
        if (toString(check.column(0)) != QLatin1String("ok"))
            throw Error(ErrorKind::Damaged, QStringLiteral("%1: %2").arg(path, toString(check.column(0))), path);
    } catch (const Error &error) {
        if (error.kind() != ErrorKind::Damaged)
            throw;
        for (int number = 0;; ++number) {
            const QString aside = number == 0 ? backupFileName : backupFileName + QString::number(number);
            if (renameWithoutReplacing(path, QDir(folder_).filePath(aside))) {
                removeCompanions(path);
                return aside;
            }
        }
    }
    throw Error(ErrorKind::Invalid, QStringLiteral("%1: the table is not damaged; it is not set aside").arg(path));
}

bool Database::copyOnServer(const QString &name, const Database &target, const QString &targetName,
                            bool replace) const
{
    requireBothOnServer(*this, name, target);
    return server_->copy(name, *target.server_, targetName, replace);
}

// --- Transaction -----------------------------------------------------------

Transaction::Transaction(Table &table) : table_(table)
{
    table.requireBrowse("starting a transaction");
    if (table.connection_.inTransaction())
        throw Error(ErrorKind::Invalid, QStringLiteral("table %1 is already in a transaction").arg(table.name()));
    if (!table.connection_.isServer()) {
        table.connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        changesAtBegin_ = table.connection_.totalChanges();
        return;
    }
    // Rows of several writers do not wait for each other on a server; a table that
    // another program holds alone (a layout change, a pack) does.
    try {
        table.connection_.exec(QStringLiteral("BEGIN; LOCK TABLE %1 IN ROW EXCLUSIVE MODE").arg(table.relation_));
    } catch (const Error &) {
        if (table.connection_.inTransaction())
            table.connection_.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        if (table_.connection_.inTransaction())
            table_.connection_.rollBack();
        table_.reload();
    } catch (const Error &) {
        // Closing the table rolls back whatever is left.
    }
}

void Transaction::commit()
{
    if (!open_)
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("table %1: the transaction is already committed").arg(table_.name()));
    table_.requireBrowse("committing");
    detail::Connection &connection = table_.connection_;
    connection.commit(!connection.isServer() && connection.totalChanges() != changesAtBegin_);
    open_ = false;
}

} // namespace qm::tables

#include "platform/tables/sqlite.h"

#include "platform/tables/holder.h"
#include "platform/tables/server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace qm::tables::detail {

struct RowLog {
    static void note(void *log, int, const char *schema, const char *table, sqlite3_int64 rowid)
    {
        auto &self = *static_cast<RowLog *>(log);
        ++self.noted;
        if (self.overflowed || std::strcmp(schema, "main") != 0 || std::strcmp(table, kPasswordTable) == 0)
            return;
        self.rows.insert(rowid);
        // Nobody takes the rows of a table that is not copied: past this many, a copy
        // would be whole anyway.
        if (self.rows.size() > kMostRows) {
            self.overflowed = true;
            self.rows.clear();
        }
    }

    static constexpr std::size_t kMostRows = 100000;
    std::uint64_t serial = nextSerial();
    std::set<qint64> rows;
    bool overflowed = false;  // or the rows of a closed connection continued here
    qint64 noted = 0;         // rows the hook was told of, in any table
    qint64 changesBefore = 0; // SQLite's count of changed rows when the log was emptied
    qint64 versionShift = 0;  // from this handle's data version to the lineage's
    // A server's connection: rows noted in the open transaction, the transactions
    // committed with rows, and the id of the last.
    bool writing = false;
    qint64 commits = 0;
    QString lastCommit;

  private:
    static std::uint64_t nextSerial()
    {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
};

ErrorKind kindOf(int code)
{
    // A write to a file that another program moved or removed meanwhile: the table is
    // away from this connection, not damaged.
    if (code == SQLITE_READONLY_DBMOVED)
        return ErrorKind::Busy;
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorKind::Damaged;
    case SQLITE_ERROR:
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISUSE:
        return ErrorKind::Invalid;
    default:
        return ErrorKind::Failed;
    }
}

void raise(sqlite3 *db, int code, const QString &doing, const QString &path)
{
    const ErrorKind kind = kindOf(code);
    const char *file = db && path.isEmpty() ? sqlite3_db_filename(db, "main") : nullptr;
    const QString where = file ? QString::fromUtf8(file) : path;
    QString text =
        QStringLiteral("%1: %2").arg(doing, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    // A connection of attached files alone has no file of its own to name.
    if (!where.isEmpty())
        text = where + QStringLiteral(": ") + text;
    if (code == SQLITE_READONLY_DBMOVED)
        text += QStringLiteral(" (moved or removed by another program)");
    else if (kind == ErrorKind::Busy)
        text += QStringLiteral(" (held by another program)");
    throw Error(kind, text, where);
}

// --- Statement -------------------------------------------------------------

// A statement on a server: prepared at once, run at its first step with the values
// bound by then; its rows are read from the result.
struct ServerStatement {
    ServerSession *session;
    QString sql;
    std::vector<Value> values;
    ServerResult result;
    bool ran = false;
    int row = -1;

    QString doing() const { return QStringLiteral("running \"%1\"").arg(sql); }

    void run()
    {
        if (ran)
            return;
        result = session->run(sql, values, doing());
        ran = true;
        row = -1;
    }
};

// The statements of a file connection that their users ended, ready to run again:
// a view that reads a month a day at a time, or opens a table anew for every pipe,
// parses its SQL once per connection. Each is reset and unbound while it waits,
// so it holds no lock and no value of its last run.
class StatementCache {
  public:
    // A prepared statement with the columns of its result, when they were read.
    struct Kept {
        QByteArray text;
        sqlite3_stmt *stmt = nullptr;
        std::shared_ptr<const ResultColumns> columns;
    };

    // An idle statement of this text, taken out of the cache; a null one when none.
    Kept take(const QByteArray &text)
    {
        const std::lock_guard lock(mutex_);
        for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
            if (it->text == text) {
                Kept kept = std::move(*it);
                idle_.erase(std::next(it).base());
                return kept;
            }
        }
        return {};
    }

    void keep(Kept kept)
    {
        sqlite3_reset(kept.stmt);
        sqlite3_clear_bindings(kept.stmt);
        const std::lock_guard lock(mutex_);
        if (closed_) {
            sqlite3_finalize(kept.stmt);
            return;
        }
        idle_.push_back(std::move(kept));
        if (idle_.size() > kKept) {
            sqlite3_finalize(idle_.front().stmt);
            idle_.erase(idle_.begin());
        }
    }

    // Before the connection closes; statements still in use are finalized when they end.
    void close()
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        for (const Kept &kept : idle_)
            sqlite3_finalize(kept.stmt);
        idle_.clear();
    }

  private:
    // Enough for the distinct statements of one operation on one table.
    static constexpr size_t kKept = 32;

    std::mutex mutex_;
    std::vector<Kept> idle_; // the latest used last
    bool closed_ = false;
};

Statement::Statement() = default;

Statement::Statement(Connection &connection, const QString &sql) : db_(connection.handle())
{
    if (connection.isServer()) {
        int marks = 0;
        serverText(sql, &marks);
        server_.reset(new ServerStatement{&connection.server(), sql, std::vector<Value>(marks), {}, false, -1});
        connection.server().prepare(sql, QStringLiteral("preparing \"%1\"").arg(sql));
        return;
    }
    text_ = sql.toUtf8();
    cache_ = connection.statements_;
    if (cache_) {
        StatementCache::Kept kept = cache_->take(text_);
        stmt_ = kept.stmt;
        columns_ = std::move(kept.columns);
        if (stmt_)
            return;
    }
    const char *tail = nullptr;
    const int code =
        sqlite3_prepare_v2(connection.handle(), text_.constData(), static_cast<int>(text_.size()), &stmt_, &tail);
    if (code != SQLITE_OK)
        connection.fail(code, QStringLiteral("preparing \"%1\"").arg(sql));
    if (!stmt_)
        throw Error(ErrorKind::Invalid, QStringLiteral("no statement in \"%1\"").arg(sql));
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(ErrorKind::Invalid, QStringLiteral("one statement at a time: \"%1\"").arg(sql));
    }
}

Statement::Statement(Statement &&other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), cache_(std::move(other.cache_)),
      text_(std::move(other.text_)), columns_(std::move(other.columns_)), server_(std::move(other.server_))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        cache_ = std::move(other.cache_);
        text_ = std::move(other.text_);
        columns_ = std::move(other.columns_);
        server_ = std::move(other.server_);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release()
{
    sqlite3_stmt *stmt = std::exchange(stmt_, nullptr);
    if (!stmt)
        return;
    if (cache_)
        cache_->keep({text_, stmt, std::move(columns_)});
    else
        sqlite3_finalize(stmt);
}

bool Statement::step()
{
    if (server_) {
        server_->run();
        return ++server_->row < server_->result.rowCount();
    }
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    raise(db_, code, QStringLiteral("running \"%1\"").arg(QString::fromUtf8(sqlite3_sql(stmt_))));
}

void Statement::reset()
{
    if (server_) {
        server_->ran = false;
        server_->result = {};
        server_->row = -1;
        return;
    }
    sqlite3_reset(stmt_);
}

void Statement::bind(int index, const Value &value)
{
    bind(index, std::span<const Value>(&value, 1));
}

void Statement::bind(int first, std::span<const Value> values)
{
    int index = first;
    if (server_) {
        for (const Value &value : values) {
            if (index < 1 || index > static_cast<int>(server_->values.size()))
                throw Error(ErrorKind::Invalid,
                            QStringLiteral("no parameter %1 in \"%2\"").arg(index).arg(server_->sql));
            server_->values[index++ - 1] = value;
        }
        return;
    }
    for (const Value &value : values) {
        int code = SQLITE_OK;
        switch (value.kind()) {
        case Value::Kind::Null:
            code = sqlite3_bind_null(stmt_, index);
            break;
        case Value::Kind::Integer:
            code = sqlite3_bind_int64(stmt_, index, value.integerValue());
            break;
        case Value::Kind::Real:
            code = sqlite3_bind_double(stmt_, index, value.realValue());
            break;
        case Value::Kind::Text:
            code = sqlite3_bind_text(stmt_, index, value.textValue().constData(),
                                     static_cast<int>(value.textValue().size()), SQLITE_STATIC);
            break;
        }
        if (code != SQLITE_OK)
            raise(db_, code, QStringLiteral("binding parameter %1").arg(index));
        ++index;
    }
}

void Statement::bindText(int index, const QString &text)
{
    if (server_)
        return bind(index, Value::text(text.toUtf8()));
    const QByteArray utf8 = text.toUtf8();
    const int code = sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        raise(db_, code, QStringLiteral("binding parameter %1").arg(index));
}

int Statement::parameterCount() const
{
    if (server_)
        return static_cast<int>(server_->values.size());
    return sqlite3_bind_parameter_count(stmt_);
}

int Statement::preparations() const
{
    return server_ ? 0 : sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
}

const ResultColumns &Statement::resultColumns() const
{
    if (columns_ && columns_->prepared == preparations())
        return *columns_;
    auto columns = std::make_shared<ResultColumns>();
    columns->prepared = preparations();
    if (server_) {
        server_->run();
        for (int column = 0; column < server_->result.columnCount(); ++column) {
            columns->fields.append(server_->session->columnField(server_->result, column));
            // The server types every column, expressions too.
            columns->declared.push_back(true);
            columns->rowNumber.push_back(server_->session->isRowNumber(server_->result, column));
        }
    } else {
        for (int column = 0; column < sqlite3_column_count(stmt_); ++column) {
            const QString declaration = QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
            columns->fields.append(
                fieldFromDeclaration(QString::fromUtf8(sqlite3_column_name(stmt_, column)), declaration));
            columns->declared.push_back(!declaration.isEmpty());
            columns->rowNumber.push_back(false);
        }
    }
    columns_ = std::move(columns);
    return *columns_;
}

Value Statement::column(int column) const
{
    if (server_)
        return server_->result.value(server_->row, column);
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(stmt_, column));
    case SQLITE_NULL:
        return {};
    default:
        return Value::text(columnBytes(column));
    }
}

void Statement::readInto(int column, Value &value) const
{
    if (server_) {
        value = this->column(column);
        return;
    }
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        value.setInteger(sqlite3_column_int64(stmt_, column));
        return;
    case SQLITE_FLOAT:
        value.setReal(sqlite3_column_double(stmt_, column));
        return;
    case SQLITE_NULL:
        value.setNull();
        return;
    default:
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        value.setText(QByteArrayView(data, sqlite3_column_bytes(stmt_, column)));
        return;
    }
}

qint64 Statement::columnInt64(int column) const
{
    if (server_)
        return toInt64(this->column(column));
    return sqlite3_column_int64(stmt_, column);
}

QByteArray Statement::columnBytes(int column) const
{
    if (server_)
        return this->column(column).textValue();
    const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return size == 1 ? oneByteText(*data) : QByteArray(data, size);
}

// --- Connection ------------------------------------------------------------

Connection Connection::open(const QString &path, bool create, Milliseconds busyTimeout)
{
    Connection connection;
    connection.path_ = path;
    // URIs let a query attach a file without creating it ("?mode=rw"); the layer's
    // paths are absolute, so none of them reads as a URI.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray name = path == QLatin1String(":memory:") ? path.toUtf8() : QFile::encodeName(path);
    const int code = sqlite3_open_v2(name.constData(), &connection.db_, flags, nullptr);
    // A file that went after it was found (removed under a claim, say) is missing.
    if ((code & 0xFF) == SQLITE_CANTOPEN && !create && !QFile::exists(path))
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no such table file").arg(path), path);
    if (code != SQLITE_OK)
        connection.fail(code, QStringLiteral("opening"));
    connection.busyTimeout_ = static_cast<int>(busyTimeout.count());
    sqlite3_busy_timeout(connection.db_, connection.busyTimeout_);
    // A file moved away under a statement is told from other refusals to write.
    sqlite3_extended_result_codes(connection.db_, 1);
    connection.statements_ = std::make_shared<StatementCache>();
    // Files come from other programs: the schema in them runs nothing of ours.
    sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A quoted field name that the table lacks is an error, not a text to compare with.
    sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    connection.rowLog_ = std::make_unique<RowLog>();
    sqlite3_update_hook(connection.db_, &RowLog::note, connection.rowLog_.get());
    return connection;
}

Connection::Connection() = default;

Connection Connection::onServer(std::unique_ptr<ServerSession> session, const QString &key, const QString &path)
{
    Connection connection;
    connection.server_ = std::move(session);
    connection.serverKey_ = key;
    connection.path_ = path;
    connection.rowLog_ = std::make_unique<RowLog>();
    return connection;
}

Connection::Connection(Connection &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), busyTimeout_(other.busyTimeout_),
      committedVersion_(std::exchange(other.committedVersion_, {})), statements_(std::move(other.statements_)),
      path_(std::move(other.path_)), lender_(std::move(other.lender_)), server_(std::move(other.server_)),
      serverKey_(std::move(other.serverKey_)), rowLog_(std::move(other.rowLog_))
{
}

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        release();
        db_ = std::exchange(other.db_, nullptr);
        busyTimeout_ = other.busyTimeout_;
        committedVersion_ = std::exchange(other.committedVersion_, {});
        statements_ = std::move(other.statements_);
        path_ = std::move(other.path_);
        lender_ = std::move(other.lender_);
        server_ = std::move(other.server_);
        serverKey_ = std::move(other.serverKey_);
        rowLog_ = std::move(other.rowLog_);
    }
    return *this;
}

Connection::~Connection()
{
    release();
}

void Connection::release()
{
    if (server_) {
        giveBackSession(std::move(server_), serverKey_);
        return;
    }
    const std::shared_ptr<Lender> lender = std::exchange(lender_, {}).lock();
    if (lender && db_)
        lender->giveBack(std::move(*this));
    if (const std::shared_ptr<StatementCache> statements = std::exchange(statements_, {}))
        statements->close();
    sqlite3_close_v2(std::exchange(db_, nullptr));
    rowLog_.reset();
}

void Connection::exec(const QString &sql)
{
    if (server_) {
        server_->execute(sql, QStringLiteral("running \"%1\"").arg(sql));
        return;
    }
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

qint64 Connection::changes() const
{
    return server_ ? server_->changes() : sqlite3_changes64(db_);
}

void Connection::commit(bool wrote)
{
    if (server_) {
        const QString doing = QStringLiteral("%1: committing").arg(path_);
        // The id the server's commit counts go by (servertables.h).
        const QString id =
            rowLog_->writing
                ? toString(server_->execute(QStringLiteral("SELECT pg_current_xact_id()::text"), doing).value(0, 0))
                : QString();
        server_->commit(doing);
        if (rowLog_->writing) {
            rowLog_->writing = false;
            ++rowLog_->commits;
            rowLog_->lastCommit = id;
        }
        return;
    }
    // Read while this connection alone may commit: no other commit is counted in it.
    const std::optional<qint64> version = wrote ? std::optional(dataVersion()) : std::nullopt;
    exec(QStringLiteral("COMMIT"));
    committedVersion_ = version;
    if (wrote && !keepsCommitted()) {
        committedVersion_.reset();
        throw Error(ErrorKind::Busy,
                    QStringLiteral("%1: moved, removed, replaced or claimed by another program while it was written")
                        .arg(path_),
                    path_);
    }
}

void Connection::rollBack()
{
    exec(QStringLiteral("ROLLBACK"));
    committedVersion_.reset();
    if (rowLog_)
        rowLog_->writing = false;
}

bool Connection::holdsItsLastCommit()
{
    // The claim before the version: an operation that claims the file, writes it and
    // lets go between the two looks is then seen by the second; looked at the other
    // way round, its commit could come after the version was read and its claim be
    // gone before it was looked for.
    return !committedVersion_ || (keepsCommitted() && dataVersion() == *committedVersion_);
}

bool Connection::keepsCommitted()
{
    if (const std::shared_ptr<Lender> lender = lender_.lock())
        return lender->keepsCommitted(*this);
    return !hasMoved() && !isClaimed(path_);
}

bool Connection::hasMoved() const
{
    const char *opened = sqlite3_db_filename(db_, "main");
    if (!opened || !*opened)
        return false; // in memory
    // SQLite looks for the file at the path it made when it opened it, links
    // resolved: that a link on the way now leads elsewhere, it does not see.
    const QByteArray path = QFile::encodeName(path_);
    struct stat atPath {};
    struct stat atOpened {};
    if (path != opened && (::stat(path.constData(), &atPath) != 0 || ::stat(opened, &atOpened) != 0 ||
                           atPath.st_ino != atOpened.st_ino || atPath.st_dev != atOpened.st_dev))
        return true;
    int moved = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

qint64 Connection::dataVersion()
{
    Statement version(*this, QStringLiteral("PRAGMA data_version"));
    version.step();
    return version.columnInt64(0) + (rowLog_ ? rowLog_->versionShift : 0);
}

Lineage Connection::lineage()
{
    // Counted under the write lock, taken without a wait: no commit of another
    // connection is then half made, its log written but its count not yet moved.
    sqlite3_busy_timeout(db_, 0);
    const auto waitAgain = qScopeGuard([this] { sqlite3_busy_timeout(db_, busyTimeout_); });
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    Lineage left{serial(), changedRows(), 0};
    try {
        left.dataVersion = dataVersion();
    } catch (const Error &) {
        exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    exec(QStringLiteral("ROLLBACK"));
    return left;
}

void Connection::continueLineage(const Lineage &closed, qint64 seenNow)
{
    forgetChanges();
    rowLog_->serial = closed.serial;
    rowLog_->overflowed = closed.changed.whole;
    if (!closed.changed.whole)
        rowLog_->rows = closed.changed.rows;
    rowLog_->versionShift += closed.dataVersion - seenNow;
}

std::uint64_t Connection::serial() const
{
    return rowLog_ ? rowLog_->serial : 0;
}

ChangedRows Connection::changedRows() const
{
    if (!rowLog_)
        return {{}, true};
    if (server_)
        return {rowLog_->rows, rowLog_->overflowed};
    // SQLite counts every row a statement changed, but does not tell the hook of rows
    // it deletes all at once (a DELETE without a condition).
    return {rowLog_->rows, rowLog_->overflowed || totalChanges() - rowLog_->changesBefore != rowLog_->noted};
}

void Connection::forgetChanges()
{
    if (!rowLog_)
        return;
    rowLog_->rows.clear();
    rowLog_->overflowed = false;
    rowLog_->noted = 0;
    if (server_) {
        rowLog_->commits = 0;
        return;
    }
    rowLog_->changesBefore = totalChanges();
}

void Connection::noteRow(qint64 rowid)
{
    if (!rowLog_ || !server_)
        return;
    rowLog_->writing = true;
    RowLog::note(rowLog_.get(), 0, "main", "", rowid);
}

qint64 Connection::serverCommits() const
{
    return rowLog_ ? rowLog_->commits : 0;
}

const QString &Connection::lastCommitId() const
{
    return rowLog_->lastCommit;
}

qint64 Connection::totalChanges() const
{
    return sqlite3_total_changes64(db_);
}

qint64 Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const
{
    if (server_)
        return server_->inTransaction();
    return sqlite3_get_autocommit(db_) == 0;
}

// --- Table files -----------------------------------------------------------

TableFile inspect(Connection &connection, const QString &schema, const QString &expectedTable)
{
    // The name may differ from the file name when the file was copied as a file;
    // the one table the file holds is its table.
    Statement list(connection,
                   QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY rowid").arg(schema));
    QStringList tables;
    bool hasPassword = false;
    while (list.step()) {
        const QString name = toString(list.column(0));
        if (name == QLatin1String(kPasswordTable))
            hasPassword = true;
        else if (!name.startsWith(QLatin1String("sqlite_")))
            tables.append(name);
    }
    TableFile file;
    for (const QString &name : tables) {
        if (name.compare(expectedTable, Qt::CaseInsensitive) == 0)
            file.table = name;
    }
    if (file.table.isEmpty() && tables.size() == 1)
        file.table = tables.first();
    if (file.table.isEmpty())
        throw Error(ErrorKind::Damaged,
                    QStringLiteral("%1: holds no table %2 (tables: %3)")
                        .arg(connection.path(), expectedTable, tables.join(QLatin1String(", "))),
                    connection.path());
    if (hasPassword) {
        Statement read(connection,
                       QStringLiteral("SELECT salt, hash FROM %1.%2").arg(schema, QLatin1String(kPasswordTable)));
        if (read.step()) {
            file.salt = read.columnBytes(0);
            file.hash = read.columnBytes(1);
        }
        if (file.hash.isEmpty())
            throw Error(ErrorKind::Damaged, QStringLiteral("%1: the password record is empty").arg(connection.path()),
                        connection.path());
    }
    return file;
}

namespace {

// The check value of a password: PBKDF2-HMAC-SHA256 with this many iterations,
// stored behind its scheme and count so that a later count reads too. Tables of
// older versions hold one SHA-256 of salt and password; they are read, and their
// check value is rewritten when the table is opened for writing.
constexpr int kIterations = 100000;
constexpr char kScheme[] = "pbkdf2-sha256:";

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // One block: the key is as long as the hash. OpenSSL's derivation takes under a
    // quarter of the time of one HMAC object driven by hand, which was the longest
    // wait of the viewer's start.
    QByteArray key(EVP_MD_get_size(EVP_sha256()), Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw Error(ErrorKind::Failed, QStringLiteral("the password check value cannot be derived"));
    return key;
}

QByteArray legacyHash(const QByteArray &salt, const QString &password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return hash.result();
}

std::optional<int> iterationsOf(const QByteArray &hash)
{
    if (!hash.startsWith(kScheme))
        return std::nullopt;
    const qsizetype colon = hash.indexOf(':', qsizetype(sizeof kScheme) - 1);
    bool ok = false;
    const int iterations = hash.mid(qsizetype(sizeof kScheme) - 1, colon - qsizetype(sizeof kScheme) + 1).toInt(&ok);
    return colon > 0 && ok && iterations > 0 ? std::optional(iterations) : std::nullopt;
}

// A check value of today carries the count the complex writes, or a higher one
// that a later version may write, up to a bound at which one derivation still
// takes well under a second. Any other count is a damaged (or planted) record,
// refused before a derivation: a count of two thousand million would hold the
// program for many minutes before it could say so.
constexpr int kMaxIterations = 20 * kIterations;

void requireAcceptedCount(const TableFile &file, std::optional<int> iterations, const QString &path)
{
    if (!file.hash.startsWith(kScheme) || (iterations && *iterations >= kIterations && *iterations <= kMaxIterations))
        return;
    throw Error(ErrorKind::Damaged,
                QStringLiteral("%1: the password record of table %2 is damaged: it holds no iteration count "
                               "from %3 to %4")
                    .arg(path, file.table)
                    .arg(kIterations)
                    .arg(kMaxIterations),
                path);
}

bool matches(const TableFile &file, std::optional<int> iterations, const QString &password)
{
    if (!iterations)
        return legacyHash(file.salt, password) == file.hash;
    return passwordHash(file.salt, password, *iterations) == file.hash;
}

} // namespace

std::optional<QString> checkPassword(const TableFile &file, const QStringList &knownPasswords, const QString &path)
{
    if (!file.isProtected())
        return std::nullopt;
    const std::optional<int> iterations = iterationsOf(file.hash);
    requireAcceptedCount(file, iterations, path);
    for (const QString &password : knownPasswords) {
        if (matches(file, iterations, password))
            return password;
    }
    throw Error(
        ErrorKind::PasswordRefused,
        QStringLiteral("%1: table %2 is protected by a password the table layer does not know").arg(path, file.table),
        path);
}

bool hasLegacyCheck(const TableFile &file)
{
    return file.isProtected() && !iterationsOf(file.hash);
}

bool rewritePasswordCheck(Connection &connection, const QString &password)
{
    try {
        const QByteArray salt = newSalt();
        Statement update(connection, QStringLiteral("UPDATE main.%1 SET salt = ?, hash = ?")
                                         .arg(QLatin1String(kPasswordTable)));
        // Text is bound without a copy: both must live until the step.
        const QByteArray hash = passwordHash(salt, password);
        update.bind(1, Value::text(salt));
        update.bind(2, Value::text(hash));
        update.step();
        return true;
    } catch (const Error &) {
        return false;
    }
}

QByteArray newSalt()
{
    // All tables of a process share one salt: they share the password too, and
    // so share one derivation.
    static const QByteArray salt = [] {
        QByteArray bytes(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return salt;
}

// A derivation takes a noticeable moment, and a held table's password is checked
// at every borrow: each (salt, password, count) is derived once per process and its
// check value kept whole.
QByteArray passwordHash(const QByteArray &salt, const QString &password, int iterations)
{
    static std::mutex mutex;
    static std::map<std::tuple<QByteArray, QString, int>, QByteArray> checkValues;
    const std::lock_guard lock(mutex);
    const auto key = std::make_tuple(salt, password, iterations);
    auto it = checkValues.find(key);
    if (it == checkValues.end())
        it = checkValues
                 .emplace(key, kScheme + QByteArray::number(iterations) + ':' +
                                   pbkdf2Sha256(password.toUtf8(), salt, iterations))
                 .first;
    return it->second;
}


QByteArray passwordHash(const QByteArray &salt, const QString &password)
{
    return passwordHash(salt, password, kIterations);
}

FieldList readLayout(Connection &connection, const QString &schema, const QString &table)
{
    Statement info(connection, QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid"));
    info.bindText(1, table);
    info.bindText(2, schema);
    FieldList fields;
    while (info.step())
        fields.append(fieldFromDeclaration(toString(info.column(0)), toString(info.column(1))));
    if (fields.isEmpty())
        throw Error(ErrorKind::Damaged, QStringLiteral("%1: table %2 has no fields").arg(connection.path(), table),
                    connection.path());
    return fields;
}

} // namespace qm::tables::detail

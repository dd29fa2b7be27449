/*
 * Runs SQL on a PostgreSQL server for the table layer and turns its answers into Values, field
 * lists and Errors. A caller takes a ServerSession from a pool shared by the process, keyed by the
 * address and a hash of the passwords, and hands it back after use. Statement text is rewritten by
 * serverText and sent through libpq, and ServerSession::check raises an Error for a failed result.
 * Prepared statements, table layouts and the lock timeout belong to one session and last as long
 * as its connection. The last functions map fields and folders to server types and schema names.
 */
#include "platform/tables/server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <map>
#include <mutex>

namespace qm::tables::detail {

namespace {

// Type ids of the server's built-in types (pg_type.h).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701,
              kVarchar = 1043, kNumeric = 1700;

// The schema of the types every layout shares.
constexpr char kTypesSchema[] = "table_types";

// `name` is compared with pg_type when a layout is read, and `declaration` is written when a
// column is made. Both must describe the same type, or a table would read back with other fields
// than it was made with.
struct ServerType {
    FieldType type;
    const char *name;        // in pg_type
    const char *declaration; // in CREATE TABLE
    const char *domain;      // how the shared type is made; null for a built-in type
};

// The rows with a domain keep a difference that the base type would lose: Word and Long are both
// integer, Logical and Short both smallint, and only the domain's name tells them apart on
// reading. ensureServerTypes makes these domains.
constexpr ServerType kServerTypes[] = {
    {FieldType::Long, "int4", "integer", nullptr},
    {FieldType::Short, "int2", "smallint", nullptr},
    {FieldType::Word, "word_integer", "table_types.word_integer", "integer CHECK (VALUE BETWEEN 0 AND 65535)"},
    {FieldType::Int64, "int8", "bigint", nullptr},
    {FieldType::Float, "float8", "double precision", nullptr},
    {FieldType::Logical, "logical_integer", "table_types.logical_integer", "smallint CHECK (VALUE IN (0, 1))"},
    {FieldType::Time, "time_text", "table_types.time_text", "varchar(8)"},
    {FieldType::Timestamp, "timestamp_text", "table_types.timestamp_text", "varchar(23)"},
};

// SQLSTATE classes and codes the layer tells apart.
ErrorKind kindOfState(const QByteArray &state)
{
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        return ErrorKind::Busy; // a lock wait past the timeout, a deadlock, a conflict
    if (state == "42P01" || state == "3F000")
        return ErrorKind::Missing;
    if (state.startsWith("28"))
        return ErrorKind::PasswordRefused;
    // Tested before the classes below: 42501 also starts with 42 and would otherwise count as
    // Invalid. The same goes for 42P01 above.
    if (state == "42501")
        return ErrorKind::Failed; // no rights
    // Whole classes: 22001 (a text too long), 23505 (a duplicate key) and 42601 (a syntax error)
    // all give Invalid.
    if (state.startsWith("22") || state.startsWith("23") || state.startsWith("42") || state.startsWith("0A"))
        return ErrorKind::Invalid;
    return ErrorKind::Failed;
}

QString messageOf(pg_conn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// Replaces libpq's default processor, which prints notices to stderr.
void dropNotice(void *, const char *) {}

// Statements a session keeps prepared; beyond, it starts afresh.
constexpr qsizetype kMaxPrepared = 512;

} // namespace

// --- ServerAddress -----------------------------------------------------------

ServerAddress::ServerAddress(const QString &connection) : connection_(connection)
{
    char *error = nullptr;
    // This only splits the string, nothing connects yet. Options that the string does not name
    // keep a null value.
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &error);
    if (!options) {
        const QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        throw Error(ErrorKind::Invalid, QStringLiteral("the table server's connection string does not read: %1").arg(reason));
    }
    QHash<QString, QString> values;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val)
            values.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    if (values.contains(QStringLiteral("password")))
        throw Error(ErrorKind::Invalid, QStringLiteral("the table server's connection string holds a password; "
                                                       "the password belongs in the settings' table password"));
    // Parts that were not given stay empty: `host=db user=ann dbname=day` is described as
    // `ann@db:/day`.
    description_ = QStringLiteral("%1@%2:%3/%4")
                       .arg(values.value(QStringLiteral("user")), values.value(QStringLiteral("host")),
                            values.value(QStringLiteral("port")), values.value(QStringLiteral("dbname")));
    role_ = values.value(QStringLiteral("user"));
    // Without a user in the string libpq falls back to its own default, such as PGUSER or the
    // account name, so the role is asked from libpq too. `defaults` is null when memory runs out,
    // and role_ then stays empty.
    if (role_.isEmpty()) {
        PQconninfoOption *defaults = PQconndefaults();
        for (PQconninfoOption *option = defaults; option && option->keyword; ++option) {
            if (qstrcmp(option->keyword, "user") == 0 && option->val)
                role_ = QString::fromUtf8(option->val);
        }
        PQconninfoFree(defaults);
    }
}

// --- ServerResult ------------------------------------------------------------

ServerResult::ServerResult(ServerResult &&other) noexcept : result_(std::exchange(other.result_, nullptr)) {}

// The old result is freed before the new one is taken, and the source is left null, so each result
// is cleared once. Without the self check a result would be freed and then kept.
ServerResult &ServerResult::operator=(ServerResult &&other) noexcept
{
    if (this != &other) {
        PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}

ServerResult::~ServerResult()
{
    PQclear(result_);
}

int ServerResult::rowCount() const
{
    return result_ ? PQntuples(result_) : 0;
}

int ServerResult::columnCount() const
{
    return result_ ? PQnfields(result_) : 0;
}

QString ServerResult::columnName(int column) const
{
    return QString::fromUtf8(PQfname(result_, column));
}

// Parses one cell from its text form. The type is that of the result column, where the server
// reports a domain as its base type: a logical_integer arrives as int2 and becomes an integer.
Value ServerResult::value(int row, int column) const
{
    if (PQgetisnull(result_, row, column))
        return {};
    const char *text = PQgetvalue(result_, row, column);
    switch (PQftype(result_, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        // fromRawData lends libpq's buffer without a copy, which is enough for a number parsed at
        // once. The text case below copies, because its bytes must outlast the result.
        return Value::integer(QByteArray::fromRawData(text, PQgetlength(result_, row, column)).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Value::real(QByteArray::fromRawData(text, PQgetlength(result_, row, column)).toDouble());
    case kBool:
        return Value::integer(text[0] == 't' ? 1 : 0);
    default:
        return Value::text(QByteArray(text, PQgetlength(result_, row, column)));
    }
}

qint64 ServerResult::changedRows() const
{
    // The server gives the count as text, empty for commands without one, such as SET; an empty
    // text converts to 0.
    return QByteArray(PQcmdTuples(result_)).toLongLong();
}

QByteArray ServerResult::commandStatus() const
{
    return QByteArray(PQcmdStatus(result_));
}

// --- ServerSession -----------------------------------------------------------

std::unique_ptr<ServerSession> ServerSession::connect(const ServerAddress &address, const QStringList &passwords)
{
    // No password given: libpq looks in its password file.
    const QStringList tried = passwords.isEmpty() ? QStringList{QString()} : passwords;
    QString refusal;
    // Passwords are tried in order, and only a refused login moves on to the next. Any other
    // failure throws at once, since another password would not help.
    for (const QString &password : tried) {
        // The vectors below hold bare pointers into these two arrays, which must therefore live
        // until the connection is made.
        const QByteArray connection = address.connection().toUtf8();
        const QByteArray secret = password.toUtf8();
        // The password goes to libpq in memory: never into the environment, a command
        // line or a connection string that a message could show.
        std::vector<const char *> keywords{"dbname", "application_name", "client_encoding"};
        // The connection string goes in as dbname, which the last argument of PQconnectdbParams
        // lets libpq expand. Later keywords override what it says, so the encoding is UTF8 and the
        // password is the one of this round.
        std::vector<const char *> values{connection.constData(), "quelmar", "UTF8"};
        if (!password.isNull()) {
            keywords.push_back("password");
            values.push_back(secret.constData());
        }
        // libpq finds the end of both arrays by a null entry.
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        pg_conn *handle = PQconnectdbParams(keywords.data(), values.data(), 1);
        if (handle && PQstatus(handle) == CONNECTION_OK) {
            PQsetNoticeProcessor(handle, dropNotice, nullptr);
            // From here the session owns the handle: if the SET below throws, its destructor
            // closes the connection.
            std::unique_ptr<ServerSession> session(new ServerSession(handle, address.description()));
            // Names are always written with their schema: nobody else's function or
            // table is found first.
            session->execute(QStringLiteral("SET search_path = pg_catalog"), QStringLiteral("starting a session"));
            return session;
        }
        // The text is copied before PQfinish frees the handle it belongs to. A failed attempt
        // still returns a handle, which has to be finished.
        const QString message = handle ? messageOf(handle) : QStringLiteral("out of memory");
        const bool refused = handle && (PQconnectionNeedsPassword(handle) || message.contains(QLatin1String("password")));
        PQfinish(handle);
        if (!refused)
            throw Error(ErrorKind::Failed,
                        QStringLiteral("table server %1: cannot connect: %2").arg(address.description(), message),
                        address.description());
        refusal = message;
    }
    // Reached only when each password in turn was refused; the message is that of the last one.
    throw Error(ErrorKind::PasswordRefused,
                QStringLiteral("table server %1 refuses the login: %2").arg(address.description(), refusal),
                address.description());
}

ServerSession::ServerSession(pg_conn *connection, QString description)
    : connection_(connection), description_(std::move(description))
{
}

ServerSession::~ServerSession()
{
    PQfinish(connection_);
}

// A transaction left open, even a failed one, makes a session unfit for the next caller, so the
// pool accepts and hands out a session only when this holds.
bool ServerSession::isUsable() const
{
    return PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

bool ServerSession::isLost() const
{
    return PQstatus(connection_) != CONNECTION_OK;
}

// Stays true after an error inside a transaction until it is rolled back, and is true as well on a
// broken connection, whose state libpq reports as unknown.
bool ServerSession::inTransaction() const
{
    return PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

void ServerSession::setLockTimeout(std::chrono::milliseconds timeout)
{
    if (timeout == lockTimeout_)
        return;
    // At least 1, because the server reads 0 as waiting without limit: a timeout of 0 ms is sent
    // as 1 ms.
    execute(QStringLiteral("SET lock_timeout = %1").arg(std::max<qint64>(1, timeout.count())),
            QStringLiteral("setting the lock wait"));
    // Remembered only after the server accepted it, so a failed SET is sent again next time.
    lockTimeout_ = timeout;
}

// Takes ownership of `result`, so the error path frees it too. A null result, which libpq returns
// when memory runs out or nothing could be sent, counts as a fatal error and takes its message
// from the connection.
ServerResult ServerSession::check(pg_result *result, const QString &doing)
{
    ServerResult owned(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        // Overwritten by each successful statement, including those a session sends for itself, so
        // the count belongs to the latest one only.
        changes_ = owned.changedRows();
        return owned;
    }
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString message = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : messageOf(connection_);
    // Errors raised by libpq itself, such as a broken connection, carry no SQLSTATE and give
    // Failed.
    const ErrorKind kind = state.isEmpty() ? ErrorKind::Failed : kindOfState(state);
    QString text = QStringLiteral("table server %1: %2: %3").arg(description_, doing, message);
    if (kind == ErrorKind::Busy)
        text += QStringLiteral(" (held by another program)");
    throw Error(kind, text, description_);
}

// Runs `sql` with one value for each ? mark, in their order. The text is prepared once per session
// and then reused by name; the values travel beside the statement and need no quoting.
ServerResult ServerSession::run(const QString &sql, const std::vector<Value> &values, const QString &doing)
{
    const QByteArray name = preparedName(sql, doing);
    // Sized once and never grown: `pointers` refers to these arrays until the call returns.
    std::vector<QByteArray> texts(values.size());
    std::vector<const char *> pointers(values.size(), nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        const Value &value = values[i];
        switch (value.kind()) {
        case Value::Kind::Null:
            // The pointer stays null, which libpq sends as NULL. An empty text points at an empty
            // string instead, so the two remain distinct.
            continue;
        case Value::Kind::Integer:
            texts[i] = QByteArray::number(value.integerValue());
            break;
        case Value::Kind::Real:
            // Seventeen significant digits bring a double back to exactly the same value.
            texts[i] = QByteArray::number(value.realValue(), 'g', 17);
            break;
        case Value::Kind::Text:
            texts[i] = value.textValue();
            break;
        }
        pointers[i] = texts[i].constData();
    }
    auto runPrepared = [&](const QByteArray &statement) {
        // Null lengths and formats mean zero-terminated text parameters; the final 0 asks for text
        // results, the form ServerResult::value parses.
        return PQexecPrepared(connection_, statement.constData(), static_cast<int>(values.size()), pointers.data(),
                              nullptr, nullptr, 0);
    };
    pg_result *result = runPrepared(name);
    // Retried only outside a transaction: inside one, the error has already aborted it and a
    // second try would be refused too. The retry happens once, and its result goes to check like
    // any other.
    if (!inTransaction() && result && PQresultStatus(result) == PGRES_FATAL_ERROR &&
        QByteArrayView(PQresultErrorField(result, PG_DIAG_SQLSTATE)) == "0A000") {
        // The statement's result changed its columns (a field added, a table made
        // anew): prepared once more, it runs on the layout of today.
        PQclear(result);
        // With the entry gone, preparedName prepares the text under a new number; the old name
        // still stands for the outdated statement on the server.
        prepared_.remove(sql);
        result = runPrepared(preparedName(sql, doing));
    }
    return check(result, doing);
}

// Returns the server's name for `sql`, preparing it on first use. The map is keyed by the text as
// the caller wrote it, so a repeated statement also skips the rewriting in serverText.
QByteArray ServerSession::preparedName(const QString &sql, const QString &doing)
{
    if (const auto known = prepared_.constFind(sql); known != prepared_.cend())
        return *known;
    if (prepared_.size() >= kMaxPrepared) {
        // The server's statements and the map must go together: a name left in the map would refer
        // to nothing. The map is cleared second, so it stays intact if the server refuses.
        execute(QStringLiteral("DEALLOCATE ALL"), doing);
        prepared_.clear();
    }
    // The counter is not reset with the map, so a new statement does not meet a name still in use.
    const QByteArray name = "s" + QByteArray::number(++statements_);
    const QByteArray text = serverText(sql, nullptr).toUtf8();
    // No parameter types are given: the server infers each one from where it stands in the
    // statement.
    check(PQprepare(connection_, name.constData(), text.constData(), 0, nullptr), doing);
    prepared_.insert(sql, name);
    return name;
}

// Sends text unprepared and without values, so statements with ? marks go through run instead. One
// text may hold several statements; the result checked is that of the last one run.
ServerResult ServerSession::execute(const QString &sql, const QString &doing)
{
    return check(PQexec(connection_, serverText(sql, nullptr).toUtf8().constData()), doing);
}

void ServerSession::commit(const QString &doing)
{
    const ServerResult result = execute(QStringLiteral("COMMIT"), doing);
    // COMMIT in a failed transaction is no error to the server: it rolls back and answers
    // ROLLBACK. Only the command status shows that nothing was stored.
    if (result.commandStatus() != "COMMIT")
        throw Error(ErrorKind::Failed,
                    QStringLiteral("table server %1: %2: the transaction was rolled back after an earlier error")
                        .arg(description_, doing));
}

// Throws when the schema, or a given table or view, belongs to a role other than the current one,
// a superuser or the owner of the shared types' schema. Names that pass are remembered, so the
// query runs once per session for each combination.
void ServerSession::requireTrusted(const QString &schema, const QString &rows, const QString &view)
{
    const QString key = schema + QLatin1Char('\n') + rows + QLatin1Char('\n') + view;
    if (trusted_.contains(key))
        return;
    // An empty name becomes NULL, for which to_regclass gives NULL, and no relation matches it.
    const auto nameOrNull = [](const QString &name) { return name.isEmpty() ? Value() : Value::text(name.toUtf8()); };
    // The query returns only the owners to refuse, so no rows means a pass. IS DISTINCT FROM
    // matters while the shared schema does not exist: the subquery is then NULL, and a plain <>
    // would drop every row.
    const ServerResult owners = run(
        QStringLiteral("WITH owners (owner, what) AS ("
                       "SELECT n.nspowner, 'schema ' || n.nspname FROM pg_catalog.pg_namespace n WHERE n.nspname = ? "
                       "UNION ALL SELECT c.relowner, c.oid::pg_catalog.regclass::pg_catalog.text "
                       "FROM pg_catalog.pg_class c "
                       "WHERE c.oid IN (pg_catalog.to_regclass(?), pg_catalog.to_regclass(?))) "
                       "SELECT o.what, pg_catalog.pg_get_userbyid(o.owner) FROM owners o "
                       "JOIN pg_catalog.pg_roles r ON r.oid = o.owner "
                       "WHERE r.rolname <> current_user AND NOT r.rolsuper AND o.owner IS DISTINCT FROM "
                       "(SELECT t.nspowner FROM pg_catalog.pg_namespace t WHERE t.nspname = '%1')")
            .arg(QLatin1String(kTypesSchema)),
        {Value::text(schema.toUtf8()), nameOrNull(rows), nameOrNull(view)}, QStringLiteral("checking the owners"));
    if (owners.rowCount() > 0)
        throw Error(ErrorKind::Failed,
                    QStringLiteral("table server %1: %2 belongs to role %3, whose triggers and views would run with "
                                   "this program's rights: the site's administrator hands it to the dispatch "
                                   "computer's role or removes it")
                        .arg(description_, toString(owners.value(0, 0)), toString(owners.value(0, 1))));
    trusted_.insert(key);
}

// The returned text brings its own quotes and goes into a statement as it is. Escaping follows the
// encoding of this connection.
QString ServerSession::literal(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    char *escaped = PQescapeLiteral(connection_, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!escaped)
        throw Error(ErrorKind::Invalid, QStringLiteral("table server %1: %2").arg(description_, messageOf(connection_)));
    const QString result = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return result;
}

// Reads a table's columns by its oid and caches them for the session. Entry n - 1 is column number
// n, so callers can look up what PQftablecol returns.
FieldList ServerSession::layoutOf(unsigned relationId)
{
    auto known = layouts_.constFind(relationId);
    if (known != layouts_.cend())
        return *known;
    const ServerResult columns = run(QStringLiteral("SELECT a.attnum, a.attname, t.typname, a.atttypmod, "
                                                    "pg_catalog.col_description(a.attrelid, a.attnum) "
                                                    "FROM pg_catalog.pg_attribute a "
                                                    "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                                                    "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped "
                                                    "ORDER BY a.attnum"),
                                     {Value::integer(relationId)}, QStringLiteral("reading a layout"));
    FieldList fields;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const int number = static_cast<int>(toInt64(columns.value(row, 0)));
        // With only columns 1 and 3 left, a blank entry fills index 1 and column 3 lands at index
        // 2.
        while (fields.size() < number - 1)
            fields.append(FieldDef{}); // a dropped column keeps its number
        const QString type = toString(columns.value(row, 2));
        // The name as its table was made is kept in the column's comment.
        const QString name = toString(columns.value(row, 1));
        const QString spelled = toString(columns.value(row, 4));
        // The comment counts only when it is the column's name in another case; otherwise the
        // server's name is used. Alpha with size 0 remains for text and for types not matched
        // below.
        FieldDef field{spelled.toLower() == name ? spelled : name, FieldType::Alpha, 0};
        const auto *known = std::find_if(std::begin(kServerTypes), std::end(kServerTypes),
                                         [&](const ServerType &entry) { return type == QLatin1String(entry.name); });
        // The atttypmod of a varchar is its length plus 4: varchar(20) gives 24 and so a size of
        // 20. Without a limit it is -1, and max turns the resulting -5 into 0.
        if (known != std::end(kServerTypes))
            field.type = known->type;
        else if (type == QLatin1String("varchar"))
            field.size = std::max<int>(0, static_cast<int>(toInt64(columns.value(row, 3))) - 4);
        else if (type == QLatin1String("bool"))
            field.type = FieldType::Logical;
        else if (type == QLatin1String("float4") || type == QLatin1String("numeric"))
            field.type = FieldType::Float;
        fields.append(field);
    }
    layouts_.insert(relationId, fields);
    return fields;
}

// Finds a table by name and returns its usable fields. Dropped columns and the row number are
// taken out, so positions here no longer match column numbers as they do in layoutOf.
FieldList ServerSession::layout(const QString &relation)
{
    const ServerResult id = run(QStringLiteral("SELECT to_regclass(?)::oid"), {Value::text(relation.toUtf8())},
                                QStringLiteral("finding %1").arg(relation));
    if (id.value(0, 0).isNull())
        throw Error(ErrorKind::Missing, QStringLiteral("table server %1: no table %2").arg(description_, relation));
    // A layout may have changed since: read it anew.
    const unsigned relationId = static_cast<unsigned>(toInt64(id.value(0, 0)));
    layouts_.remove(relationId);
    FieldList fields = layoutOf(relationId);
    // This changes a copy; the cached list keeps its blanks and its rowid.
    fields.removeIf([](const FieldDef &field) {
        return field.name.isEmpty() || field.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    });
    return fields;
}

// Both the result column and the table column behind it must be called rowid: `id AS rowid` fails
// on the table's side, `rowid AS n` on the result's. An expression has no table column and gives
// false.
bool ServerSession::isRowNumber(const ServerResult &result, int column)
{
    const Oid table = PQftable(result.get(), column);
    const int number = PQftablecol(result.get(), column);
    if (table == InvalidOid || number <= 0 || result.columnName(column) != QLatin1String("rowid"))
        return false;
    const FieldList fields = layoutOf(table);
    return number <= fields.size() && fields[number - 1].name == QLatin1String("rowid");
}

// Prefers the table's layout to the result's type, because the result shows a domain as its base
// type: a Word column would look like a Long.
FieldDef ServerSession::columnField(const ServerResult &result, int column)
{
    const QString name = result.columnName(column);
    const Oid table = PQftable(result.get(), column);
    const int number = PQftablecol(result.get(), column);
    if (table != InvalidOid && number > 0) {
        FieldList fields = layoutOf(table);
        if (number > fields.size()) {
            // Fields were added since the layout was read.
            layouts_.remove(table);
            fields = layoutOf(table);
        }
        if (number <= fields.size()) {
            const FieldDef &field = fields[number - 1];
            // Type and size come from the table even under an alias. The name takes the table's
            // spelling when only the case differs; a real alias is kept.
            return {field.name.compare(name, Qt::CaseInsensitive) == 0 ? field.name : name, field.type, field.size};
        }
    }
    // Expressions end here with the type the server computed: count(*) arrives as int8 and gives
    // Int64.
    switch (PQftype(result.get(), column)) {
    case kInt2:
        return {name, FieldType::Short};
    case kInt4:
        return {name, FieldType::Long};
    case kInt8:
        return {name, FieldType::Int64};
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return {name, FieldType::Float};
    case kBool:
        return {name, FieldType::Logical};
    default:
        return {name, FieldType::Alpha, 0};
    }
}

// --- Sessions kept between operations ----------------------------------------

namespace {

// `mutex` guards `idle`. A session is moved out of the map when taken, so one connection never
// serves two callers at a time.
struct Pool {
    std::mutex mutex;
    std::map<QString, std::vector<std::unique_ptr<ServerSession>>> idle;
};

Pool &pool()
{
    // A local static is made once, on first use, even when several threads arrive together.
    static Pool instance;
    return instance;
}

constexpr size_t kIdlePerLogin = 8;

} // namespace

QString sessionKey(const ServerAddress &address, const QStringList &passwords)
{
    // The key tells logins apart without keeping their passwords in a readable form.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &password : passwords) {
        hash.addData(password.toUtf8());
        // The zero byte closes each password, so that the lists `ab`, `c` and `a`, `bc` hash
        // differently.
        hash.addData(QByteArrayView("\0", 1));
    }
    // The connection text can stand here as it is, because ServerAddress throws on one with a
    // password option.
    return address.connection() + QLatin1Char('\n') + QString::fromLatin1(hash.result().toHex());
}

// Hands out the idle session of this login that was returned last, or connects a new one. The
// caller owns it and gives it back under the key that sessionKey makes of the same address and
// passwords.
std::unique_ptr<ServerSession> takeSession(const ServerAddress &address, const QStringList &passwords,
                                           std::chrono::milliseconds lockTimeout)
{
    std::unique_ptr<ServerSession> session;
    {
        Pool &sessions = pool();
        // The lock ends with this block, so a slow connect below does not hold up other threads.
        const std::lock_guard lock(sessions.mutex);
        std::vector<std::unique_ptr<ServerSession>> &idle = sessions.idle[sessionKey(address, passwords)];
        while (!session && !idle.empty()) {
            session = std::move(idle.back());
            idle.pop_back();
            if (!session->isUsable())
                session.reset();
        }
    }
    if (!session)
        session = ServerSession::connect(address, passwords);
    // A pooled session still has the timeout of its previous user; nothing is sent when it already
    // matches.
    session->setLockTimeout(lockTimeout);
    return session;
}

// Takes the session over in every case: one that is not put into the pool is closed when its
// pointer is destroyed. If a transaction was still open, the server rolls it back as the
// connection closes.
void giveBackSession(std::unique_ptr<ServerSession> session, const QString &key)
{
    if (!session)
        return;
    Pool &sessions = pool();
    const std::lock_guard lock(sessions.mutex);
    std::vector<std::unique_ptr<ServerSession>> &idle = sessions.idle[key];
    if (session->isLost()) {
        // The server went away (a restart, a network break): the idle sessions of the
        // same login are lost too, and each would fail one operation more.
        idle.clear();
        return;
    }
    if (!session->isUsable())
        return;
    if (idle.size() < kIdlePerLogin)
        idle.push_back(std::move(session));
}

// --- Texts -------------------------------------------------------------------

namespace {

// The end of the literal, quoted name or comment that starts at `i`; `i` when none
// starts there.
qsizetype skippedEnd(const QString &sql, qsizetype i)
{
    const qsizetype size = sql.size();
    const QChar ch = sql[i];
    const QChar next = i + 1 < size ? sql[i + 1] : QChar();
    // indexOf gives -1 when nothing closes the part, which then runs to the end of the text.
    const auto to = [size](qsizetype close, qsizetype length) { return close < 0 ? size : close + length; };
    // A doubled quote needs no case of its own: 'it''s' reads as two literals side by side and
    // ends at the same place.
    if (ch == u'\'' || ch == u'"')
        return to(sql.indexOf(ch, i + 1), 1);
    if (ch == u'-' && next == u'-')
        return to(sql.indexOf(u'\n', i), 1);
    if (ch == u'/' && next == u'*')
        return to(sql.indexOf(QLatin1StringView("*/"), i + 2), 2);
    return i;
}

bool isWordCharacter(QChar ch)
{
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'$';
}

// What a sort key needs so that blank values sort first, as in files: the server
// puts them last. The row number is never blank.
QLatin1StringView nullOrderOf(QStringView key)
{
    static const QRegularExpression given(QStringLiteral("\\bNULLS\\s+(FIRST|LAST)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowid(QStringLiteral("^\\s*(\\w+\\.|\"[^\"]*\"\\.)*\"?rowid\"?(\\s+(ASC|DESC))?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression descending(QStringLiteral("\\bDESC\\s*$"), QRegularExpression::CaseInsensitiveOption);
    // A key that already states its null order stays as written, and so does the row number, also
    // when qualified or quoted, as in `t."rowid" DESC`.
    if (key.trimmed().isEmpty() || given.match(key).hasMatch() || rowid.match(key).hasMatch())
        return {};
    // Blanks that come first in ascending order come last in descending order: `name` gains NULLS
    // FIRST, `name DESC` gains NULLS LAST.
    return descending.match(key).hasMatch() ? QLatin1StringView(" NULLS LAST") : QLatin1StringView(" NULLS FIRST");
}

// `at` is an offset into the original statement, not into the text being built.
struct Insertion {
    qsizetype at;
    QLatin1StringView text;
};

// Where the sort keys of every ORDER BY list end, with what each needs.
std::vector<Insertion> nullOrders(const QString &sql)
{
    // Words that end a sort list when they stand at its own depth; ROWS, RANGE and GROUPS do so
    // inside a window's parentheses.
    static const QStringList listEnds = {QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                         QStringLiteral("FOR"),    QStringLiteral("UNION"),  QStringLiteral("INTERSECT"),
                                         QStringLiteral("EXCEPT"), QStringLiteral("ROWS"),   QStringLiteral("RANGE"),
                                         QStringLiteral("GROUPS"), QStringLiteral("WINDOW")};
    // One ORDER BY list still open. Lists nest, as with a sorted subquery inside a sort key, so
    // they form a stack; `depth` counts the parentheses open around the list.
    struct List {
        int depth;
        qsizetype keyStart;
    };
    std::vector<List> lists;
    std::vector<Insertion> insertions;
    // Steps back over spaces, so that the addition lands right behind the key and not in front of
    // the next word.
    const auto endKey = [&](qsizetype end) {
        qsizetype last = end;
        while (last > lists.back().keyStart && sql[last - 1].isSpace())
            --last;
        const QLatin1StringView order = nullOrderOf(QStringView(sql).mid(lists.back().keyStart, last - lists.back().keyStart));
        if (!order.isEmpty())
            insertions.push_back({last, order});
    };
    int depth = 0;
    bool afterOrder = false;
    const qsizetype size = sql.size();
    // In `ORDER BY b DESC, c LIMIT 5` the comma ends `b DESC` with NULLS LAST, and LIMIT ends `c`
    // with NULLS FIRST. Keys end from left to right, so the insertions are ordered by position,
    // which serverText relies on.
    for (qsizetype i = 0; i < size;) {
        if (const qsizetype end = skippedEnd(sql, i); end != i) {
            i = end;
            continue;
        }
        const QChar ch = sql[i];
        // In `ORDER BY coalesce(a, b), c` the first comma stands at depth 1 and the list at depth
        // 0, so that comma separates no keys.
        const bool inList = !lists.empty() && lists.back().depth == depth;
        if (ch.isLetter() || ch == u'_') {
            qsizetype end = i;
            while (end < size && isWordCharacter(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            if (afterOrder && word == QLatin1String("BY")) {
                lists.push_back({depth, end});
                afterOrder = false;
            } else {
                // Holds for the next word only: ORDER and BY open a list when nothing but spaces
                // or comments stands between them.
                afterOrder = word == QLatin1String("ORDER");
                if (inList && listEnds.contains(word)) {
                    endKey(i);
                    lists.pop_back();
                }
            }
            i = end;
            continue;
        }
        if (!ch.isSpace())
            afterOrder = false;
        if (ch == u'(') {
            ++depth;
        } else if (ch == u')' || ch == u';') {
            // Lists opened inside the parentheses end with them, and must be closed before the
            // depth goes down.
            while (!lists.empty() && lists.back().depth >= depth) {
                endKey(i);
                lists.pop_back();
            }
            if (ch == u')')
                --depth;
        } else if (ch == u',' && inList) {
            endKey(i);
            lists.back().keyStart = i + 1;
        }
        ++i;
    }
    while (!lists.empty()) {
        endKey(size);
        lists.pop_back();
    }
    return insertions;
}

} // namespace

// Rewrites a statement for the server and counts its ? marks. `WHERE id = ? ORDER BY "Name"`
// becomes `WHERE id = $1 ORDER BY "name" NULLS FIRST`.
QString serverText(const QString &sql, int *marks)
{
    const std::vector<Insertion> insertions = nullOrders(sql);
    auto insertion = insertions.cbegin();
    QString text;
    text.reserve(sql.size() + 8);
    int count = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        // Compared with <= because a skipped part can carry `i` past an insertion's position.
        for (; insertion != insertions.cend() && insertion->at <= i; ++insertion)
            text += insertion->text;
        const QChar ch = sql[i];
        // A literal, quoted name or comment moves as one piece, so a ? inside it is not numbered.
        // Elsewhere skippedEnd returns `i`, and the step is one character.
        const qsizetype end = std::max(skippedEnd(sql, i), i + 1);
        if (ch == u'"')
            text += QStringView(sql).mid(i, end - i).toString().toLower(); // the server's names are lower case
        else if (ch == u'?')
            text += QLatin1Char('$') + QString::number(++count);
        else
            text += QStringView(sql).mid(i, end - i);
        i = end;
    }
    // A key that ends the statement has its position at the text's size, which the loop does not
    // reach.
    for (; insertion != insertions.cend(); ++insertion)
        text += insertion->text;
    if (marks)
        *marks = count;
    return text;
}

// The counterpart of layoutOf: an Alpha of size 20 becomes varchar(20), and one without a size
// becomes text, which reads back as Alpha with size 0.
QString serverDeclaration(const FieldDef &field)
{
    if (field.type == FieldType::Alpha)
        return field.size > 0 ? QStringLiteral("varchar(%1)").arg(field.size) : QStringLiteral("text");
    for (const ServerType &entry : kServerTypes) {
        if (entry.type == field.type)
            return QLatin1String(entry.declaration);
    }
    return QStringLiteral("text");
}

// Only the last part of the path counts, in lower case: `/data/Day 2` gives `day_2`, and
// `/data/2024` gives `f_2024`.
QString schemaOfFolder(const QString &folder)
{
    const QString name = QDir(folder).dirName().toLower();
    // Each character added below is ASCII, so the size equals the bytes the server counts. A
    // shortened name is 54 characters, an underscore and 8 hash digits, 63 in all.
    QString schema;
    for (const QChar ch : name)
        schema += (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ? ch : QLatin1Char('_');
    // The server reserves names that begin with pg_ for itself, and a name beginning with a digit
    // could not be written without quotes.
    if (schema.isEmpty() || schema[0].isDigit() || schema.startsWith(QLatin1String("pg_")))
        schema.prepend(QLatin1String("f_"));
    // The server keeps 63 bytes of a name: a longer one ends in a hash of the whole.
    if (schema.size() > 63)
        schema = schema.left(54) + QLatin1Char('_') +
                 QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    return schema;
}

// Makes the shared schema and domains where they are absent. The session must not be in a
// transaction: this opens and commits its own, and a BEGIN inside another would end with the
// caller's work committed.
void ensureServerTypes(ServerSession &session)
{
    const ServerResult present = session.run(
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n "
                       "ON n.oid = t.typnamespace WHERE n.nspname = ?"),
        {Value::text(kTypesSchema)}, QStringLiteral("looking for the shared types"));
    int domains = 0;
    for (const ServerType &entry : kServerTypes)
        domains += entry.domain ? 1 : 0;
    if (toInt64(present.value(0, 0)) >= domains)
        return;
    // Programs that start together make them once: the lock lasts to the commit.
    session.execute(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(7163001)"), QStringLiteral("making types"));
    try {
        session.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(QLatin1String(kTypesSchema)),
                        QStringLiteral("making types"));
        for (const ServerType &entry : kServerTypes) {
            if (!entry.domain)
                continue;
            // Asked again under the lock, because another program may have made the types since
            // the count above; CREATE DOMAIN has no IF NOT EXISTS form.
            const ServerResult exists = session.run(QStringLiteral("SELECT to_regtype(?)"),
                                                    {Value::text(entry.declaration)}, QStringLiteral("making types"));
            if (exists.value(0, 0).isNull())
                session.execute(QStringLiteral("CREATE DOMAIN %1 AS %2")
                                    .arg(QLatin1String(entry.declaration), QLatin1String(entry.domain)),
                                QStringLiteral("making types"));
        }
        // Without USAGE on the schema, other roles could not name its types in their own tables.
        session.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO PUBLIC").arg(QLatin1String(kTypesSchema)),
                        QStringLiteral("making types"));
        session.commit(QStringLiteral("making types"));
    } catch (...) {
        // Ends the failed transaction so the session accepts statements again; the bare throw then
        // passes on the original error.
        session.execute(QStringLiteral("ROLLBACK"), QStringLiteral("making types"));
        throw;
    }
}

} // namespace qm::tables::detail

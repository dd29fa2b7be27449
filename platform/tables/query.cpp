/*
 * Turns a text with {name} marks into SQL for one run and walks or stores its rows. The
 * constructors parse the text once into sources and mark positions; a run then resolves the marks,
 * and prepares and binds the statement where the tables live. An open result is in one of three
 * states: stream_ set while rows are walked, readIn_ true when values_ holds them, or neither once
 * the walk has passed the last row. Const reading methods switch between these states through
 * mutable members, so field() or rowCount() may run the statement again.
 */
#include "platform/tables/query.h"

#include "platform/tables/holder.h"
#include "platform/tables/servertables.h"

#include <QRegularExpression>
#include <QUrl>

namespace qm::tables {

namespace {

// SQLite attaches at most this many files to one connection.
constexpr int kMaxAttached = 10;

// Returns a reference to one static value, so what field() passes on for a missing row outlives
// the call.
const Value &blank()
{
    static const Value value;
    return value;
}

// A file attached without being created when it is missing.
QString fileUri(const QString &path)
{
    // Percent-encoding keeps slashes but escapes characters such as ? and #, which would end the
    // path of a URI early: /data/a?b becomes file:/data/a%3Fb?mode=rw.
    return QStringLiteral("file:%1?mode=rw").arg(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

} // namespace

namespace detail {

// The files one run attaches and the temporary copies it makes, let go at its end.
class Attachments {
  public:
    explicit Attachments(Connection &connection) : connection_(connection) {}
    // Not copyable: a second object would drop the same copies and detach the same schemas again.
    Attachments(const Attachments &) = delete;
    Attachments &operator=(const Attachments &) = delete;

    ~Attachments()
    {
        for (const QString &copy : copies_)
            quietly(QStringLiteral("DROP TABLE temp.%1").arg(copy));
        for (const QString &schema : schemas_)
            quietly(QStringLiteral("DETACH DATABASE %1").arg(schema));
    }

    // Attaches the table's file as `schema`; returns the table as the SQL text names it.
    QString attach(const Database &database, const QString &name, const QString &schema)
    {
        return schema + QLatin1Char('.') + quoted(attachFile(database, name, schema));
    }

    // The table read into a temporary copy, its file attached only meanwhile.
    QString copyIn(const Database &database, const QString &name, const QString &copy)
    {
        // One schema name serves every copy, since it is detached before the next copy starts. If
        // a step in between throws, the name is still in schemas_ and the destructor detaches it.
        const QString schema = QStringLiteral("stage");
        const QString table = attachFile(database, name, schema);
        const FieldList layout = readLayout(connection_, schema, table);
        connection_.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(copy, columnsSql(layout)));
        // Noted as soon as the table exists, so that it is dropped even when the INSERT fails.
        copies_.push_back(copy);
        connection_.exec(QStringLiteral("INSERT INTO temp.%1 SELECT * FROM %2.%3").arg(copy, schema, quoted(table)));
        connection_.exec(QStringLiteral("DETACH DATABASE %1").arg(schema));
        // attachFile pushed this schema last, so the back entry is the one just detached; left
        // there, it would be detached twice.
        schemas_.pop_back();
        return QStringLiteral("temp.") + copy;
    }

  private:
    // Returns the name of the table in the file.
    QString attachFile(const Database &database, const QString &name, const QString &schema)
    {
        const QString path = database.existingFile(name);
        try {
            Statement attach(connection_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
            attach.bindText(1, fileUri(path));
            attach.step();
            // Noted only once the ATTACH has succeeded, yet before the settings and the password
            // check, so that a failure in those still detaches the file.
            schemas_.push_back(schema);
            for (const QString &setting : database.settingsFor(path, schema))
                connection_.exec(setting);
            const TableFile file = inspect(connection_, schema, name);
            checkPassword(file, database.options().passwords, path);
            return file.table;
        } catch (const Error &error) {
            // The connection's own file is none: the error concerns the attached one.
            throw Error(error.kind(), QStringLiteral("%1 (attached from %2)").arg(error.message(), path), path);
        }
    }

    // Swallows the error because it runs in the destructor, where an exception that got out would
    // end the program.
    void quietly(const QString &sql)
    {
        try {
            connection_.exec(sql);
        } catch (const Error &) {
            // Closing the connection lets go of whatever is left.
        }
    }

    Connection &connection_;
    std::vector<QString> schemas_;
    std::vector<QString> copies_;
};

} // namespace detail

Query::Query(Database database, QString sql, QVariantList parameters)
    : database_(std::move(database)), sql_(std::move(sql)), parameters_(std::move(parameters))
{
    parse();
}

// database_ stays empty here and so does the database of each source; start() therefore tests
// table_ before it looks at any database.
Query::Query(Table &table, QString sql, QVariantList parameters)
    : table_(&table), sql_(std::move(sql)), parameters_(std::move(parameters))
{
    parse();
    for (const Source &source : sources_) {
        if (source.alias.compare(table.name(), Qt::CaseInsensitive) != 0)
            throw Error(
                ErrorKind::Invalid,
                QStringLiteral("a query over table %1 names {%2}: \"%3\"").arg(table.name(), source.alias, sql_));
    }
}

// Finds the {name} marks outside literals, quoted names and comments.
void Query::parse()
{
    // One scan from left to right, so placeholders_ is in ascending order of start, which the
    // replacing loops rely on.
    const qsizetype size = sql_.size();
    qsizetype i = 0;
    // Moves i just past the next end mark, or to the end of the text when there is none.
    auto skipTo = [&](QLatin1StringView end) {
        const qsizetype found = sql_.indexOf(end, i);
        i = found < 0 ? size : found + end.size();
    };
    while (i < size) {
        const QChar ch = sql_[i];
        const QChar next = i + 1 < size ? sql_[i + 1] : QChar();
        // A doubled quote needs no case of its own: in 'it''s {x}' the first literal ends after
        // "it", and the next quote at once opens another that covers {x}.
        if (ch == u'\'' || ch == u'"' || ch == u'`') {
            ++i;
            skipTo(ch == u'\''  ? QLatin1StringView("'")
                   : ch == u'"' ? QLatin1StringView("\"")
                                : QLatin1StringView("`"));
        } else if (ch == u'[') {
            skipTo(QLatin1StringView("]"));
        } else if (ch == u'-' && next == u'-') {
            skipTo(QLatin1StringView("\n"));
        } else if (ch == u'/' && next == u'*') {
            i += 2;
            skipTo(QLatin1StringView("*/"));
        } else if (ch == u'{') {
            const qsizetype end = sql_.indexOf(u'}', i);
            const QString alias = end < 0 ? QString() : sql_.mid(i + 1, end - i - 1);
            if (!isValidTableName(alias))
                throw Error(ErrorKind::Invalid, QStringLiteral("a table is named as {name}: \"%1\"").arg(sql_));
            auto same = [&](const Source &source) { return source.alias.compare(alias, Qt::CaseInsensitive) == 0; };
            // Names that differ only in case share a source: {a} and {A} give two placeholders
            // with one index, so the table is attached once.
            auto found = std::find_if(sources_.begin(), sources_.end(), same);
            if (found == sources_.end())
                found = sources_.insert(sources_.end(), Source{alias, database_, alias});
            // In "SELECT * FROM {ab}" the mark starts at 14 with length 4, braces included, and
            // the scan goes on at 18.
            placeholders_.push_back({i, end - i + 1, static_cast<int>(found - sources_.begin())});
            i = end + 1;
        } else {
            ++i;
        }
    }
}

// Changes only where the alias leads; the marks keep their source index. It takes effect when the
// text is next resolved, which includes a rerun caused by first() or buffer().
void Query::setTable(const QString &alias, const Database &database, const QString &name)
{
    for (Source &source : sources_) {
        if (source.alias.compare(alias, Qt::CaseInsensitive) == 0) {
            source.database = database;
            source.name = name;
            return;
        }
    }
    throw Error(ErrorKind::Invalid, QStringLiteral("the query names no table {%1}: \"%2\"").arg(alias, sql_));
}

// Attaches every table the text names and returns the text with the names resolved.
QString Query::attachAll(detail::Attachments &attachments)
{
    // Ten sources are all attached, as t0 to t9. With twelve, t0 to t8 are attached and the tenth
    // place stays free for the schema through which c9, c10 and c11 are copied in turn.
    const bool copyBeyondNinth = sources_.size() > kMaxAttached;
    std::vector<QString> resolved;
    for (size_t i = 0; i < sources_.size(); ++i) {
        const Source &source = sources_[i];
        if (copyBeyondNinth && i >= kMaxAttached - 1)
            resolved.push_back(attachments.copyIn(*source.database, source.name, QStringLiteral("c%1").arg(i)));
        else
            resolved.push_back(attachments.attach(*source.database, source.name, QStringLiteral("t%1").arg(i)));
    }
    QString text = sql_;
    // From the last mark to the first: a replacement shifts only the text behind it, so the starts
    // still to be used stay right.
    for (auto it = placeholders_.rbegin(); it != placeholders_.rend(); ++it)
        text.replace(it->start, it->length, resolved[it->source]);
    return text;
}

// The text with every {name} resolved to `table`.
QString Query::resolveTo(const QString &table) const
{
    QString text = sql_;
    for (auto it = placeholders_.rbegin(); it != placeholders_.rend(); ++it)
        text.replace(it->start, it->length, table);
    return text;
}

// Searches the whole text, so rowid within a literal or a comment counts too, while growid or
// rowid_2 does not.
bool Query::namesRowNumbers() const
{
    static const QRegularExpression word(QStringLiteral("\\browid\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(sql_).hasMatch();
}

// The text with every {name} resolved to its table on the server: its rows with
// their numbers when the text names them, else the view of its fields, so that
// "SELECT *" reads the fields alone, as from a file.
// The database whose server runs the query: its own, or the first table's; none
// when it runs on files.
const Database *Query::serverDatabase() const
{
    // Needs database_, which a query over an open table lacks; start() gets here only when table_
    // is null. The returned pointer leads into this query's own members.
    if (database_->onServer())
        return &*database_;
    for (const Source &source : sources_) {
        if (source.database->onServer())
            return &*source.database;
    }
    return nullptr;
}

QString Query::resolveOnServer(const detail::ServerTables &server) const
{
    const bool rowNumbers = namesRowNumbers();
    std::vector<QString> resolved;
    for (const Source &source : sources_) {
        // A source on files fails here as well: once one database of the query is on a server,
        // files cannot be mixed in.
        if (!source.database->server_ || !source.database->server_->sameServer(server))
            throw Error(ErrorKind::Invalid,
                        QStringLiteral("a query reads the tables of one table server only: \"%1\"").arg(sql_));
        resolved.push_back(rowNumbers ? source.database->server_->rowsOf(source.name)
                                      : source.database->server_->viewOf(source.name));
    }
    QString text = sql_;
    for (auto it = placeholders_.rbegin(); it != placeholders_.rend(); ++it)
        text.replace(it->start, it->length, resolved[it->source]);
    return text;
}

bool Query::runsOnOneFile() const
{
    return sources_.size() == 1;
}

// Declared in this order, so that the statement ends before the connection it runs on
// and the values bound to it.
struct Query::Stream {
    std::optional<detail::OpenedFile> file; // a table file, held or opened for the run
    detail::Connection server;              // a table server's session
    std::vector<Value> bound;               // text is bound without a copy
    detail::Statement statement;
    // The current row's values that were asked for: those read for the row of this
    // number (the rows seen so far).
    std::vector<Value> row;
    std::vector<qint64> readFor;
};

// Defaulted here, where Stream is complete, because unique_ptr needs the whole type to destroy it.
Query::Query(Query &&) noexcept = default;
Query &Query::operator=(Query &&) noexcept = default;
Query::~Query() = default;

// Returns null for several files and also for a text without marks, such as SELECT 1, when no
// server is involved; open() and exec() then run it on connection_.
std::unique_ptr<Query::Stream> Query::start() const
{
    auto stream = std::make_unique<Stream>();
    if (table_) {
        // A file's table is its own source: only a server's differ, and only then is
        // the text searched for rowid.
        const bool sameSource = table_->relation_ == table_->source_;
        const QString text = resolveTo(sameSource || namesRowNumbers() ? table_->relation_ : table_->source_);
        prepare(*stream, table_->connection_, text);
    } else if (const Database *onServer = serverDatabase()) {
        const QString text = resolveOnServer(*onServer->server_);
        stream->server = onServer->server_->connect(sources_.empty() ? QString() : sources_.front().name);
        // Checked on the very session that will run the text, before the text is prepared there.
        for (const Source &source : sources_)
            source.database->server_->requireTrusted(stream->server.server(), source.name);
        prepare(*stream, stream->server, text);
    } else if (runsOnOneFile()) {
        const Source &source = sources_.front();
        // Kept in the stream, so that the connection lasts as long as the statement on it.
        stream->file = source.database->openTable(source.name);
        const QString text = resolveTo(QStringLiteral("main.") + quoted(stream->file->file.table));
        prepare(*stream, stream->file->connection, text);
    } else {
        return nullptr;
    }
    return stream;
}

void Query::prepare(Stream &stream, detail::Connection &connection, const QString &text) const
{
    stream.statement = detail::Statement(connection, text);
    // The statement counts the marks, so one value for two of them fails before anything is bound.
    // sql_ is filled in last, since a %1 within it would otherwise be taken for a place to fill.
    if (stream.statement.parameterCount() != parameters_.size())
        throw Error(ErrorKind::Invalid, QStringLiteral("%1 values for %2 marks in \"%3\"")
                                            .arg(parameters_.size())
                                            .arg(stream.statement.parameterCount())
                                            .arg(sql_));
    stream.bound.reserve(std::size_t(parameters_.size()));
    for (const QVariant &parameter : parameters_)
        stream.bound.push_back(parameterValue(parameter));
    // Marks are numbered from 1. The values come from the stream's own vector, which must stay
    // unchanged until the statement ends.
    stream.statement.bind(1, stream.bound);
}

// The in-memory connection is opened by the first run that needs it and kept for later ones. It
// needs database_ for the timeout, so it is not for a query over an open table.
void Query::openConnection()
{
    if (!connection_.isOpen())
        connection_ = detail::Connection::open(QStringLiteral(":memory:"), true, database_->options().busyTimeout);
}

void Query::open()
{
    // The earlier run is let go before start() opens or attaches anything for the new one.
    endStream();
    columns_.clear();
    shown_.clear();
    typed_.clear();
    values_.clear();
    rowsSeen_ = 0;
    row_ = -1;
    std::unique_ptr<Stream> stream = start();
    if (!stream) {
        readAttached();
        readIn_ = true;
        index_ = FieldIndex(columns_);
        // With readIn_ already true this only places the cursor; the statement does not run again.
        first();
        return;
    }
    // The columns after the first step: one that prepares the statement anew for a
    // changed layout may change them.
    const bool any = stream->statement.step();
    takeColumns(stream->statement);
    index_ = FieldIndex(columns_);
    if (!any) {
        readIn_ = true; // no rows: nothing to read again
        return;
    }
    stream->row.resize(shown_.size());
    // rowsSeen_ is at least 1 on a row, so 0 marks a value as not read yet.
    stream->readFor.assign(shown_.size(), 0);
    stream_ = std::move(stream);
    readIn_ = false;
    rowsSeen_ = 1;
    row_ = 0;
}

// Keeps the columns and types found by open() but binds the present parameters. The cursor ends on
// row 0 or at -1, so a caller that wants its old row back must save it first, as buffer() does.
bool Query::restart() const
{
    endStream();
    stream_ = start();
    stream_->row.resize(shown_.size());
    stream_->readFor.assign(shown_.size(), 0);
    rowsSeen_ = 0;
    row_ = step() ? 0 : -1;
    return row_ == 0;
}

void Query::readAttached()
{
    openConnection();
    // Declared before the stream, so destroyed after it: SQLite refuses to detach a file while a
    // statement is still reading it.
    detail::Attachments attachments(connection_);
    Stream stream;
    prepare(stream, connection_, attachAll(attachments));
    bool more = stream.statement.step();
    takeColumns(stream.statement);
    for (; more; more = stream.statement.step()) {
        for (std::size_t i = 0; i < shown_.size(); ++i)
            values_.append(readValue(stream.statement, int(i)));
    }
}

// Maps result columns to statement columns. If a statement gives rowid, N and Dat and the first is
// flagged as a row number, shown_ is {1, 2} and result column 0 reads statement column 1.
void Query::takeColumns(const detail::Statement &statement)
{
    const detail::ResultColumns &result = statement.resultColumns();
    for (int column = 0; column < result.fields.size(); ++column) {
        if (result.rowNumber[std::size_t(column)])
            continue;
        shown_.push_back(column);
        columns_.append(result.fields[column]);
        typed_.push_back(result.declared[std::size_t(column)]);
    }
}

Value Query::readValue(const detail::Statement &statement, int column) const
{
    Value value = statement.column(shown_[std::size_t(column)]);
    typeBy(column, value);
    return value;
}

void Query::typeBy(int column, const Value &value) const
{
    // An expression has no declared type: its first value tells.
    if (typed_[std::size_t(column)] || value.isNull())
        return;
    // The first value that is not NULL settles the type: NULL, 2.5, 7 gives Float, and the 7
    // changes nothing. In a stream only values that were asked for count.
    columns_[column].type = value.kind() == Value::Kind::Integer ? FieldType::Int64
                            : value.kind() == Value::Kind::Real  ? FieldType::Float
                                                                 : FieldType::Alpha;
    typed_[std::size_t(column)] = true;
}

// Leaves row_ to the caller. rowsSeen_ is kept when the stream ends, so it is then the number of
// rows, which rowCount() uses.
bool Query::step() const
{
    Stream &stream = *stream_;
    if (!stream.statement.step()) {
        endStream();
        return false;
    }
    ++rowsSeen_;
    return true;
}

void Query::endStream() const
{
    stream_.reset();
}

// Needs a stream that stands on a row. A value is read on its first request and then reused; a
// step raises rowsSeen_, which makes the stored values stale without touching them. The referenced
// value is overwritten once the column is read for a later row.
const Value &Query::current(int column) const
{
    Stream &stream = *stream_;
    const std::size_t at = std::size_t(column);
    Value &value = stream.row[at];
    if (stream.readFor[at] != rowsSeen_) {
        stream.statement.readInto(shown_[at], value);
        typeBy(column, value);
        stream.readFor[at] = rowsSeen_;
    }
    return value;
}

void Query::buffer() const
{
    if (readIn_)
        return;
    readIn_ = true;
    // Saved because restart() moves the cursor.
    const qint64 row = row_;
    // Rows passed are gone: the statement runs again, its rows read in.
    const bool again = !stream_ || row_ > 0;
    if (again && !restart())
        return;
    // The stream stands on row 0 here, whether restarted or not, so values_ begins with the first
    // row. The step that finds no more rows lets the file go.
    do {
        for (int column = 0; column < columnCount(); ++column)
            values_.append(current(column));
    } while (step());
    // Back to the saved row, or to the last one when the new run gave fewer: from row 9 with 6
    // rows now, the cursor goes to 5. Past the end it stays at -1.
    row_ = row < 0 ? -1 : std::min(row, qint64(values_.size()) / columnCount() - 1);
}

void Query::readAll() const
{
    buffer();
}

qint64 Query::exec()
{
    // The read lock of an open result could block a change to the same file, so its stream ends
    // first.
    endStream();
    std::unique_ptr<Stream> stream = start();
    if (!stream) {
        openConnection();
        detail::Attachments attachments(connection_);
        Stream attached;
        prepare(attached, connection_, attachAll(attachments));
        while (attached.statement.step()) {
        }
        // The count is taken before the statement ends and the files are detached.
        return connection_.changes();
    }
    while (stream->statement.step()) {
    }
    // Follows the branches of start(), so the count comes from the connection the statement ran
    // on.
    detail::Connection &connection =
        table_ ? table_->connection_ : stream->file ? stream->file->connection : stream->server;
    return connection.changes();
}

void Query::Values::clear()
{
    blocks_.clear();
    size_ = 0;
}

// Each block reserves its full size up front, so adding a value never moves earlier ones and the
// returned reference holds until clear(). Value 1500 lies in block 1 at place 476.
const Value &Query::Values::append(Value value)
{
    if (size_ % blockSize == 0) {
        blocks_.emplace_back();
        blocks_.back().reserve(blockSize);
    }
    ++size_;
    return blocks_.back().emplace_back(std::move(value));
}

// While rows are still being walked this reads in the whole result, running the statement again if
// the cursor is past row 0; the cursor keeps its row. Then 12 values in 3 columns make 4 rows.
qint64 Query::rowCount() const
{
    if (!readIn_ && !stream_)
        return rowsSeen_; // walked to its end
    buffer();
    return columns_.isEmpty() ? 0 : static_cast<qint64>(values_.size()) / columnCount();
}

bool Query::first()
{
    // Row 0 is still at hand, so the statement need not run again.
    if (stream_ && row_ == 0)
        return true;
    if (!readIn_)
        return restart();
    row_ = rowCount() > 0 ? 0 : -1;
    return !eof();
}

// Past the last row the cursor is -1 and stays there: further calls return false until first() or
// last() moves it.
bool Query::next()
{
    if (eof())
        return false;
    if (stream_) {
        row_ = step() ? row_ + 1 : -1;
        return !eof();
    }
    row_ = row_ + 1 < rowCount() ? row_ + 1 : -1;
    return !eof();
}

bool Query::last()
{
    buffer();
    // An empty result gives 0 - 1 = -1, which is just the end position.
    row_ = rowCount() - 1;
    return !eof();
}

int Query::requireColumn(QAnyStringView name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("the result has no column %1: \"%2\"").arg(name.toString(), sql_));
    return column;
}

ConstField Query::field(QAnyStringView name) const
{
    return field(row_, requireColumn(name));
}

ConstField Query::field(int column) const
{
    return field(row_, column);
}

// The column is checked before the row, so a wrong number throws even at the end. Asking for a row
// other than the current one ends the walk, as buffer() reads everything in.
ConstField Query::field(qint64 row, int column) const
{
    if (column < 0 || column >= columnCount())
        throw Error(ErrorKind::Invalid, QStringLiteral("the result has no column number %1").arg(column));
    if (row < 0)
        return ConstField(columns_[column], blank());
    if (stream_ && row == row_)
        return ConstField(columns_[column], current(column));
    buffer();
    if (row >= rowCount())
        return ConstField(columns_[column], blank());
    // Values lie row after row: with 3 columns, row 2 and column 1 are at 2 * 3 + 1 = 7.
    return ConstField(columns_[column], values_[static_cast<size_t>(row * columnCount() + column)]);
}

} // namespace qm::tables

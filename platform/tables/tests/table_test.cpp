/*
 * Exercises the table layer through Database, Table, Transaction and Query: cursor movement,
 * filters, edits, transactions, layout changes, copies, packing, passwords and damaged files. Each
 * test gets a fresh temporary folder and a Database on it, usually fills the table "sutki" with
 * five known rows, and checks results through a second opening, so that stored data is compared
 * and not one cursor's view. The same source also builds against a server: kOnServer switches
 * single checks, and QM_TABLES_ON_SERVER leaves out tests that need table files. Rasx serves as
 * the row's mark in most expectations, because its values follow the order of appending.
 */
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/sqlite.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"
#include "testsupport/eventpump.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::tables {
namespace {

using test::appendPipeRow;
using test::pipeRows;
using test::readBack;
using test::sqliteCli;

// The base moment for the rows; the tests derive other times from it with addDays() and addSecs(),
// so equal offsets mean equal keys.
const QDateTime kDay(QDate(2024, 3, 1), QTime(10, 0));

// Turns the Error thrown by a callable into its ErrorKind, so that a refusal can be compared in
// one line.
constexpr auto kindOf = qm::test::errorKindOf<Error>;

// The folder and database shared by the test bodies. GoogleTest builds a new fixture object for
// each test, so no table outlives its test.
class Tables : public ::testing::Test {
  protected:
    // Rows of two pipes, out of time order: table order is the order of appending.
    void fill()
    {
        // By time the rows of pipe 10 would run 3, 5, 1; a walk giving 1, 3, 5 therefore proves
        // that the order of appending is kept.
        database.create(QStringLiteral("sutki"), pipeRows());
        Table table = database.open(QStringLiteral("sutki"));
        appendPipeRow(table, 10, kDay.addDays(2), 1);
        appendPipeRow(table, 20, kDay, 2);
        appendPipeRow(table, 10, kDay, 3);
        appendPipeRow(table, 20, kDay.addDays(1), 4);
        appendPipeRow(table, 10, kDay.addDays(1), 5);
    }

    // Collects Rasx from the first row to the end within the current filter. It moves the cursor
    // and leaves it past the last row, so a test that needs a current row must position the table
    // again; with no rows the list is empty.
    static QList<double> walk(Table &table)
    {
        QList<double> seen;
        for (bool more = table.first(); more; more = table.next())
            seen.append(table.field("Rasx").asDouble());
        return seen;
    }

    // Must stay above `database`: members are initialised in order of declaration, and the
    // database needs the folder's path. Destruction runs the other way, so the database goes
    // before the folder is deleted.
    QTemporaryDir dir;
    Database database{test::database(dir.path())};
};

TEST_F(Tables, WalkInTableOrderLocateAndFilter)
{
    fill();
    Table table = database.open(QStringLiteral("SUTKI"));
    EXPECT_EQ(table.name(), QStringLiteral("sutki"));
    EXPECT_EQ(table.field("Rasx").asDouble(), 1); // opened on its first row
    EXPECT_EQ(walk(table), (QList<double>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.rowCount(), 5);
    ASSERT_TRUE(table.last());
    EXPECT_EQ(table.field("rasx").asDouble(), 5);

    EXPECT_TRUE(table.locate("N_QorNit", 20));
    EXPECT_EQ(table.field("Rasx").asDouble(), 2);
    // Both fields must match: rows 1 and 3 are also of pipe 10 but have other days, so the search
    // ends at row 5.
    EXPECT_TRUE(table.locate("N_QorNit", 10, "Dat", kDay.addDays(1)));
    EXPECT_EQ(table.field("Rasx").asDouble(), 5);
    EXPECT_FALSE(table.locate("N_QorNit", 30)); // a miss leaves the cursor where it was
    EXPECT_EQ(table.field("Rasx").asDouble(), 5);
    EXPECT_TRUE(table.locate("N_QorNit", 20, "Rasx", 4)); // an integer finds a Float field's value
    EXPECT_EQ(table.field("Dat").asDateTime(), kDay.addDays(1));

    // The filter leaves rows 1, 3 and 5, and rowCount(), first(), next() and last() all keep to
    // them.
    table.setFilter("N_QorNit", 10);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(walk(table), (QList<double>{1, 3, 5}));
    ASSERT_TRUE(table.last());
    EXPECT_EQ(table.field("Rasx").asDouble(), 5);
    // Row 2 exists but belongs to pipe 20.
    EXPECT_FALSE(table.locate("Rasx", 2)); // within the filter only
    // A new filter replaces the old one. Were the two combined, no row could be of pipe 10 and of
    // pipe 20, and the walk would be empty; row 4 drops out by its day.
    table.setFilter("N_QorNit", 20, "Dat", kDay);
    EXPECT_EQ(walk(table), (QList<double>{2}));
    table.clearFilter();
    EXPECT_EQ(table.rowCount(), 5);
}

TEST_F(Tables, ATableOpenedOnNoRowIsAtItsEndUntilMoved)
{
    fill();
    Table table = database.open(QStringLiteral("sutki"), Database::Position::NoRow);
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.field("Rasx").isNull());
    // next() does not step from no row onto the first one; only first(), last(), locate() or an
    // append gives the table a row.
    EXPECT_FALSE(table.next());
    EXPECT_FALSE(table.locate("N_QorNit", 30));
    EXPECT_TRUE(table.eof()) << "a miss leaves it on no row";
    // Without a current row the search still covers the table from its start: it finds row 2, the
    // first of pipe 20, and not row 4.
    EXPECT_TRUE(table.locate("N_QorNit", 20));
    EXPECT_EQ(table.field("Rasx").asDouble(), 2);

    // Appending needs no current row beforehand, and the posted row becomes the current one. The
    // five older rows are still there, as the walk below shows.
    Table appended = database.open(QStringLiteral("sutki"), Database::Position::NoRow);
    appendPipeRow(appended, 30, kDay, 6);
    EXPECT_EQ(appended.field("Rasx").asDouble(), 6);
    ASSERT_TRUE(appended.first());
    EXPECT_EQ(appended.field("Rasx").asDouble(), 1);
    EXPECT_EQ(walk(appended), (QList<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Tables, EditDeleteAndCancel)
{
    fill();
    Table table = database.open(QStringLiteral("sutki"));
    ASSERT_TRUE(table.locate("Rasx", 3));
    table.edit();
    table.field("Rasx").setDouble(30);
    table.post();
    // A second edit of the same row, left unposted, to tell the two ways out apart: the table
    // refuses to move while the change is pending, and cancel() goes back to the last posted
    // value, 30, not to the 3 of fill().
    table.edit();
    table.field("Rasx").setDouble(99);
    EXPECT_EQ(kindOf([&] { table.next(); }), ErrorKind::Invalid); // post or cancel first
    table.cancel();
    EXPECT_EQ(table.field("Rasx").asDouble(), 30);
    // A separate opening finds 30, so post() stored the value and did not only change the cursor's
    // copy.
    EXPECT_EQ(database.open(QStringLiteral("sutki")).locate("Rasx", 30), true);
}

TEST_F(Tables, RowsAreDeletedInPlace)
{
    fill();
    Table table = database.open(QStringLiteral("sutki"));
    // The filter holds rows 1, 3 and 5. Deleting 1 makes 3 current; deleting 5, which has no
    // successor, falls back to 3. Rows 2 and 4 lie between them in the table and must be neither
    // shown nor touched.
    table.setFilter("N_QorNit", 10);
    table.first();
    table.deleteRow(); // the oldest row of the pipe; the next row of the pipe is current
    EXPECT_EQ(table.field("Rasx").asDouble(), 3);
    table.last();
    table.deleteRow(); // the last: the one before becomes current
    EXPECT_EQ(table.field("Rasx").asDouble(), 3);
    table.clearFilter();
    EXPECT_EQ(walk(table), (QList<double>{2, 3, 4}));
    // Only Rasx is set, so the row has no pipe number; it shows in the walk because the filter has
    // been cleared.
    table.append();
    table.field("Rasx").setDouble(6);
    table.post();
    EXPECT_EQ(walk(table), (QList<double>{2, 3, 4, 6})); // appended rows join the end
}

TEST_F(Tables, ChangesInATransactionAreStoredOnlyByCommit)
{
    fill();
    Table table = database.open(QStringLiteral("sutki"));
    {
        // The transaction belongs to this Table, so rows appended through it wait for commit(),
        // while a separate opening goes on counting 5.
        Transaction packet(table);
        appendPipeRow(table, 30, kDay, 6);
        appendPipeRow(table, 30, kDay.addDays(1), 7);
        // Another reader does not see the packet before the commit.
        EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 5);
        packet.commit();
    }
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 7);
    // The Transaction lives inside the try block, so the exception destroys it, without a commit,
    // before the handler runs. Row 8 was already posted by then and must go with the unfinished
    // row.
    try {
        Transaction packet(table);
        appendPipeRow(table, 40, kDay, 8);
        table.append();
        table.field("Nope").setInt(1); // the decoder fails mid-packet
        packet.commit();
    } catch (const Error &error) {
        EXPECT_EQ(error.kind(), ErrorKind::Invalid);
    }
    // The rollback also drops the append in progress: the same Table is usable at once, without a
    // cancel(), and its walk shows rows 6 and 7 of the first packet but not 8.
    EXPECT_EQ(table.state(), Table::State::Browse);
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 7);
    EXPECT_EQ(walk(table), (QList<double>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Tables, ATableInAnotherTransactionIsBusyPastTheWait)
{
    fill();
    Table writer = database.open(QStringLiteral("sutki"));
    // Stays open over the whole loop below, so each operation meets the same uncommitted row and
    // none of them can succeed.
    Transaction packet(writer);
    appendPipeRow(writer, 30, kDay, 6);

    Options impatient;
    // Short enough to keep the test quick, long enough to measure. The check below asks for 250 ms
    // and not the full 300, which leaves room for coarse timers.
    impatient.busyTimeout = std::chrono::milliseconds(300);
    const Database other = test::database(dir.path(), impatient);
    const struct {
        const char *what;
        std::function<void()> operation;
    } cases[] = {
        {"add fields", [&] { other.addFields(QStringLiteral("sutki"), {{QStringLiteral("Teplo"), FieldType::Float}}); }},
        {"pack", [&] { other.pack(QStringLiteral("sutki")); }},
        {"remove", [&] { other.remove(QStringLiteral("sutki")); }},
    };
    for (const auto &c : cases) {
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(kindOf(c.operation), ErrorKind::Busy) << c.what;
        EXPECT_GE(waited.elapsed(), 250) << c.what << ": it waits first";
    }
    packet.commit();
    // The call that was refused above now succeeds, so the busy attempt left no field "Teplo"
    // behind: a name already taken is an Invalid list. The count is the five rows of fill() and
    // the committed one.
    other.addFields(QStringLiteral("sutki"), {{QStringLiteral("Teplo"), FieldType::Float}});
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 6);
}

TEST_F(Tables, FieldsAreAddedToAFilledTable)
{
    // An older daily table without the heat and energy fields.
    database.create(QStringLiteral("sutki"), pipeRows());
    {
        // The block closes the table before its layout is changed.
        Table table = database.open(QStringLiteral("sutki"));
        appendPipeRow(table, 10, kDay, 1.25);
        appendPipeRow(table, 20, kDay, 2.5);
    }
    const FieldList added = {{QStringLiteral("Teplo"), FieldType::Float},
                             {QStringLiteral("SchN"), FieldType::Long},
                             {QStringLiteral("Av"), FieldType::Alpha, 1}};
    // Queries read before the change see the new layout after it, typed.
    const QStringList queries = {QStringLiteral("SELECT * FROM {sutki}"),
                                 QStringLiteral("SELECT rowid AS n, * FROM {sutki} ORDER BY rowid")};
    // Runs each query once against the three old fields, so that a layout remembered from this
    // first run would show up as a wrong column list later.
    for (const QString &sql : queries) {
        Query before(database, sql);
        before.open();
    }
    // The first field of the list is acceptable and the second clashes with Rasx, as case does not
    // count. The size of 3 afterwards shows that the list is checked as a whole before "Teplo" is
    // added.
    EXPECT_EQ(kindOf([&] {
                  database.addFields(QStringLiteral("sutki"), {added[0], {QStringLiteral("RASX"), FieldType::Long}});
              }),
              ErrorKind::Invalid);
    EXPECT_EQ(database.fields(QStringLiteral("sutki")).size(), 3) << "a refused list adds nothing";

    database.addFields(QStringLiteral("sutki"), added);
    EXPECT_EQ(database.fields(QStringLiteral("sutki")), pipeRows() + added);
    for (const QString &sql : queries) {
        Query after(database, sql);
        after.open();
        // Compares the last six columns, three old and three new. The first query has exactly six,
        // so mid(0) takes them all; the second has seven with `n` in front, and mid(1) skips it.
        EXPECT_EQ(after.columns().mid(after.columnCount() - 6), pipeRows() + added) << sql.toStdString();
    }
    Table table = database.open(QStringLiteral("sutki"));
    // Rows stored before the change keep their values and read as null in the new fields.
    EXPECT_EQ(table.field("Rasx").asDouble(), 1.25);
    EXPECT_TRUE(table.field("Teplo").isNull());
    table.last();
    EXPECT_EQ(table.field("N_QorNit").asInt(), 20);
    table.edit();
    // Av is an Alpha field of size 1, so "AB" is stored as "A". It is checked after a new opening,
    // which reads the stored value.
    table.field("Av").setString(QStringLiteral("AB"));
    table.field("SchN").setInt(7);
    table.post();
    table = database.open(QStringLiteral("sutki"));
    table.last();
    EXPECT_EQ(table.field("Av").asString(), QStringLiteral("A"));
    EXPECT_EQ(table.field("SchN").asInt(), 7);
    EXPECT_EQ(table.field("Rasx").asDouble(), 2.5);
}

TEST_F(Tables, OnlyScratchTablesCommitWithoutWaitingForTheDiskOrZeroingTheFreedPages)
{
    if (test::kOnServer)
        GTEST_SKIP() << "the server's commits are its own";
    Options options;
    // Spelt unlike the table created as "Sgraf", so the match of scratch names has to ignore case.
    options.scratchTables = {QStringLiteral("SGRAF")};
    const Database work = test::database(dir.path(), options);
    work.create(QStringLiteral("Sgraf"), pipeRows());
    work.create(QStringLiteral("Granic"), pipeRows());
    // The query is made on the Table and not on the Database, because SQLite keeps these two
    // settings per connection: another connection would answer with its own.
    const auto setting = [&](const char *name, const char *pragma) {
        Table table = work.open(QLatin1String(name));
        Query setting(table, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
        setting.open();
        return setting.field(0).asInt();
    };
    EXPECT_EQ(setting("Sgraf", "synchronous"), 1) << "NORMAL, whatever the case of its name";
    EXPECT_EQ(setting("Granic", "synchronous"), 2) << "FULL";
    EXPECT_EQ(setting("Sgraf", "secure_delete"), 2) << "FAST";
    // The default for secure_delete depends on how SQLite was compiled, so the test can only rule
    // out the value given to scratch tables.
    EXPECT_NE(setting("Granic", "secure_delete"), 2) << "as SQLite was built";
}

TEST_F(Tables, NamesMatchWithoutCaseAndCreateReplaces)
{
    database.create(QStringLiteral("Sutki"), pipeRows());
    if (!test::kOnServer) {
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Sutki.DB"))));
    }
    EXPECT_TRUE(database.exists(QStringLiteral("SUTKI")));
    {
        Table table = database.open(QStringLiteral("sutki"));
        appendPipeRow(table, 1, kDay, 1);
    }
    // Creating over an existing table drops its row and takes the new spelling as the table's
    // name, while the file keeps the old one: the folder still holds only Sutki.DB.
    database.create(QStringLiteral("sutki"), pipeRows());
    if (!test::kOnServer) {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Sutki.DB")});
    }
    EXPECT_EQ(database.open(QStringLiteral("sutki")).name(), QStringLiteral("sutki")) << "made anew under this name";
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 0);

    {
        Table sutki = database.open(QStringLiteral("sutki"));
        appendPipeRow(sutki, 1, kDay, 1);
    }
    // mid(1) leaves out the first field, so the lists differ and the row must survive. With the
    // full list the same call empties the table and answers true.
    EXPECT_FALSE(database.emptyIfFieldsAre(QStringLiteral("sutki"), pipeRows().mid(1)));
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 1) << "other fields: left as it is";
    EXPECT_TRUE(database.emptyIfFieldsAre(QStringLiteral("sutki"), pipeRows()));
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 0);
    // Emptying a table that has no rows is not an error.
    database.empty(QStringLiteral("sutki"));
    database.remove(QStringLiteral("sUtKi"));
    EXPECT_FALSE(database.exists(QStringLiteral("sutki")));
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("sutki")); }), ErrorKind::Missing);
    EXPECT_EQ(kindOf([&] { database.remove(QStringLiteral("sutki")); }), ErrorKind::Missing);
    // These names give Invalid and not Missing, though no such table exists: a name is judged
    // before it is looked up. The cases are a path out of the folder, a quote that would end an
    // SQL identifier, a trailing newline, which a pattern ending in $ can let through, and 65
    // characters.
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("../etc/x")); }), ErrorKind::Invalid);
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("x\"; DROP TABLE x")); }), ErrorKind::Invalid);
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("sutki\n")); }), ErrorKind::Invalid);
    EXPECT_EQ(kindOf([&] { database.open(QString(65, QLatin1Char('x'))); }), ErrorKind::Invalid);
    if (!test::kOnServer) {
        // create() does not make the folder for its table; a folder that is not there counts as
        // Missing.
        EXPECT_EQ(kindOf([&] {
                      Database(dir.filePath(QStringLiteral("nofolder"))).create(QStringLiteral("x"), pipeRows());
                  }),
                  ErrorKind::Missing);
    }
}

#ifndef QM_TABLES_ON_SERVER
// A program tells its user which file to see to: every way of reading a damaged or
// missing table names the file, a query of attached files too.
TEST_F(Tables, AnErrorNamesTheTableFileItConcerns)
{
    // A sound table beside the damaged one. In the query of two tables the error must pick out
    // "sutki" and not the first table it names.
    database.create(QStringLiteral("hour1"), pipeRows());
    const QString damaged = dir.filePath(QStringLiteral("sutki.DB"));
    QFile garbage(damaged);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x5A'));
    garbage.close();
    // Gives the Error back as a value so that its parts can be compared. An operation that throws
    // nothing yields an Error without the expected file, and the case fails instead of passing
    // unnoticed.
    const auto errorOf = [](const std::function<void()> &operation) {
        try {
            operation();
        } catch (const Error &error) {
            return error;
        }
        return Error(ErrorKind::Failed, QStringLiteral("no error"));
    };
    const struct {
        const char *name;
        std::function<void()> operation;
        QString where;
    } cases[] = {
        {"open", [&] { database.open(QStringLiteral("sutki")); }, damaged},
        {"a query", [&] { Query(database, QStringLiteral("SELECT * FROM {sutki}")).open(); }, damaged},
        {"a query of two", [&] { Query(database, QStringLiteral("SELECT * FROM {hour1}, {sutki}")).open(); }, damaged},
        {"a missing table", [&] { database.open(QStringLiteral("month")); }, dir.filePath(QStringLiteral("month.DB"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Error error = errorOf(c.operation);
        EXPECT_EQ(error.where(), c.where) << error.message().toStdString();
        // A message starting with a colon would mean that the name in front of it was empty.
        EXPECT_FALSE(error.message().startsWith(u':')) << error.message().toStdString();
    }
}

// A server has no table passwords: its role's login is the password (server_test.cpp).
TEST_F(Tables, APasswordProtectedTableOpensOnlyWithItsPassword)
{
    const QString password = QStringLiteral("fixture-Pa55");
    // The right password stands second in the list, so opening has to go on past one that does not
    // fit.
    const Database knowing(dir.path(), {{QStringLiteral("other"), password}});
    knowing.create(QStringLiteral("ident"), pipeRows(), password);
    {
        Table table = knowing.open(QStringLiteral("ident"));
        appendPipeRow(table, 1, kDay, 1);
    }
    // `database` was set up without this password. Having none and having a wrong one give the
    // same kind of error, and emptying the table is refused just like reading it.
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("ident")); }), ErrorKind::PasswordRefused);
    EXPECT_EQ(kindOf([&] { database.empty(QStringLiteral("ident")); }), ErrorKind::PasswordRefused);
    EXPECT_EQ(kindOf([&] { Database(dir.path(), {{QStringLiteral("wrong")}}).open(QStringLiteral("ident")); }),
              ErrorKind::PasswordRefused);
    EXPECT_EQ(knowing.open(QStringLiteral("ident")).rowCount(), 1);

    // The copy keeps the protection; the file never holds the password itself.
    knowing.copy(QStringLiteral("ident"), knowing, QStringLiteral("identOld"));
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("identOld")); }), ErrorKind::PasswordRefused);
    EXPECT_EQ(knowing.open(QStringLiteral("identOld")).rowCount(), 1);
    QFile file(knowing.filePath(QStringLiteral("ident")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks through the raw bytes of the file for the password in UTF-8.
    EXPECT_FALSE(file.readAll().contains(password.toUtf8()));
}

TEST(PasswordCheck, IsPbkdf2WithHmacSha256)
{
    // The hash is stored as one byte string: a prefix, the count in decimal, a colon and the 32
    // raw bytes of the key. The expected value is put together here in the same way. Counts as low
    // as 1 work because passwordHash() derives whatever count it is given; the range is enforced
    // where a stored record is read.
    const struct {
        int iterations;
        const char *key;
    } vectors[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto &v : vectors)
        EXPECT_EQ(detail::passwordHash("salt", QStringLiteral("password"), v.iterations),
                  "pbkdf2-sha256:" + QByteArray::number(v.iterations) + ':' + QByteArray::fromHex(v.key))
            << v.iterations;
}

// A count planted in the password record would hold every program that opens the
// table for minutes of derivation: only counts from the layer's own to twenty times
// that are derived.
TEST_F(Tables, APasswordRecordWithACountOutsideTheAcceptedRangeIsDamagedAtOnce)
{
    const QString password = QStringLiteral("fixture-Pa55");
    const Database knowing(dir.path(), {{password}});
    knowing.create(QStringLiteral("sutki"), pipeRows(), password);
    const QString path = knowing.filePath(QStringLiteral("sutki"));
    // The accepted range is 100000 to 2000000, so 99999 and 2000001 each miss it by one.
    // 99999999999 does not fit in 32 bits, and "x" is no number at all; both must be refused like
    // the rest and not be read as some other count.
    for (const char *count : {"2000000000", "2000001", "99999", "4096", "0", "-100000", "99999999999", "x"}) {
        SCOPED_TRACE(count);
        sqliteCli(path, QStringLiteral("UPDATE _password SET hash = CAST('pbkdf2-sha256:%1:' AS BLOB) || zeroblob(32)")
                            .arg(QLatin1String(count)));
        // One clock covers both ways in, a table and a query. They have to turn the record down
        // before any derivation, although the password in `knowing` is the right one.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(kindOf([&] { knowing.open(QStringLiteral("sutki")); }), ErrorKind::Damaged);
        EXPECT_EQ(kindOf([&] { Query(knowing, QStringLiteral("SELECT * FROM {sutki}")).open(); }), ErrorKind::Damaged);
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

// A later version may derive its check values with more iterations: such a table
// opens with its password, refuses another, and keeps the check value it has.
TEST_F(Tables, ACheckValueOfAHigherCountWithinTheRangeOpensItsTable)
{
    const QString password = QStringLiteral("fixture-Pa55");
    const Database knowing(dir.path(), {{password}});
    knowing.create(QStringLiteral("ident"), pipeRows(), password);
    const QString path = knowing.filePath(QStringLiteral("ident"));
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // 2000000 is twenty times 100000, the highest count still accepted, so the upper limit itself
    // belongs to the range.
    for (const int count : {600000, 2000000}) {
        SCOPED_TRACE(count);
        // The count is part of the stored value, and opening must derive with that count and not
        // with its own; otherwise the right password would be refused.
        const QByteArray stored = detail::passwordHash(salt, password, count);
        sqliteCli(path, QStringLiteral("UPDATE _password SET salt = X'%1', hash = X'%2'")
                            .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(stored.toHex())));

        EXPECT_EQ(knowing.open(QStringLiteral("ident")).rowCount(), 0);
        EXPECT_EQ(kindOf([&] { Database(dir.path(), {{QStringLiteral("wrong")}}).open(QStringLiteral("ident")); }),
                  ErrorKind::PasswordRefused);
        // The value is the same after a successful opening: a higher count is not brought down to
        // the layer's 100000. SQLite's hex() writes capital letters, hence toUpper().
        EXPECT_EQ(sqliteCli(path, QStringLiteral("SELECT hex(hash) FROM _password")),
                  QString::fromLatin1(stored.toHex().toUpper()));
    }
}

// A check value that a table file holds from earlier versions (100 000 iterations,
// derived apart from this code) still lets the table open, and is left as it is.
TEST_F(Tables, AStoredCheckValueStillOpensItsTable)
{
    const QString password = QStringLiteral("fixture-Pa55");
    const Database knowing(dir.path(), {{password}});
    knowing.create(QStringLiteral("ident"), pipeRows(), password);
    const QString path = knowing.filePath(QStringLiteral("ident"));
    // The key is a literal and not a call of passwordHash(). A change in the derivation would
    // alter both sides of a computed comparison alike, but it cannot alter this one, so tables
    // already in use stay covered.
    const QByteArray stored = "pbkdf2-sha256:100000:" +
                              QByteArray::fromHex("4719c9bfdb25ab8ca9d16c9baf9027eda91ddfb2bdb196374fbcfbfd69269f5d");
    sqliteCli(path, QStringLiteral("UPDATE _password SET salt = X'00112233445566778899aabbccddeeff', hash = X'%1'")
                        .arg(QString::fromLatin1(stored.toHex())));

    EXPECT_EQ(knowing.open(QStringLiteral("ident")).rowCount(), 0);
    EXPECT_EQ(kindOf([&] { Database(dir.path(), {{QStringLiteral("wrong")}}).open(QStringLiteral("ident")); }),
              ErrorKind::PasswordRefused);
    EXPECT_EQ(sqliteCli(path, QStringLiteral("SELECT hex(hash) FROM _password")),
              QString::fromLatin1(stored.toHex().toUpper()));
}

TEST_F(Tables, ATableWithTheOldCheckValueOpensAndGetsTheSlowOne)
{
    const QString password = QStringLiteral("fixture-Pa55");
    const Database knowing(dir.path(), {{password}});
    knowing.create(QStringLiteral("ident"), pipeRows(), password);
    const QString path = knowing.filePath(QStringLiteral("ident"));
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // The old form is a single SHA-256 over the salt followed by the password: 32 bare bytes with
    // no prefix or count, which is how it differs from the newer records.
    const QByteArray legacy = QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    sqliteCli(path, QStringLiteral("UPDATE _password SET salt = X'%1', hash = X'%2'")
                        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(legacy.toHex())));

    // The wrong password must come first, while the old value is still in the file: a refused
    // opening may not replace it, and the comparison after it confirms that.
    EXPECT_EQ(kindOf([&] { Database(dir.path(), {{QStringLiteral("wrong")}}).open(QStringLiteral("ident")); }),
              ErrorKind::PasswordRefused);
    EXPECT_EQ(sqliteCli(path, QStringLiteral("SELECT hex(hash) FROM _password")),
              QString::fromLatin1(legacy.toHex().toUpper()));
    // The first opening with the right password replaces the old value, as only then is the
    // password known to derive a new one from. The second opening is checked against the new
    // value, and a wrong password is still refused.
    EXPECT_EQ(knowing.open(QStringLiteral("ident")).rowCount(), 0);
    EXPECT_TRUE(sqliteCli(path, QStringLiteral("SELECT hash FROM _password")).startsWith(u"pbkdf2-sha256:100000:"));
    EXPECT_EQ(knowing.open(QStringLiteral("ident")).rowCount(), 0);
    EXPECT_EQ(kindOf([&] { Database(dir.path(), {{QStringLiteral("wrong")}}).open(QStringLiteral("ident")); }),
              ErrorKind::PasswordRefused);
}
#endif

TEST_F(Tables, ACopyUnderAnotherNameHoldsATableOfThatName)
{
    fill();
    database.copy(QStringLiteral("sutki"), database, QStringLiteral("sutkiOld"));
    // Opened in another case, the copy still answers with the name it was copied under. The query
    // on sqlite_master shows that the table inside the file was renamed too, not just the file.
    Table copy = database.open(QStringLiteral("sutkiold"));
    EXPECT_EQ(copy.name(), QStringLiteral("sutkiOld"));
    EXPECT_EQ(walk(copy), (QList<double>{1, 2, 3, 4, 5}));
    if (!test::kOnServer) {
        EXPECT_EQ(sqliteCli(database.filePath(QStringLiteral("sutkiOld")),
                            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
                  QStringLiteral("sutkiOld"));
    }
    // A row with no field set is enough here, since only its number matters: five copied rows, so
    // the new one must be 6.
    copy.append();
    copy.post();
    EXPECT_EQ(readBack(database, QStringLiteral("sutkiOld"), QStringLiteral("SELECT max(rowid) FROM {table}")),
              QStringLiteral("6"))
        << "the copy numbers its rows on";

    // Copying again overwrites the copy in place, into another folder too.
    QDir(dir.path()).mkdir(QStringLiteral("reserve"));
    const Database reserve = test::database(dir.filePath(QStringLiteral("reserve")));
    database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki"));
    {
        // Gives the source a sixth row, which tells the second round of copies from the first: the
        // copy in `reserve` has to grow from 5 to 6.
        Table table = database.open(QStringLiteral("sutki"));
        appendPipeRow(table, 10, kDay.addDays(3), 6);
    }
    // `copy` is still open on this table, so the overwrite has to work beside an open reader.
    database.copy(QStringLiteral("sutki"), database, QStringLiteral("sutkiOld"));
    database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki"));
    EXPECT_EQ(database.open(QStringLiteral("sutkiOld")).rowCount(), 6);
    EXPECT_EQ(reserve.open(QStringLiteral("sutki")).rowCount(), 6);
    if (!test::kOnServer) {
        // Hidden files are listed too, so a temporary file left by the copying would fail the
        // comparison.
        EXPECT_EQ(QDir(reserve.folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("sutki.DB")});
    }
    // The two names differ only in case and therefore mean the same table; a copy onto itself is
    // refused.
    EXPECT_EQ(kindOf([&] { database.copy(QStringLiteral("sutki"), database, QStringLiteral("SUTKI")); }),
              ErrorKind::Invalid);
}

TEST_F(Tables, PackReclaimsSpaceAndKeepsTableOrder)
{
    database.create(QStringLiteral("hour1"), pipeRows());
    {
        Table table = database.open(QStringLiteral("hour1"));
        // One transaction for all 3000 rows, so that they are stored by a single commit and not by
        // one for each row.
        Transaction month(table);
        for (int i = 0; i < 3000; ++i)
            appendPipeRow(table, i % 2 ? 10 : 20, kDay.addSecs(3600 * i), i);
        month.commit();
        table.setFilter("N_QorNit", 20);
        // There is no next() in this loop, because deleteRow() already makes the following row
        // current; stepping as well would pass over every second row. Even numbers went to pipe
        // 20, so 1500 rows go and the odd ones remain.
        for (table.first(); !table.eof();)
            table.deleteRow();
    }
    // On a server the size covers the table with its indexes, for a file it is the length of the
    // file.
    const auto size = [&] {
        return test::kOnServer ? readBack(database, QStringLiteral("hour1"),
                                          QStringLiteral("SELECT pg_total_relation_size('{table}')"))
                                     .toLongLong()
                               : QFileInfo(database.filePath(QStringLiteral("hour1"))).size();
    };
    const qint64 before = size();
    // On a server packing keeps deleted rows that a snapshot may still see, and the
    // sessions of other tests on the shared cluster can hold one for a moment:
    // packing again once it has gone reclaims them.
    qm::test::pumpUntil([&] {
        database.pack(QStringLiteral("hour1"));
        // Half of the rows are gone, so a packed table should come to about half its size; three
        // quarters leaves room for pages that are not full.
        return size() < before * 3 / 4;
    });
    EXPECT_LT(size(), before * 3 / 4);
    Table table = database.open(QStringLiteral("hour1"));
    EXPECT_EQ(table.rowCount(), 1500);
    // Lies below every stored value, so the first row passes. Each later row must be strictly
    // greater, which is the order of appending, since Rasx was the loop counter.
    double previous = -1;
    for (bool more = table.first(); more; more = table.next()) {
        EXPECT_GT(table.field("Rasx").asDouble(), previous);
        previous = table.field("Rasx").asDouble();
    }
}

TEST_F(Tables, OnlyADamagedTableIsSetAside)
{
    fill();
    // A sound table is refused and keeps its rows, so a program that reacts wrongly to some other
    // error cannot move good data out of the way.
    EXPECT_EQ(kindOf([&] { database.setAside(QStringLiteral("sutki"), QStringLiteral("sutki.bak")); }),
              ErrorKind::Invalid);
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 5);
    if (test::kOnServer)
        return; // nothing on a server is damaged
    QFile file(dir.filePath(QStringLiteral("hour1.DB")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("hour1")); }), ErrorKind::Damaged);
    // The damaged file is renamed, not deleted: all 5000 bytes are found under the new name, and
    // "hour1" is free for a new table.
    database.setAside(QStringLiteral("hour1"), QStringLiteral("hour1.bak"));
    EXPECT_FALSE(database.exists(QStringLiteral("hour1")));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("hour1.bak"))).size(), 5000);
    database.create(QStringLiteral("hour1"), pipeRows());
    EXPECT_EQ(database.open(QStringLiteral("hour1")).rowCount(), 0);
}

#ifndef QM_TABLES_ON_SERVER
TEST_F(Tables, ADamagedFileNeverReplacesOneSetAsideBefore)
{
    // Puts a damaged file under the table's name again. Each round needs this, because setAside()
    // has moved the previous one away.
    const auto damage = [&] {
        QFile file(dir.filePath(QStringLiteral("hour1.DB")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(5000, 'x'));
    };
    // The name asked for is the same each time. setAside() returns the one it used, adding 1, then
    // 2, when earlier files hold the names before it.
    for (const char *expected : {"hour1.bak", "hour1.bak1", "hour1.bak2"}) {
        damage();
        EXPECT_EQ(database.setAside(QStringLiteral("hour1"), QStringLiteral("hour1.bak")), QLatin1String(expected));
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("hour1*")}, QDir::Files, QDir::Name),
              (QStringList{"hour1.bak", "hour1.bak1", "hour1.bak2"}));
}
#endif

TEST_F(Tables, AnIndexRefusesASecondRowWithTheSameKey)
{
    const struct {
        const char *what;
        Index index;
        const char *origin; // as SQLite lists the index of the file
    } cases[] = {
        {"primary", {Index::Kind::Primary, "Dat"}, "pk"},
        {"unique", {Index::Kind::Unique, "Dat"}, "u"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The second case creates the table over that of the first, so both start without rows.
        database.create(QStringLiteral("SObj"), pipeRows(), c.index);
        Table table = database.open(QStringLiteral("SObj"));
        appendPipeRow(table, 10, kDay, 1);
        appendPipeRow(table, 10, kDay.addSecs(3600), 2);
        // The third row differs from the first in pipe and value and shares only its time. That is
        // enough for a refusal, since the key is Dat alone.
        EXPECT_EQ(kindOf([&] { appendPipeRow(table, 20, kDay, 3); }), ErrorKind::Invalid);
        // The refused row is still being appended; it has to be cancelled before the table can be
        // used further.
        table.cancel();
        EXPECT_EQ(table.rowCount(), 2);
        if (test::kOnServer)
            continue;

        const QString file = database.filePath(QStringLiteral("SObj"));
        EXPECT_EQ(sqliteCli(file, QStringLiteral("SELECT origin || ' ' || \"unique\" FROM pragma_index_list('SObj')")),
                  QLatin1String(c.origin) + QStringLiteral(" 1"));
        // Names the columns of the index: the key holds Dat and nothing more.
        EXPECT_EQ(sqliteCli(file, QStringLiteral("SELECT name FROM pragma_index_info((SELECT name FROM "
                                                 "pragma_index_list('SObj')))")),
                  QStringLiteral("Dat"));
    }
    EXPECT_EQ(kindOf([&] {
                  database.create(QStringLiteral("SObj"), pipeRows(), {Index::Kind::Unique, "Stroka"});
              }),
              ErrorKind::Invalid)
        << "no such field";
}

TEST_F(Tables, ACopyIfMissingKeepsATableThatExists)
{
    fill();
    QDir(dir.path()).mkdir(QStringLiteral("tablRez"));
    const Database reserve = test::database(dir.filePath(QStringLiteral("tablRez")));
    EXPECT_TRUE(database.copyIfMissing(QStringLiteral("sutki"), reserve, QStringLiteral("sutki")));
    Table copy = reserve.open(QStringLiteral("sutki"));
    EXPECT_EQ(walk(copy), (QList<double>{1, 2, 3, 4, 5}));

    reserve.create(QStringLiteral("hour1"), pipeRows());
    // The source has five rows and the table in `reserve` none, so the count of 0 further down
    // shows that nothing was copied over it.
    database.copy(QStringLiteral("sutki"), database, QStringLiteral("Hour1"));
    EXPECT_FALSE(database.copyIfMissing(QStringLiteral("Hour1"), reserve, QStringLiteral("HOUR1")))
        << "a table of that name, whatever its case";
    EXPECT_EQ(reserve.open(QStringLiteral("hour1")).rowCount(), 0);
    if (!test::kOnServer) {
        EXPECT_TRUE(QDir(reserve.folder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
            << "no temporary file is left";
    }
}

TEST_F(Tables, ACreateIfMissingNeverReplacesATableThatExists)
{
    EXPECT_TRUE(database.createIfMissing(QStringLiteral("Requests"), pipeRows()));
    Table made = database.open(QStringLiteral("Requests"));
    appendPipeRow(made, 10, kDay, 1);
    // The field list differs on purpose: had the table been replaced, its fields would show it as
    // well as the lost row.
    EXPECT_FALSE(database.createIfMissing(QStringLiteral("REQUESTS"), {{QStringLiteral("Other"), FieldType::Long}}))
        << "a table of that name, whatever its case";
    Table kept = database.open(QStringLiteral("requests"));
    EXPECT_EQ(kept.rowCount(), 1);
    EXPECT_EQ(kept.fields(), pipeRows());
    if (!test::kOnServer) {
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
            << "no temporary file is left";
    }
}

#ifndef QM_TABLES_ON_SERVER

TEST_F(Tables, AReserveCopyRestoresADamagedTable)
{
    fill();
    QDir(dir.path()).mkdir(QStringLiteral("tablRez"));
    const Database reserve(dir.filePath(QStringLiteral("tablRez")));
    // The reserve copy is made while the table is still good; the file is overwritten only after
    // that.
    database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki"));
    QFile file(database.filePath(QStringLiteral("sutki")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(5000, 'x'));
    file.close();
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("sutki")); }), ErrorKind::Damaged);
    // Copies back over a file that cannot be opened as a table, so copy() must not depend on
    // reading what it replaces.
    reserve.copy(QStringLiteral("sutki"), database, QStringLiteral("sutki"));
    Table restored = database.open(QStringLiteral("sutki"));
    EXPECT_EQ(walk(restored), (QList<double>{1, 2, 3, 4, 5}));
}

TEST_F(Tables, DamagedFilesAreReportedAsDamaged)
{
    fill();
    QFile good(database.filePath(QStringLiteral("sutki")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray table = good.readAll();
    // The corruption below starts at offset 4096, so the file has to reach beyond it; otherwise
    // that case would not damage the rows.
    ASSERT_GT(table.size(), 4096);
    QByteArray corrupt = table;
    corrupt.replace(4096, 200, QByteArray(200, '\xA5')); // the table's page
    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray(3000, 'g')},
        {"cut short", table.left(1024)},
        {"corrupt page", corrupt},
    };
    for (const auto &c : cases) {
        QFile file(dir.filePath(QStringLiteral("broken.DB")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(kindOf([&] {
                      // Opening and walking count together: some damage shows at once, other
                      // damage only when a page of rows is read, and either must be reported as
                      // Damaged.
                      Table broken = database.open(QStringLiteral("broken"));
                      while (broken.next()) {
                      }
                  }),
                  ErrorKind::Damaged)
            << c.what;
    }
}

// The sqlite3 shell, asked about a table not yet made, leaves a file of no bytes.
TEST_F(Tables, AFileOfNoBytesIsATableNotYetMadeWhicheverWayItIsMade)
{
    // The source for the two copying cases, which write into `reserve`; the two creating cases
    // write into `database`.
    fill();
    QDir(dir.path()).mkdir(QStringLiteral("tablRez"));
    const Database reserve(dir.filePath(QStringLiteral("tablRez")));
    const struct {
        const char *how;
        const Database &folder;
        std::function<void()> make;
    } cases[] = {
        {"create", database, [&] { database.create(QStringLiteral("rour"), pipeRows()); }},
        {"createIfMissing", database,
         [&] { EXPECT_TRUE(database.createIfMissing(QStringLiteral("rour"), pipeRows())); }},
        {"copy", reserve, [&] { database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("rour")); }},
        {"copyIfMissing", reserve,
         [&] { EXPECT_TRUE(database.copyIfMissing(QStringLiteral("sutki"), reserve, QStringLiteral("rour"))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // The empty file has a spelling of its own, so the final listing can tell whether the
        // table went into this file or into a second one named after "rour".
        const QString path = QDir(c.folder.folder()).filePath(QStringLiteral("ROUR.DB"));
        // Removes the table made by an earlier case in the same folder. Opening for writing then
        // creates the file, and as nothing is written it stays at no bytes.
        QFile::remove(path);
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        EXPECT_FALSE(c.folder.exists(QStringLiteral("rour")));
        // exists(), open() and a query agree that there is no table, so a program gets Missing,
        // which it can answer by creating one, and not Damaged.
        EXPECT_EQ(kindOf([&] { c.folder.open(QStringLiteral("rour")); }), ErrorKind::Missing);
        EXPECT_EQ(kindOf([&] { Query(c.folder, QStringLiteral("SELECT * FROM {rour}")).open(); }),
                  ErrorKind::Missing);
        c.make();
        {
            Table made = c.folder.open(QStringLiteral("rour"));
            appendPipeRow(made, 30, kDay, 7);
        }
        // The sqlite3 shell reads the row from the file at `path` itself, so the table layer's own
        // idea of where it wrote is not relied on.
        EXPECT_EQ(sqliteCli(path, QStringLiteral("SELECT count(*) FROM rour WHERE Rasx = 7")), QStringLiteral("1"));
        EXPECT_EQ(QDir(c.folder.folder()).entryList({QStringLiteral("*our*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("ROUR.DB")})
            << "the table took the place of the empty file; no temporary file is left";
    }
}

TEST_F(Tables, AFileWithBytesIsNeverTakenForATableNotYetMade)
{
    fill();
    const QString path = dir.filePath(QStringLiteral("rour.DB"));
    const struct {
        const char *what;
        const char *file;
        QByteArray bytes;
    } cases[] = {
        {"a file that is no table", "rour.DB", QByteArray(3000, 'g')},
        {"a file of no bytes whose log holds pages", "rour.DB-wal", QByteArray(4096, 'w')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern takes side files such as rour.DB-wal along with the table, so that one case
        // leaves nothing to the next.
        for (const QString &file : QDir(dir.path()).entryList({QStringLiteral("rour*")}, QDir::Files))
            QFile::remove(dir.filePath(file));
        // Makes rour.DB without bytes for both cases. The first then appends to that same file;
        // the second writes beside it, and rour.DB stays empty.
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        QFile content(dir.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(content.open(QIODevice::WriteOnly | QIODevice::Append));
        content.write(c.bytes);
        content.close();
        const qint64 size = QFileInfo(path).size();
        // In SQLite's WAL mode, committed pages can sit in the log before they reach the main
        // file, so an empty file with a log that has bytes may stand for real data. It has to
        // count as existing.
        EXPECT_TRUE(database.exists(QStringLiteral("rour")));
        // Both calls answer false, as for any table that is there, and do not fail on the
        // unreadable content. The size, 3000 in the first case and 0 in the second, must not
        // change.
        EXPECT_FALSE(database.createIfMissing(QStringLiteral("rour"), pipeRows()));
        EXPECT_FALSE(database.copyIfMissing(QStringLiteral("sutki"), database, QStringLiteral("rour")));
        EXPECT_EQ(QFileInfo(path).size(), size) << "the file is kept as it was";
    }
}

#endif

} // namespace
} // namespace qm::tables

// What only a table server does: logins, roles and the server's own locks.

#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm::tables {
namespace {

using test::appendPipeRow;
using test::pipeRows;
using test::TestServer;

// Tests that need a second date shift this one with `addDays`. Using it unshifted twice is what
// breaks the unique `Dat` index further down.
const QDateTime kDay(QDate(2024, 3, 1), QTime(10, 0));

constexpr auto kindOf = qm::test::errorKindOf<Error>;

// The message of the error that `operation` throws.
QString messageOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Error &error) {
        return error.message();
    }
    // Reaching this point means nothing was thrown. The failure is recorded here because the empty
    // string returned next would pass any check that a message does not contain a password.
    ADD_FAILURE() << "no error";
    return {};
}

// The server is shared between tests, while the folder is new for each one. Since a folder's name
// gives its schema, tests work on their own `sutki` without clearing up after each other. `dir`
// must stay declared before `database`, which is built from its path.
class OnServer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Tests below rely on exactly these two rows, in this order, with `Rasx` 1 and 2.
        database.create(QStringLiteral("sutki"), pipeRows());
        Table table = database.open(QStringLiteral("sutki"));
        appendPipeRow(table, 10, kDay, 1);
        appendPipeRow(table, 20, kDay, 2);
    }

    // A database of the same folder as another role or with other passwords.
    Database as(const QString &role, const QStringList &passwords,
                std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(5000)) const
    {
        // The result shares the tables of `database` but has its own login and wait time, so a
        // test can play a second program against the same rows.
        Options options;
        options.server = server.connection(role);
        options.passwords = passwords;
        options.busyTimeout = busyTimeout;
        return Database(dir.path(), options);
    }

    const TestServer &server = TestServer::shared();
    QTemporaryDir dir;
    Database database{test::database(dir.path())};
};

TEST_F(OnServer, ALoginTheServerRefusesIsPasswordRefused)
{
    const QString superuser = QStringLiteral("quelmar");
    // Creating the database and opening the table both happen inside the lambda, so the test
    // accepts the refusal from either step. The next check asks the same of a query.
    EXPECT_EQ(kindOf([&] { as(superuser, {QStringLiteral("wrong")}).open(QStringLiteral("sutki")); }),
              ErrorKind::PasswordRefused);
    EXPECT_EQ(kindOf([&] { Query(as(superuser, {QStringLiteral("wrong")}), QStringLiteral("SELECT * FROM {sutki}")).open(); }),
              ErrorKind::PasswordRefused);
    // The known passwords are tried in turn, as a file's are.
    EXPECT_EQ(as(superuser, {QStringLiteral("old"), server.password()}).open(QStringLiteral("sutki")).rowCount(), 2);

    // The connection string is no place for the password.
    Options options;
    options.server = server.connection() + QStringLiteral(" password=") + server.password();
    // Nothing is opened here: the constructor itself has to refuse such options. Its message must
    // explain the refusal without quoting the connection string back.
    const QString refusal = messageOf([&] { Database(dir.path(), options); });
    EXPECT_FALSE(refusal.contains(server.password())) << refusal.toStdString();
}

TEST_F(OnServer, APasswordReachesNoLogAndNoProcessList)
{
    // An unusual string, so that finding it in a log or a process listing can only mean that the
    // password leaked.
    const QString wrong = QStringLiteral("Wr0ng-guess-7731");
    // Four different failures: a wrong password, an unknown role with the right password, a
    // missing table and a missing column. The first two fail at login, the others inside a working
    // session.
    QStringList messages{
        messageOf([&] { as(QStringLiteral("quelmar"), {wrong}).open(QStringLiteral("sutki")); }),
        messageOf([&] { as(QStringLiteral("nobody"), {server.password()}).open(QStringLiteral("sutki")); }),
        messageOf([&] { database.open(QStringLiteral("nosuch")); }),
        messageOf([&] { Query(database, QStringLiteral("SELECT nosuch FROM {sutki}")).open(); }),
    };
    // A successful login comes before the processes are read, so the right password has been in
    // use by then too.
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 2);

    // Every process of the server and this one: command lines and environments.
    const QStringList processes = server.processTexts({::getpid()});
    // With an empty list the loops below would pass without checking anything.
    ASSERT_GT(processes.size(), 2) << "the server's processes are read";
    for (const QString &secret : {server.password(), wrong}) {
        for (const QString &message : messages)
            EXPECT_FALSE(message.contains(secret)) << message.toStdString();
        EXPECT_FALSE(server.log().contains(secret));
        for (const QString &process : processes)
            EXPECT_FALSE(process.contains(secret));
    }
    // libpq reads this variable, and child processes inherit it, so the password must not be
    // handed over that way.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("PGPASSWORD"));
}

TEST_F(OnServer, ARoleWithoutWriteRightsIsRefusedOnALiveTable)
{
    const QString schema = detail::schemaOfFolder(dir.path());
    const QString password = QStringLiteral("seat-2-pass");
    server.createRole(QStringLiteral("seat2 LOGIN PASSWORD '%1'").arg(password));
    // In PostgreSQL such a grant covers the tables that exist when it runs, so it has to follow
    // the creation of `sutki` in `SetUp`. USAGE on the schema is needed as well: SELECT alone
    // would not let the role reach the table.
    server.admin(QStringLiteral("GRANT USAGE ON SCHEMA \"%1\" TO seat2; GRANT SELECT ON ALL TABLES IN SCHEMA \"%1\" TO seat2")
                     .arg(schema));
    const Database seat = as(QStringLiteral("seat2"), {password});
    Table table = seat.open(QStringLiteral("sutki"));
    EXPECT_EQ(table.rowCount(), 2) << "it reads";
    Query rows(seat, QStringLiteral("SELECT Rasx FROM {sutki} ORDER BY rowid"));
    rows.open();
    EXPECT_EQ(rows.rowCount(), 2);

    // Missing rights must show as `Failed`, not as `PasswordRefused`: the login itself was good,
    // and the table is already open when the changes are tried.
    for (const auto &c : test::changesOf(seat, table, QStringLiteral("sutki")))
        EXPECT_EQ(kindOf(c.change), ErrorKind::Failed) << c.what;
    table.cancel();
    // The check reads through the owner's connection, so it sees what is stored and not what the
    // refused table object may still hold.
    Query check(database, QStringLiteral("SELECT Rasx FROM {sutki} ORDER BY rowid"));
    check.open();
    ASSERT_EQ(check.rowCount(), 2) << "nothing changed";
    EXPECT_EQ(check.field("Rasx").asDouble(), 1);
}

TEST_F(OnServer, ARowAnotherProgramChangesIsBusyPastTheWait)
{
    Table writer = database.open(QStringLiteral("sutki"));
    Transaction packet(writer);
    writer.edit();
    writer.field("Rasx").setDouble(10);
    writer.post(); // the row is locked until the commit

    // The second login waits 300 ms instead of the default 5000, which keeps the test short.
    // Opening and reading the table succeeds although the packet is uncommitted, because
    // PostgreSQL readers do not wait for row locks.
    Table other = as(QStringLiteral("quelmar"), {server.password()}, std::chrono::milliseconds(300))
                      .open(QStringLiteral("sutki"));
    other.edit();
    other.field("Rasx").setDouble(11);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(kindOf([&] { other.post(); }), ErrorKind::Busy);
    // A lower bound shows that the post really waited for the lock and did not fail at once. It is
    // 50 ms under the timeout to leave room for timer inaccuracy.
    EXPECT_GE(waited.elapsed(), 250);
    other.cancel();
    // Another row is free: writers of different rows do not wait for each other.
    other.next();
    other.edit();
    other.field("Rasx").setDouble(12);
    // This must succeed while `packet` is still open, so the lock has to cover the first row and
    // not the table.
    other.post();
    packet.commit();
    // The first row ends as 10, the packet's value, and not the refused 11. The second has 12 from
    // the other connection.
    Query rows(database, QStringLiteral("SELECT Rasx FROM {sutki} ORDER BY rowid"));
    rows.open();
    EXPECT_EQ(rows.field(0, 0).asDouble(), 10);
    EXPECT_EQ(rows.field(1, 0).asDouble(), 12);
}

TEST_F(OnServer, ATransactionAfterAFailedStatementIsNeverTakenForStored)
{
    // The unique index on `Dat` gives the packet a statement that the server itself rejects: the
    // row dated `kDay` is stored before the packet begins, and the packet then adds that date
    // again.
    database.create(QStringLiteral("SObj"), pipeRows(), Index{Index::Kind::Unique, "Dat"});
    Table table = database.open(QStringLiteral("SObj"));
    appendPipeRow(table, 10, kDay, 1);
    Transaction packet(table);
    appendPipeRow(table, 10, kDay.addDays(1), 2);
    EXPECT_EQ(kindOf([&] { appendPipeRow(table, 10, kDay, 3); }), ErrorKind::Invalid);
    // The rejected row is dropped from the table object first, so that the commit is judged on the
    // state of the transaction alone. PostgreSQL answers COMMIT in an aborted transaction with a
    // rollback and no error, so the code has to notice this for `commit` to throw.
    table.cancel();
    // The server rolled the packet back at the error: the commit says so.
    EXPECT_EQ(kindOf([&] { packet.commit(); }), ErrorKind::Failed);
    // Only the row stored before the packet remains. The packet's valid row, dated one day later,
    // went with the rollback.
    EXPECT_EQ(database.open(QStringLiteral("SObj")).rowCount(), 1);
}

TEST_F(OnServer, AQueryRunsOnTheServerOfItsDatabaseAndNeverMixesItWithFiles)
{
    // PostgreSQL numbers its versions as major times 10000 plus minor, so 120004 / 10000 gives 12
    // in integer division. The `::` cast and the bound `?` must both get through the translation
    // of the text.
    Query plain(database, QStringLiteral("SELECT current_setting('server_version_num')::int / 10000 AS major, ? AS x"),
                {7});
    plain.open();
    EXPECT_GE(plain.field("major").asInt(), 12) << "the server's, not a file's engine";

    QTemporaryDir files;
    const Database local(files.path());
    local.create(QStringLiteral("ident"), pipeRows());
    Query mixed(database, QStringLiteral("SELECT * FROM {sutki} s JOIN {ident} i ON i.N_QorNit = s.N_QorNit"));
    // Pointing the name `ident` at a table of files is accepted. The refusal comes when the query
    // is opened, because one statement cannot join a server's table with a file's.
    mixed.setTable(QStringLiteral("ident"), local, QStringLiteral("ident"));
    EXPECT_EQ(kindOf([&] { mixed.open(); }), ErrorKind::Invalid);
    EXPECT_EQ(kindOf([&] { database.copy(QStringLiteral("sutki"), local, QStringLiteral("sutki")); }),
              ErrorKind::Invalid);
}

TEST_F(OnServer, AfterTheServerDropsItsSessionsOneOperationFailsAtMost)
{
    {
        // Sessions kept for later: two tables open at once.
        Table first = database.open(QStringLiteral("sutki"));
        Table second = database.open(QStringLiteral("sutki"));
    }
    // The filter spares the session that runs this statement and those of other databases, while
    // the sessions kept by `database` are cut without its knowledge.
    server.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE usename = 'quelmar' AND datname = current_database() AND pid <> pg_backend_pid()"));
    // Two open tables left more than one session to go stale. If the first attempt meets a dead
    // one it may fail, but the two after it must work, so a single failure has to be enough to get
    // past the others. No failure at all is fine too.
    int failed = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 2);
        } catch (const Error &error) {
            EXPECT_EQ(error.kind(), ErrorKind::Failed) << error.message().toStdString();
            ++failed;
        }
    }
    EXPECT_LE(failed, 1);
}

// The reserve copy kept after every packet, on the server. What moved shows in the
// copy's rows: the server gives a row written anew a new transaction id (xmin).
class ServerReserveByRows : public OnServer {
  protected:
    // The rows of a folder's table with their numbers, or with the transaction that
    // wrote each.
    QString rowsIn(const QString &folder, const char *columns = "rowid, N_QorNit, Dat, Rasx") const
    {
        return server.admin(QStringLiteral("SELECT %1 FROM \"%2\".\"sutki#\" ORDER BY rowid")
                                .arg(QLatin1String(columns), detail::schemaOfFolder(folder)));
    }
    QString writers() const { return rowsIn(rez.path(), "rowid, xmin"); }

    // The rows of the copy that the last copy wrote: new, or written anew.
    static int moved(const QString &before, const QString &after)
    {
        // Rows are compared as whole lines of text. If row 1 keeps its xmin, row 2 gets a new one
        // and row 3 is added, the result is 2. Rows that vanished are not counted, and an empty
        // `after` still splits into one empty line.
        const QStringList old = before.split(u'\n');
        int count = 0;
        for (const QString &row : after.split(u'\n'))
            count += old.contains(row) ? 0 : 1;
        return count;
    }

    // A packet as the adapter stores one: the table opened, a row appended and the
    // first changed in one transaction, then the copy.
    void storeAndCopy(double rasx)
    {
        // `rasx` serves as both the value and the day offset, so calls with different numbers
        // write different data. Each call touches two rows, the appended one and the first, which
        // is the 2 that the tests expect from a copy by rows.
        Table sutki = database.open(QStringLiteral("sutki"));
        Transaction packet(sutki);
        appendPipeRow(sutki, 51, kDay.addDays(int(rasx)), rasx);
        ASSERT_TRUE(sutki.first());
        sutki.edit();
        sutki.field("Rasx").setDouble(rasx);
        sutki.post();
        packet.commit();
        // The copy must follow the commit, since it is the committed state that it carries over.
        // `kept` is passed by pointer and lives in the fixture, so what one copy leaves there is
        // available to the next.
        database.copyAsCommitted(sutki, reserve, QStringLiteral("sutki"), &kept);
    }

    QTemporaryDir rez;
    Database reserve{test::database(rez.path())};
    KeptCopy kept;
};

TEST_F(ServerReserveByRows, APacketMovesItsRowsAndAnyOtherChangeOrAKillMakesTheCopyWhole)
{
    const QString live = detail::schemaOfFolder(dir.path());
    const QString copy = detail::schemaOfFolder(rez.path());
    // `between` runs after the second copy and before the third. `byRows` tells whether the third
    // may still move just the packet's rows or has to write the whole table again.
    const struct {
        const char *what;
        std::function<void()> between;
        bool byRows;
    } cases[] = {
        {"nothing else", {}, true},
        {"another program's row in the table",
         [&] { server.admin(QStringLiteral("INSERT INTO \"%1\".\"sutki#\" (N_QorNit) VALUES (7)").arg(live)); }, false},
        {"another program's change of the copy",
         [&] { server.admin(QStringLiteral("UPDATE \"%1\".\"sutki#\" SET Rasx = 77 WHERE rowid = 2").arg(copy)); },
         false},
        {"another connection of this program writes",
         [&] {
             Table other = database.open(QStringLiteral("sutki"));
             Transaction write(other);
             appendPipeRow(other, 9, kDay, 9);
             write.commit();
         },
         false},
        {"the table made anew, as a restore does",
         [&] { reserve.copy(QStringLiteral("sutki"), database, QStringLiteral("sutki")); }, false},
        {"the program killed after a commit, before its copy",
         [&] {
             Table sutki = database.open(QStringLiteral("sutki"));
             Transaction packet(sutki);
             appendPipeRow(sutki, 52, kDay, 52);
             packet.commit();
             kept = KeptCopy{}; // what a new start knows
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The 40 rows make a whole copy easy to tell from a copy by rows. After three packets the
        // table holds 43 rows, or 44 where the case added one, against 2 moved by a packet alone.
        database.empty(QStringLiteral("sutki"));
        {
            Table sutki = database.open(QStringLiteral("sutki"));
            Transaction fill(sutki);
            for (int i = 0; i < 40; ++i)
                appendPipeRow(sutki, 50, kDay, i);
            fill.commit();
        }
        // A blank `KeptCopy` makes the first copy of each case a whole one, whatever the previous
        // case left behind.
        kept = KeptCopy{};
        storeAndCopy(1);
        EXPECT_EQ(rowsIn(rez.path()), rowsIn(dir.path())) << "the first copy";
        QString before = writers();
        storeAndCopy(2);
        EXPECT_EQ(moved(before, writers()), 2) << "a packet's copy moves the rows it wrote";
        if (c.between)
            c.between();
        // Taken again after `between`, since a case may itself change the copy, and those writes
        // must not be counted as the third copy's.
        before = writers();
        storeAndCopy(3);
        EXPECT_EQ(rowsIn(rez.path()), rowsIn(dir.path()));
        // The text has a line break between rows and none at the end, so the number of rows is one
        // more than the number of breaks.
        const int rows = int(rowsIn(dir.path()).count(u'\n')) + 1;
        EXPECT_EQ(moved(before, writers()), c.byRows ? 2 : rows);
    }
}

// The program that keeps the copy killed in the middle of its packets, over and over:
// the next start makes the copy whole once, and what it stores after is copied by
// its rows, so the reserve equals its table again.
TEST_F(ServerReserveByRows, TheReserveEqualsItsTableAfterKillsOfTheProgramThatKeepsIt)
{
    const auto run = [&](int packets, int killAfter) {
        QProcess child;
        child.start(QStringLiteral(TABLE_CHILD), {QStringLiteral("keep"), dir.path(), QStringLiteral("sutki"),
                                                  rez.path(), QString::number(packets)});
        ASSERT_TRUE(child.waitForStarted());
        // The connection string and password go through standard input, not the arguments, where a
        // process listing would show them.
        child.write((server.connection() + u'\n' + server.password() + u'\n').toUtf8());
        int stored = 0;
        // The wait also ends when the child exits or stays silent for 30 seconds, and the count is
        // checked afterwards. Several lines may arrive at once, so `stored` can pass `killAfter`.
        while (stored < killAfter && child.waitForReadyRead(30000)) {
            while (child.canReadLine())
                stored += child.readLine().startsWith("stored") ? 1 : 0;
        }
        // `kill` gives the child no chance to finish a packet or its copy. When `killAfter` equals
        // `packets`, the child is left to end by itself.
        if (killAfter < packets)
            child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_GE(stored, killAfter) << child.readAllStandardError().toStdString();
    };
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE(kill);
        // The packet count is far more than the child can store before it is killed, after at
        // least 2, 3, 4 and then 5 packets.
        run(1000000, 2 + kill);
    }
    run(3, 3);
    EXPECT_EQ(rowsIn(rez.path()), rowsIn(dir.path()));
    // Equal but nearly empty tables would prove little. More than 12 line breaks means at least 14
    // rows, so packets stored before the kills have survived.
    EXPECT_GT(rowsIn(dir.path()).count(u'\n'), 12);
}

TEST(ServerTexts, MarksAreNumberedAndNamesFoldedOutsideLiterals)
{
    int marks = 0;
    // Of the six question marks three are parameters. The others stand in a literal, a line
    // comment and a block comment and must stay as they are. Quoted names are lowered because
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so "Dat"
    // would not find `dat`.
    EXPECT_EQ(detail::serverText(QStringLiteral("SELECT \"Dat\", '?\"X\"' FROM t WHERE a = ? -- ?\n AND \"B\" IN "
                                                "(?, ?) /* ? */"),
                                 &marks),
              QStringLiteral("SELECT \"dat\", '?\"X\"' FROM t WHERE a = $1 -- ?\n AND \"b\" IN ($2, $3) /* ? */"));
    EXPECT_EQ(marks, 3);
}

TEST(ServerTexts, BlankValuesSortFirstAsInFiles)
{
    // PostgreSQL treats nulls as larger than any value, so ascending keys need NULLS FIRST and
    // descending ones NULLS LAST. `rowid` keys and keys with their own NULLS clause stay
    // unchanged. In the last case the addition must come after the line break, or the trailing
    // comment would swallow it.
    const struct {
        const char *sql;
        const char *server;
    } cases[] = {
        {"SELECT a FROM t ORDER BY Dat", "SELECT a FROM t ORDER BY Dat NULLS FIRST"},
        {"SELECT a FROM t ORDER BY Dat DESC, rowid DESC LIMIT 1",
         "SELECT a FROM t ORDER BY Dat DESC NULLS LAST, rowid DESC LIMIT 1"},
        {"SELECT a FROM t order by \"Dat\" asc, t.rowid, b nulls last;",
         "SELECT a FROM t order by \"dat\" asc NULLS FIRST, t.rowid, b nulls last;"},
        {"SELECT * FROM (SELECT a FROM t ORDER BY a) s ORDER BY upper(b, c) DESC",
         "SELECT * FROM (SELECT a FROM t ORDER BY a NULLS FIRST) s ORDER BY upper(b, c) DESC NULLS LAST"},
        {"SELECT rank() OVER (ORDER BY a ROWS 2 PRECEDING) FROM t -- ORDER BY z",
         "SELECT rank() OVER (ORDER BY a NULLS FIRST ROWS 2 PRECEDING) FROM t -- ORDER BY z"},
        {"SELECT 'ORDER BY x' FROM t ORDER BY a -- why\n", "SELECT 'ORDER BY x' FROM t ORDER BY a -- why\n NULLS FIRST"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail::serverText(QString::fromUtf8(c.sql), nullptr), QString::fromUtf8(c.server)) << c.sql;
}

TEST(ServerTexts, AFolderIsASchemaByItsLastName)
{
    // Letters are lowered, and spaces and hyphens become underscores. The prefix `f_` goes before
    // a leading digit, which an unquoted name cannot have, and before `pg_`, which PostgreSQL
    // reserves for its own schemas.
    const struct {
        const char *folder;
        const char *schema;
    } cases[] = {
        {"/home/op/dispatch/tables", "tables"},
        {"/home/op/dispatch/tablRez", "tablrez"},
        {"/srv/x/Work Tables-2", "work_tables_2"},
        {"/srv/1base", "f_1base"},
        {"/srv/pg_x", "f_pg_x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail::schemaOfFolder(QString::fromUtf8(c.folder)), QLatin1String(c.schema)) << c.folder;
    // PostgreSQL cuts names at 63 bytes, which would make 80 and 81 letters the same schema and
    // mix two folders' tables. The shortened name therefore has to depend on the whole folder
    // name.
    const QString longName = detail::schemaOfFolder(QStringLiteral("/x/") + QString(80, u'a'));
    EXPECT_EQ(longName.size(), 63);
    EXPECT_NE(longName, detail::schemaOfFolder(QStringLiteral("/x/") + QString(81, u'a')));
}

} // namespace
} // namespace qm::tables

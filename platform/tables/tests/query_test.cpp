/*
 * Checks queries that name their tables in braces and take their values through question marks.
 * Each test starts from a fresh folder with five days of rows for two pipes, and a second folder
 * with the pipes' names. A query is built on one database, may have a name pointed at another
 * folder with setTable() and its values replaced with setParameters(), and is then run by open()
 * for rows or exec() for a count of changed rows. The tests go on to indexes, many tables at once,
 * refused statements and the item model. Where files and a server differ, test::kOnServer chooses
 * the expectation.
 */
#include "platform/tables/query.h"
#include "platform/tables/querymodel.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::tables {
namespace {

using test::appendPipeRow;
using test::pipeRows;

const QDateTime kDay(QDate(2012, 3, 1), QTime(10, 0));

constexpr auto kindOf = qm::test::errorKindOf<Error>;

class Queries : public ::testing::Test {
  protected:
    void SetUp() override
    {
        database.create(QStringLiteral("sutki"), pipeRows());
        Table sutki = database.open(QStringLiteral("sutki"));
        // Pipe 2141 is stored latest day first, from 100 on 5 March down to 104 on 1 March; pipe
        // 2142 runs forward, from 200 on 1 March to 204 on 5 March. The opposite directions let
        // the tests tell the order of storing from the order by date.
        for (int day = 0; day < 5; ++day) {
            appendPipeRow(sutki, 2141, kDay.addDays(4 - day), 100 + day);
            appendPipeRow(sutki, 2142, kDay.addDays(day), 200 + day);
        }
        // The pipe names live in another folder.
        QDir(dir.path()).mkdir(QStringLiteral("other"));
        other.create(QStringLiteral("ident"), {{QStringLiteral("N_QorNit"), FieldType::Long},
                                               {QStringLiteral("NameNit"), FieldType::Alpha, 16}});
        Table ident = other.open(QStringLiteral("ident"));
        for (const auto &[pipe, name] : {std::pair{2141, "North"}, std::pair{2142, "South"}}) {
            ident.append();
            ident.field("N_QorNit").setInt(pipe);
            ident.field("NameNit").setString(QString::fromLatin1(name));
            ident.post();
        }
    }

    QTemporaryDir dir;
    Database database{test::database(dir.path())};
    // Constructed before its folder exists; SetUp makes the folder before the first table is
    // created in it.
    Database other{test::database(dir.filePath(QStringLiteral("other")))};
};

TEST_F(Queries, OverTwoTablesWithBoundValues)
{
    // The values bind in the order of the question marks. The period includes its start and
    // excludes its end, so it takes 2 and 3 March, whose volumes for pipe 2141 are 103 and 102.
    Query query(
        database,
        QStringLiteral("SELECT s.Dat, s.Rasx, i.NameNit FROM {sutki} s JOIN {ident} i ON i.N_QorNit = s.N_QorNit "
                       "WHERE s.N_QorNit = ? AND s.Dat >= ? AND s.Dat < ? ORDER BY s.DAT"),
        {2141, kDay.addDays(1), kDay.addDays(3)});
    // A name without such a call is looked up in the query's own database, where there is no
    // ident, so this must come before open().
    query.setTable(QStringLiteral("ident"), other, QStringLiteral("ident"));
    query.open();
    ASSERT_EQ(query.rowCount(), 2);
    EXPECT_EQ(query.field("Dat").type(), FieldType::Timestamp);
    EXPECT_EQ(query.field("Dat").asDateTime(), kDay.addDays(1));
    EXPECT_EQ(query.field("Rasx").asDouble(), 103);
    EXPECT_EQ(query.field("NameNit").asString(), QStringLiteral("North"));
    ASSERT_TRUE(query.last());
    EXPECT_EQ(query.field("Dat").asDateTime(), kDay.addDays(2));
    // A failed next() still moves off the last row, which is why the field read after it is blank.
    EXPECT_FALSE(query.next());
    EXPECT_TRUE(query.field("Rasx").isNull()); // past the end: blank

    // A value is a value, never SQL: a file finds no such pipe, the server refuses a
    // text for a number.
    query.setParameters({QStringLiteral("2141 OR 1=1"), kDay, kDay.addDays(10)});
    if (test::kOnServer) {
        EXPECT_EQ(kindOf([&] { query.open(); }), ErrorKind::Invalid);
    } else {
        query.open();
        EXPECT_EQ(query.rowCount(), 0);
    }

    // The last stored row of a pipe, as the adapter asks for it.
    Query lastRow(database, QStringLiteral("SELECT * FROM {sutki} WHERE N_QorNit = ? ORDER BY Dat"), {2142});
    lastRow.open();
    ASSERT_TRUE(lastRow.last());
    EXPECT_EQ(lastRow.field("Rasx").asDouble(), 204);
    Query count(database, QStringLiteral("SELECT COUNT(*), MAX(Dat) FROM {sutki}"));
    count.open();
    EXPECT_EQ(count.field(0).asInt(), 10);
    // The column is computed, not a stored field, yet must still read back as a date: 5 March, the
    // latest day of both pipes.
    EXPECT_EQ(count.field(1).asDateTime(), kDay.addDays(4));
}

TEST_F(Queries, AStarReadsTheFieldsAloneAndRowidKeepsTheTableOrder)
{
    Query all(database, QStringLiteral("SELECT * FROM {sutki} WHERE N_QorNit = ?"), {2141});
    all.open();
    // The column list must equal the one the table was created with, so the hidden row number does
    // not slip into a star.
    EXPECT_EQ(all.columns(), pipeRows());
    Query numbered(database,
                   QStringLiteral("SELECT rowid AS qm_rowid, * FROM {sutki} WHERE N_QorNit = ? ORDER BY rowid DESC"),
                   {2142});
    numbered.open();
    ASSERT_EQ(numbered.columnCount(), 4);
    // The first column is the row number asked for by name; the other three are the table's own
    // fields.
    EXPECT_EQ(numbered.columns().mid(1), pipeRows());
    ASSERT_EQ(numbered.rowCount(), 5);
    EXPECT_EQ(numbered.field("Rasx").asDouble(), 204) << "the last appended first";
    const qint64 last = numbered.field("qm_rowid").asInt64();
    EXPECT_EQ(Query(database, QStringLiteral("UPDATE {sutki} SET Rasx = ? WHERE rowid = ?"), {1.5, last}).exec(), 1);
    // The table's last row in its own order must be the one with the highest rowid, so the updated
    // value is found there.
    Table sutki = database.open(QStringLiteral("sutki"));
    sutki.last();
    EXPECT_EQ(sutki.field("Rasx").asDouble(), 1.5);
}

TEST_F(Queries, AResultOfThousandsOfRowsReadsBackEveryValueInItsPlace)
{
    // Several thousand values: they no longer fit in one block of the result.
    Query numbers(database, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                           "SELECT i, i * 0.5, 'r' || i FROM n ORDER BY i"),
                  {2999});
    // The second run must replace the first result, not add to it: the count stays at 3000, the
    // numbers 0 to 2999.
    for (int run = 0; run < 2; ++run) {
        numbers.open();
        ASSERT_EQ(numbers.rowCount(), 3000) << "run " << run;
        // Reads by row and column without moving a cursor. Every value is derived from its row
        // number, so one returned from a wrong place shows: row 341 must give 341, 170.5 and r341.
        for (const qint64 row : {qint64(0), qint64(341), qint64(342), qint64(1023), qint64(2999)}) {
            EXPECT_EQ(numbers.field(row, 0).asInt64(), row);
            EXPECT_EQ(numbers.field(row, 1).asDouble(), row * 0.5);
            EXPECT_EQ(numbers.field(row, 2).asString(), QStringLiteral("r%1").arg(row));
        }
    }
}

TEST_F(Queries, StatementsWithoutRows)
{
    Query remove(database, QStringLiteral("DELETE FROM {sutki} WHERE Dat < ?"), {kDay.addDays(2)});
    // Two days, 1 and 2 March, of two pipes are 4 rows; 6 of the 10 remain.
    EXPECT_EQ(remove.exec(), 4);
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 6);
    // Rows of a month into a table of another folder.
    other.create(QStringLiteral("month"), pipeRows());
    Query move(database, QStringLiteral("INSERT INTO {month} SELECT * FROM {sutki} WHERE N_QorNit = ?"), {2142});
    move.setTable(QStringLiteral("month"), other, QStringLiteral("month"));
    // Pipe 2142 has only 3, 4 and 5 March left after the deletion above. The one statement reads
    // from one folder and writes into another.
    EXPECT_EQ(move.exec(), 3);
    EXPECT_EQ(other.open(QStringLiteral("month")).rowCount(), 3);
}

TEST_F(Queries, ALookupIndexServesAPipesPeriodAndLeavesTheTableOrderAlone)
{
    // The field is spelled here in another case than in the table; the next call, in the table's
    // spelling, must find the same index and not make a second.
    database.addIndex(QStringLiteral("sutki"), {QStringLiteral("n_qornit"), QStringLiteral("Dat")});
    database.addIndex(QStringLiteral("sutki"), {QStringLiteral("N_QorNit"), QStringLiteral("Dat")}); // made once

    // Files: the plan of a pipe's period uses the index. A server plans a table this
    // small without it, so there the index itself is looked for.
    const QString found = test::readBack(
        database, QStringLiteral("sutki"),
        test::kOnServer ? QStringLiteral("SELECT indexrelid::regclass FROM pg_index "
                                         "WHERE indrelid = '{table}'::regclass AND NOT indisunique")
                        : QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM {table} WHERE N_QorNit = 2141 "
                                         "AND Dat >= '2012-03-02' ORDER BY Dat"));
    // Compared in lower case because the index name may carry either spelling of the field.
    EXPECT_THAT(found.toLower().toStdString(), ::testing::HasSubstr("sutki_by_n_qornit_dat"));
    EXPECT_EQ(found.count(QStringLiteral("_by_"), Qt::CaseInsensitive), 1) << found.toStdString();
    // Pipe 2141's rows were appended latest day first: the table keeps that order.
    Table sutki = database.open(QStringLiteral("sutki"));
    sutki.setFilter("N_QorNit", 2141);
    QList<double> volumes;
    for (bool more = sutki.first(); more; more = sutki.next())
        volumes.append(sutki.field("Rasx").asDouble());
    // The dates fall from 5 to 1 March along this list. Rows delivered in the order of the new
    // index would come out as 104 down to 100.
    EXPECT_EQ(volumes, (QList<double>{100, 101, 102, 103, 104}));

    // A field the table does not have and an empty field list are both refused as invalid.
    EXPECT_EQ(kindOf([&] { database.addIndex(QStringLiteral("sutki"), {QStringLiteral("Volume")}); }),
              ErrorKind::Invalid);
    EXPECT_EQ(kindOf([&] { database.addIndex(QStringLiteral("sutki"), {}); }), ErrorKind::Invalid);
}

TEST_F(Queries, MoreTablesThanSqliteAttachesAtOnce)
{
    // SQLite attaches ten databases to a connection by default, so twelve tables, each in its own
    // file, go past that limit.
    constexpr int kTables = 12;
    for (int i = 1; i <= kTables; ++i) {
        const QString name = QStringLiteral("sut%1").arg(i);
        database.create(name, pipeRows());
        Table table = database.open(name);
        appendPipeRow(table, i, kDay, i * 1.5);
    }
    // One table after the other through the same query: each run lets its file go.
    Query one(database, QStringLiteral("SELECT Rasx FROM {t} WHERE N_QorNit = ?"));
    for (int i = 1; i <= kTables; ++i) {
        one.setTable(QStringLiteral("t"), database, QStringLiteral("sut%1").arg(i));
        one.setParameters({i});
        one.open();
        ASSERT_EQ(one.rowCount(), 1) << i;
        EXPECT_EQ(one.field("Rasx").asDouble(), i * 1.5);
    }
    // Nothing stays attached: the files can be deleted at once.
    database.remove(QStringLiteral("sut12"));
    // The table comes back empty, so the query over all twelve below finds 11 rows and its loop
    // stops before the twelfth.
    database.create(QStringLiteral("sut12"), pipeRows());

    // One query naming all of them.
    QStringList parts;
    for (int i = 1; i <= kTables; ++i)
        parts.append(QStringLiteral("SELECT N_QorNit, Rasx FROM {sut%1}").arg(i));
    // Each table holds one row numbered like the table, so sorting by that number puts the volumes
    // 1.5, 3, 4.5 and so on in a known order.
    Query all(database, parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY N_QorNit"));
    all.open();
    ASSERT_EQ(all.rowCount(), kTables - 1);
    for (int i = 1; i < kTables; ++i, all.next())
        EXPECT_EQ(all.field("Rasx").asDouble(), i * 1.5);
    // A second run must not stumble over anything the first one left on the connection.
    all.open(); // and once more on the same connection
    EXPECT_EQ(all.rowCount(), kTables - 1);
}

TEST_F(Queries, MistakesAreReportedBeforeAnythingRuns)
{
    // Covers unknown and malformed table names, an unclosed brace, too few and too many values, a
    // second statement, unknown fields and a value of an unsupported type. The quoted unknown
    // field has its own case because SQLite by default takes an unmatched name in double quotes
    // for a string, and would run the statement without complaint.
    const struct {
        const char *sql;
        QVariantList parameters;
        ErrorKind kind;
    } cases[] = {
        {"SELECT * FROM {nosuch}", {}, ErrorKind::Missing},
        {"SELECT * FROM {1x}", {}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki", {}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki} WHERE N_QorNit = ?", {}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki} WHERE N_QorNit = ?", {1, 2}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki}; DELETE FROM {sutki}", {}, ErrorKind::Invalid},
        {"SELECT NoSuchField FROM {sutki}", {}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki} WHERE \"NoSuchField\" = ?", {1}, ErrorKind::Invalid},
        {"SELECT * FROM {sutki} WHERE Dat = ?", {QVariant::fromValue(QStringList())}, ErrorKind::Invalid},
    };
    for (const auto &c : cases) {
        // Building and opening both happen inside the call, so an error raised at either step is
        // counted.
        EXPECT_EQ(kindOf([&] { Query(database, QString::fromLatin1(c.sql), c.parameters).open(); }), c.kind) << c.sql;
    }
    // All ten rows are still there, so the DELETE placed after the semicolon did not run.
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 10);
    // Braces in literals, quoted names and comments are not table names.
    Query literal(database, QStringLiteral("SELECT '{x}' AS \"{y}\" /* {z} */ FROM {sutki} -- {w}\n LIMIT 1"));
    // Only {sutki} is replaced. The line break in the text ends the last comment, so LIMIT 1 still
    // applies.
    literal.open();
    EXPECT_EQ(literal.field("{y}").asString(), QStringLiteral("{x}"));
}

TEST_F(Queries, AnItemModelShowsTheRowsTyped)
{
    QueryModel model(Query(database,
                           QStringLiteral("SELECT N_QorNit, Dat, Rasx FROM {sutki} WHERE N_QorNit = ? "
                                          "ORDER BY Dat"),
                           {2141}));
    // The model's rows are checked only after refresh(), which has to be called again whenever the
    // table or the query changes.
    model.refresh();
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dat"));
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(2141));
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant(kDay));
    // Sorted by date, row 4 is 5 March, the first row stored for pipe 2141, with volume 100.
    EXPECT_EQ(model.data(model.index(4, 2)), QVariant(100.0));
    {
        // The inner block closes the table before the model reads it again.
        Table sutki = database.open(QStringLiteral("sutki"));
        sutki.append();
        sutki.field("N_QorNit").setInt(2141);
        sutki.post(); // a row with a blank date sorts first
    }
    model.refresh();
    ASSERT_EQ(model.rowCount(), 6);
    // A blank field gives an invalid variant, which a view shows as an empty cell, not as a zero
    // date.
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    // The query is swapped in place through the reference; the new rows arrive with the next
    // refresh().
    model.query() = Query(database, QStringLiteral("SELECT Dat FROM {sutki} WHERE N_QorNit = ? ORDER BY Dat DESC"),
                          {2141});
    model.refresh();
    // Row 5 is the last of six. SQLite puts nulls first in ascending order, PostgreSQL by default
    // puts them last; the test expects blanks first and then last on both.
    EXPECT_FALSE(model.data(model.index(5, 0)).isValid()) << "and last when the order is turned";
}

#ifndef QM_TABLES_ON_SERVER
// On a server the role's login is the password (server_test.cpp).
TEST_F(Queries, ProtectedTablesNeedTheirPasswordInQueriesToo)
{
    // A second Database on the same folder, differing in the password it knows. The password
    // belongs to the Database, so the same statement is refused through one and runs through the
    // other.
    const Database knowing(dir.path(), {{QStringLiteral("fixture-pw")}});
    knowing.create(QStringLiteral("avar"), pipeRows(), QStringLiteral("fixture-pw"));
    Query query(database, QStringLiteral("SELECT * FROM {avar}"));
    // The refusal comes although the table has no rows, so it does not depend on reading any.
    EXPECT_EQ(kindOf([&] { query.open(); }), ErrorKind::PasswordRefused);
    Query known(knowing, QStringLiteral("SELECT * FROM {avar}"));
    known.open();
    EXPECT_EQ(known.rowCount(), 0);
}
#endif

} // namespace
} // namespace qm::tables

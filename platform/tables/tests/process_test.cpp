// Tables shared with other processes: the adapter writes while viewers read and the
// reserve copy is taken.
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/tests/testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qm::tables {
namespace {

using namespace std::chrono_literals;

// The tests count packets by N_QorNit: with a separate number for each batch, the row count equals
// the distinct numbers times the rows per batch.
const FieldList kBatchRows = {{QStringLiteral("N_QorNit"), FieldType::Long},
                              {QStringLiteral("Rasx"), FieldType::Float}};

// An operation that throws nothing also gives Failed. The callers here expect Busy, Invalid or
// Damaged, so an unexpected success still shows as a mismatch. An exception of another type passes
// through.
ErrorKind kindOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Error &error) {
        return error.kind();
    }
    return ErrorKind::Failed;
}

// The test's second program (tablechild), started on the test's folder.
std::unique_ptr<QProcess> startChild(const QStringList &arguments)
{
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral(TABLE_CHILD), arguments);
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_TRUE(child->waitForStarted(5000));
    return child;
}

// Serves as a meeting point: the test goes on once the child has written its line. A failed ASSERT
// leaves only this helper, and the calling test continues.
void expectLine(QProcess &child, const QByteArray &line)
{
    ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readLine().trimmed(), line);
}

// Without an event loop a QProcess learns of its end only when asked.
bool running(QProcess &child)
{
    // The state is asked first because waitForFinished() also returns false for a process that has
    // already ended; negated, that would read as still running and the polling loops would not
    // stop.
    return child.state() != QProcess::NotRunning && !child.waitForFinished(0);
}

void expectSuccess(QProcess &child)
{
    // A child already found finished by running() must skip the wait, which would return false for
    // it and fail the test.
    if (child.state() != QProcess::NotRunning) {
        ASSERT_TRUE(child.waitForFinished(30000));
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                   << child.readAllStandardError().toStdString();
}

class SharedTables : public ::testing::Test {
  protected:
    void SetUp() override { database.create(QStringLiteral("sutki"), kBatchRows); }

    QTemporaryDir dir;
    // Declared after dir, whose path it takes, and therefore destroyed before the folder is
    // deleted. The 300 ms is how long an operation waits for a held table before it reports busy.
    Database database{dir.path(), {{}, 300ms}};
};

TEST_F(SharedTables, ATableHeldByAnotherProgramIsBusyNotDamaged)
{
    auto holder = startChild({QStringLiteral("hold"), dir.path(), QStringLiteral("sutki")});
    // Without this wait the cases below could run before the child has its lock, and would
    // succeed.
    expectLine(*holder, "holding");

    // Readers go on while the writer holds the table, and see only what is committed.
    Table table = database.open(QStringLiteral("sutki"));
    EXPECT_EQ(table.rowCount(), 0);
    Query query(database, QStringLiteral("SELECT COUNT(*) FROM {sutki}"));
    query.open();
    EXPECT_EQ(query.field(0).asInt(), 0);

    const struct {
        const char *what;
        std::function<void()> operation;
        ErrorKind kind;
    } cases[] = {
        {"append",
         [&] {
             table.append();
             table.post();
         },
         ErrorKind::Busy},
        {"transaction", [&] { Transaction transaction(table); }, ErrorKind::Busy},
        {"create anew", [&] { database.create(QStringLiteral("sutki"), kBatchRows); }, ErrorKind::Busy},
        {"delete", [&] { database.remove(QStringLiteral("sutki")); }, ErrorKind::Busy},
        {"set aside", [&] { database.setAside(QStringLiteral("sutki"), QStringLiteral("sutki.bak")); },
         ErrorKind::Invalid},
    };
    for (const auto &c : cases) {
        // A refused append leaves its row pending in the table, so each case starts by dropping
        // what the one before left.
        table.cancel();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(kindOf(c.operation), c.kind) << c.what;
        if (c.kind == ErrorKind::Busy) {
            // The bound lies a little under the 300 ms wait to allow for timer slack; the upper
            // one only catches a wait that does not end.
            EXPECT_GE(clock.elapsed(), 250) << c.what << ": busy is reported after the wait";
            EXPECT_LT(clock.elapsed(), 5000) << c.what;
        }
    }

    holder->closeWriteChannel(); // the holder ends without commit
    expectSuccess(*holder);
    table.cancel();
    table.append();
    table.field("N_QorNit").setInt(1);
    table.post();
    // Counted through a newly opened table: one row means that neither the holder nor the refused
    // append left anything behind.
    EXPECT_EQ(database.open(QStringLiteral("sutki")).rowCount(), 1);

    // A file of garbage is damaged, never busy, and nothing waits for it.
    QFile garbage(dir.filePath(QStringLiteral("hour1.DB")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Bytes of 0x7f cannot form the header with which an SQLite file begins.
    garbage.write(QByteArray(8192, '\x7f'));
    garbage.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(kindOf([&] { database.open(QStringLiteral("hour1")); }), ErrorKind::Damaged);
    EXPECT_EQ(kindOf([&] { Query(database, QStringLiteral("SELECT * FROM {hour1}")).open(); }), ErrorKind::Damaged);
    // Both attempts together take less than a single 300 ms wait, so neither of them waited.
    EXPECT_LT(clock.elapsed(), 250);
}

TEST_F(SharedTables, AReserveCopyWhileAnotherProgramWrites)
{
    constexpr int kBatches = 300, kRows = 10;
    auto writer = startChild({QStringLiteral("write"), dir.path(), QStringLiteral("sutki"), QString::number(kBatches),
                              QString::number(kRows)});
    expectLine(*writer, "started");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tablRez")));
    const Database reserve(dir.filePath(QStringLiteral("tablRez")), {{}, 5000ms});
    int copies = 0;
    qint64 rows = 0;
    // The body runs before the writer is polled, so at least one copy is checked even if the
    // writer is already done.
    do {
        database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki"));
        ++copies;
        Query batches(reserve, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT N_QorNit) FROM {sutki}"));
        batches.open();
        rows = batches.field(0).asInt64();
        // For example, a copy taken after 40 batches has 40 distinct numbers and 400 rows; 395
        // rows would mean a batch was cut.
        EXPECT_EQ(rows, batches.field(1).asInt64() * kRows) << "a copy holds whole packets only";
    } while (running(*writer));
    expectSuccess(*writer);
    // The last copy in the loop may have begun before the writer's final commit, so only one taken
    // after its end must hold all 3000 rows.
    database.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki"));
    EXPECT_EQ(reserve.open(QStringLiteral("sutki")).rowCount(), kBatches * kRows);
    EXPECT_EQ(test::sqliteCli(reserve.filePath(QStringLiteral("sutki")), QStringLiteral("PRAGMA integrity_check")),
              QStringLiteral("ok"));
    // A second pass happens only if the writer was still running after the first copy, which shows
    // that copying and writing overlapped.
    EXPECT_GT(copies, 1);
}

TEST_F(SharedTables, ReadersAndAWriterInSeveralProcessesSeeWholePackets)
{
    constexpr int kBatches = 300, kRows = 25;
    // 300 batches of 25 make 7500 rows, the total handed to each reader.
    const QString total = QString::number(kBatches * kRows);
    auto writer = startChild({QStringLiteral("write"), dir.path(), QStringLiteral("sutki"), QString::number(kBatches),
                              QString::number(kRows)});
    std::vector<std::unique_ptr<QProcess>> readers;
    for (int i = 0; i < 2; ++i)
        readers.push_back(
            startChild({QStringLiteral("read"), dir.path(), QStringLiteral("sutki"), QString::number(kRows), total}));
    // This process walks the table meanwhile, as a viewer's grid would.
    const Database viewer(dir.path(), {{}, 5000ms});
    while (running(*writer)) {
        Table table = viewer.open(QStringLiteral("sutki"));
        // Picks the newest batch by its number: with 75 rows in the table the filter is 75 / 25 -
        // 1 = 2. An empty table gives -1, which matches nothing, hence the zero allowed below.
        table.setFilter("N_QorNit", static_cast<int>(table.rowCount() / kRows) - 1);
        EXPECT_TRUE(table.rowCount() == 0 || table.rowCount() == kRows);
    }
    expectSuccess(*writer);
    // The readers are waited for after the writer, since the total they were given is complete
    // only then.
    for (auto &reader : readers) {
        expectSuccess(*reader);
        EXPECT_TRUE(reader->readAllStandardOutput().startsWith("consistent"));
    }
}

} // namespace
} // namespace qm::tables

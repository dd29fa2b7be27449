// Reserve copies per letter after a stored packet, the notice for an unusable
// reserve folder, and the restore of missing and damaged live tables; busy tables
// and copies that do not open are never put back.
#include "adapter/outputs/reservecopies.h"
#include "adapter/tests/backend.h"
#include "adapter/tests/outputsupport.h"
#include "adapter/tests/support.h"
#include "platform/tables/holder.h"
#include "testsupport/bytesmoved.h"
#include "testsupport/errorkind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

// Put in each row that putRows writes, so a copied row can be checked by its content as well as by
// the row count.
constexpr int kPipe = 51;

// Holds a table the way another program that writes it would.
class Holder {
  public:
    explicit Holder(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
    }
    // Closing the connection releases the lock, so the table is busy exactly as long as the Holder
    // is in scope.
    ~Holder() { sqlite3_close(db_); }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

  private:
    sqlite3 *db_ = nullptr;
};

constexpr auto kindOf = qm::test::errorKindOf<tables::Error>;

// Each test works in its own temporary folder, with the live tables in base and the reserve in
// rez. Packets are stored through copies, and tables are opened through store, which asks copies
// to restore them.
class ReserveCopy : public ::testing::Test {
  protected:
    void SetUp() override
    {
        clearBackend();
        ASSERT_TRUE(QDir().mkpath(folder("base")) && QDir().mkpath(folder("rez")));
        // Set before the copies are built, but they also see later changes: one test turns Reserv
        // off afterwards and expects nothing to be copied.
        settings.Reserv = true;
        copies = std::make_unique<ReserveCopies>(settings, live(), reserve(), alerts);
        // The store gets a plain pointer, so copies has to outlive it. Through this link
        // openUsable can bring a table back from the reserve.
        store.setRestore(copies.get());
    }

    QString folder(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // A busy table is reported quickly.
    static tables::Database database(const QString &folder) { return tables::Database(folder, backendOptions(200ms)); }
    tables::Database live() const { return database(folder("base")); }
    tables::Database reserve() const { return database(folder("rez")); }

    // The live table with `rows` rows of the pipe.
    void putRows(const QString &table, int rows) const
    {
        // Creat leaves an existing table as it is, so a further call adds to its rows: 1 row and
        // then 2 more make 3.
        LiveTables(live(), tablePassword()).Creat(table);
        tables::Table opened = live().open(table);
        tables::Transaction transaction(opened);
        for (int i = 0; i < rows; ++i) {
            opened.append();
            opened.field("N_QorNit").setInt(kPipe);
            opened.post();
        }
        transaction.commit();
    }

    static qint64 rowsOf(const tables::Database &database, const QString &table)
    {
        return database.open(table).rowCount();
    }

    QStringList reserveTables() const { return tablesIn(reserve()); }

    static PacketContext packet(char letter)
    {
        PacketContext context;
        context.letter = letter;
        return context;
    }

    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper,
    // not the calling test. Truncate drops the old content, so the file holds nothing but the
    // given bytes.
    static void writeGarbage(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives empty bytes, so a missing .bak file fails the
        // comparison with the garbage written before.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first because the initialiser of store calls live(), which reads it. Members are
    // destroyed in reverse order, so store goes before the copies it points to, and the folder
    // goes last.
    QTemporaryDir dir;
    AdapterSettings settings;
    NoticeSpy alerts;
    std::unique_ptr<ReserveCopies> copies;
    LiveStore store{LiveTables(live(), tablePassword())};
};

TEST_F(ReserveCopy, AStoredPacketCopiesTheTableOfItsLetter)
{
    const QStringList tables = {"sutavar38", "avar", "sut38", "hour1",  "rour",  "vmesh", "mgnov",
                                "ident",     "stat", "bezop", "diag23", "month", "cykl"};
    for (const QString &table : tables)
        putRows(table, 1);

    struct Case {
        char letter;
        const char *packetTable; // the live table the packet was written to
        const char *copied;      // nullptr: no copy
    };
    // The letter chooses what is copied, not the table written to: 'f' and 'y' both store in
    // ident, yet the copies are of mgnov and stat.
    const Case cases[] = {
        {'L', "sutavar38", "sutavar38"}, {'a', "avar", "avar"},    {'d', "sut38", "sut38"},
        {'h', "hour1", "hour1"},         {'r', "rour", "rour"},    {'u', "vmesh", "vmesh"},
        {'c', "mgnov", "mgnov"},         {'f', "ident", "mgnov"},  {'m', "mgnov", "mgnov"},
        {'i', "ident", "ident"},         {'s', "stat", "stat"},    {'y', "ident", "stat"},
        {'b', "bezop", nullptr},         {'A', "diag23", nullptr}, {'p', "month", nullptr},
        {'k', "cykl", nullptr},          {'w', "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        // A copy left by an earlier letter would pass for this one's, as 's' and 'y' both copy
        // stat. The loop runs over a list taken beforehand, so removing tables does not disturb
        // it.
        for (const QString &table : reserveTables())
            reserve().remove(table);
        alerts.notices.clear();
        copies->packetStored(packet(c.letter), QLatin1String(c.packetTable), nullptr);
        // One packet gives exactly one notice call, false for hidden, and this holds also for the
        // letters that copy nothing.
        EXPECT_EQ(alerts.notices, std::vector<bool>{false}) << "the folder is usable: the notice is hidden";
        if (!c.copied) {
            EXPECT_TRUE(reserveTables().isEmpty());
            continue;
        }
        // Stops the test here when the copy is missing, since the open below would then throw.
        ASSERT_EQ(reserveTables(), QStringList{QLatin1String(c.copied)});
        tables::Table copy = reserve().open(QLatin1String(c.copied));
        EXPECT_EQ(copy.name(), QLatin1String(c.copied));
        EXPECT_EQ(copy.rowCount(), 1);
        EXPECT_EQ(copy.field("N_QorNit").asInt(), kPipe);
    }
}

TEST_F(ReserveCopy, ALaterPacketReplacesTheCopy)
{
    putRows(QStringLiteral("stat"), 1);
    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    putRows(QStringLiteral("stat"), 2);
    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    // The copy mirrors the live table's 1 + 2 rows. Keeping the first copy would leave 1 row, and
    // appending to it would give 4.
    EXPECT_EQ(rowsOf(reserve(), QStringLiteral("stat")), 3);
}

#ifndef QM_TABLES_ON_SERVER
// These weigh bytes moved through the file system; a table server's copy moves none here.
TEST_F(ReserveCopy, APacketThatWroteNothingThereCopiesOnlyWhatAnotherProgramChanged)
{
    // Makes the table large enough for a whole copy to stand out clearly from a packet that copies
    // nothing.
    putRows(QStringLiteral("stat"), 2000);
    // As the adapter runs: its live tables held open.
    tables::Options options = live().options();
    options.holder = std::make_shared<tables::TableHolder>(tables::TableHolder::Timing{std::chrono::hours(1)});
    // A second object over the same reserve is needed, because the fixture's copies were built on
    // a live database without this holder.
    ReserveCopies held(settings, tables::Database(folder("base"), options), reserve(), alerts);
    const qint64 tableBytes = QFileInfo(live().filePath(QStringLiteral("stat"))).size();

    // A static-parameters packet whose records all went into ident.
    const auto storeNothingInStat = [&] {
        // The counter keeps running, so a packet's own share is the difference between the
        // readings after and before it.
        const qint64 before = qm::test::bytesMoved();
        held.packetStored(packet('s'), QStringLiteral("ident"), nullptr);
        return qm::test::bytesMoved() - before;
    };
    const qint64 whole = storeNothingInStat();
    EXPECT_GT(whole, tableBytes) << "the first copy is whole";
    EXPECT_LT(storeNothingInStat(), whole / 4) << "nothing changed: nothing is copied";
    EXPECT_EQ(rowsOf(reserve(), QStringLiteral("stat")), 2000);

    // putRows opens the table through live(), which lacks the holder, and so plays the other
    // program. The next packet still names ident, so the new row has to be noticed from stat
    // itself: 2000 + 1 = 2001.
    putRows(QStringLiteral("stat"), 1);
    storeNothingInStat();
    EXPECT_EQ(rowsOf(reserve(), QStringLiteral("stat")), 2001) << "another program's row is copied";
}
#endif

TEST_F(ReserveCopy, NothingIsCopiedOrRestoredWhileReserveCopiesAreOff)
{
    settings.Reserv = false;
    putRows(QStringLiteral("stat"), 1);
    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    EXPECT_TRUE(reserveTables().isEmpty());
    // With copies off there is no notice call at all, not even the false that hides the notice.
    EXPECT_TRUE(alerts.notices.empty());

    // Made by hand, so that a good copy exists and the refusal to restore below comes from the
    // setting alone.
    live().copy(QStringLiteral("stat"), reserve(), QStringLiteral("stat"));
    live().remove(QStringLiteral("stat"));
    EXPECT_FALSE(copies->restore(QStringLiteral("stat")));
    EXPECT_EQ(store.openUsable(QStringLiteral("stat")).rowCount(), 0) << "made anew";
}

#ifndef QM_TABLES_ON_SERVER
// A folder, damaged files and file locks are the files' own; on a server the
// reserve is a schema that the copy makes.

TEST_F(ReserveCopy, AnUnusableFolderShowsTheNoticeUntilAPacketFindsItUsable)
{
    putRows(QStringLiteral("stat"), 1);
    QDir(folder("rez")).removeRecursively();
    // A file under the folder's name keeps the folder from being made. If the folder were merely
    // missing, the packet would create it, as the end of this test shows.
    writeGarbage(folder("rez"), "a file where the folder should be");

    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    // The notice is raised again by each packet that finds the folder unusable, not just by the
    // first.
    EXPECT_EQ(alerts.notices, (std::vector<bool>{true, true}));

    QFile::remove(folder("rez"));
    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    EXPECT_EQ(alerts.notices, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(reserveTables(), QStringList{QStringLiteral("stat")}) << "the folder was made";
}

#else

TEST_F(ReserveCopy, OnAServerTheReserveIsASchemaWhateverTheLocalFolder)
{
    putRows(QStringLiteral("stat"), 1);
    QDir(folder("rez")).removeRecursively();
    // The same obstacle that makes the folder unusable for file tables; here it must change
    // nothing, so the notice is hidden and the copy is made.
    writeGarbage(folder("rez"), "a file where the folder would be");

    copies->packetStored(packet('s'), QStringLiteral("stat"), nullptr);
    EXPECT_EQ(alerts.notices, std::vector<bool>{false});
    EXPECT_EQ(reserveTables(), QStringList{QStringLiteral("stat")});
    EXPECT_EQ(rowsOf(reserve(), QStringLiteral("stat")), 1);
}

#endif

TEST_F(ReserveCopy, AMissingTableComesBackFromItsCopyOnlyWhereTheLetterRulesSayRestore)
{
    const QStringList restored = {"avar",    "vmesh",     "sutki",     "sut38",     "hour1",  "rour",
                                  "sutavar", "sutavar36", "sutavar38", "sutavarCS", "mgnov",  "ident",
                                  "stat",    "diag23",    "days23",    "houp23",    "mgnv23", "audi23"};
    const QStringList notRestored = {"bezop", "cykl", "month", "gasfxp", "calibr23"};
    for (const QString &table : restored + notRestored) {
        SCOPED_TRACE(table.toStdString());
        putRows(table, 2);
        // Copied by hand because packets do not copy all of these tables: letter 'A' leaves diag23
        // uncopied, yet diag23 is restored when a copy exists.
        live().copy(table, reserve(), table);
        live().remove(table);
        const qint64 rows = store.openUsable(table).rowCount();
        // 2 rows mean the copy came back, 0 that the table was made anew and its copy left unused.
        EXPECT_EQ(rows, restored.contains(table) ? 2 : 0);
    }
}

#ifndef QM_TABLES_ON_SERVER
TEST_F(ReserveCopy, ADamagedTableIsKeptAsideAndPutBackFromItsCopy)
{
    LogCapture log(lcAdapter());
    putRows(QStringLiteral("hour1"), 2);
    // The copy has to be taken while the table is still good; the garbage is written over the live
    // file afterwards.
    copies->packetStored(packet('h'), QStringLiteral("hour1"), nullptr);
    const QByteArray garbage(4096, '\x5A');
    writeGarbage(live().filePath(QStringLiteral("hour1")), garbage);

    tables::Table hour1 = store.openUsable(QStringLiteral("hour1"));
    EXPECT_EQ(hour1.rowCount(), 2);
    EXPECT_EQ(contentOf(folder("base") + QStringLiteral("/hour1.bak")), garbage) << "the damaged file is kept";
    EXPECT_TRUE(log.contains(QStringLiteral("put back from its reserve copy")));
}

// A table the reserve holds no copy of (calling-in alarms, a kind never copied) or
// whose copy does not open: the operator is told where its damaged file went.
TEST_F(ReserveCopy, ADamagedTableWithoutCopyIsMovedAsideAndMadeAnewAndTheOperatorTold)
{
    const QByteArray garbage(4096, '\x5A');
    writeGarbage(live().filePath(QStringLiteral("hour1")), garbage);
    writeGarbage(live().filePath(QStringLiteral("avar")), garbage);
    writeGarbage(live().filePath(QStringLiteral("stat")), garbage);
    // Filled with another byte than the live files, so that the copy and the damaged table cannot
    // be mistaken for each other.
    writeGarbage(reserve().filePath(QStringLiteral("stat")), QByteArray(4096, '\x33'));

    for (const char *table : {"hour1", "avar", "stat"})
        EXPECT_EQ(store.openUsable(QLatin1StringView(table)).rowCount(), 0) << table;
    EXPECT_EQ(contentOf(folder("base") + QStringLiteral("/hour1.bak")), garbage);
    // The notices come in the order in which the loop opened the tables, each naming the table and
    // the file that now holds its damaged content.
    EXPECT_EQ(alerts.madeAnew, (QStringList{"hour1 -> hour1.bak", "avar -> avar.bak", "stat -> stat.bak"}));
}

TEST_F(ReserveCopy, ACopyThatDoesNotOpenIsNotPutBack)
{
    LogCapture log(lcAdapter());
    writeGarbage(reserve().filePath(QStringLiteral("stat")), QByteArray(4096, '\x33'));

    // No live stat exists, so the bad copy alone decides: restore answers false instead of
    // throwing, and openUsable goes on to make an empty table.
    EXPECT_FALSE(copies->restore(QStringLiteral("stat")));
    EXPECT_EQ(store.openUsable(QStringLiteral("stat")).rowCount(), 0) << "made anew";
    EXPECT_TRUE(log.contains(QStringLiteral("cannot be put back")));
}

TEST_F(ReserveCopy, ABusyTableIsNeverRestored)
{
    putRows(QStringLiteral("hour1"), 3);
    copies->packetStored(packet('h'), QStringLiteral("hour1"), nullptr);
    // Leaves the live table with 1 row against the copy's 3, so the count at the end tells which
    // of the two is in place.
    live().empty(QStringLiteral("hour1"));
    putRows(QStringLiteral("hour1"), 1);
    {
        // The braces end the lock before the row count below, which would otherwise find the table
        // busy as well.
        Holder holder(live().filePath(QStringLiteral("hour1")));
        EXPECT_EQ(kindOf([&] { store.openUsable(QStringLiteral("hour1")); }), tables::ErrorKind::Busy);
        EXPECT_EQ(kindOf([&] { copies->restore(QStringLiteral("hour1")); }), tables::ErrorKind::Busy)
            << "asked directly, it refuses too";
    }
    EXPECT_EQ(rowsOf(live(), QStringLiteral("hour1")), 1) << "the live rows stay, not the copy's three";
    // A .bak file would mean that the busy table had been taken for a damaged one and moved aside.
    EXPECT_FALSE(QFile::exists(folder("base") + QStringLiteral("/hour1.bak")));
}

#endif

TEST_F(ReserveCopy, ATableThatOpensIsNeverReplacedByItsCopy)
{
    putRows(QStringLiteral("stat"), 2);
    live().copy(QStringLiteral("stat"), reserve(), QStringLiteral("stat"));
    putRows(QStringLiteral("stat"), 1);
    // Restoring over a table that opens is an error of the caller and throws, unlike the false
    // given for a copy that cannot be used. The live table keeps its 2 + 1 rows, while the copy
    // has 2.
    EXPECT_EQ(kindOf([&] { copies->restore(QStringLiteral("stat")); }), tables::ErrorKind::Invalid);
    EXPECT_EQ(rowsOf(live(), QStringLiteral("stat")), 3);
}

} // namespace
} // namespace qm::adapter::test

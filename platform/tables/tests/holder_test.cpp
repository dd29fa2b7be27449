// Table files held open between uses: reused while they are the same file, let go
// when idle or claimed, and never shared by two users at once.
#include "platform/tables/database.h"
#include "platform/tables/holder.h"
#include "platform/tables/query.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include <unistd.h>

namespace qm::tables {
namespace {

using namespace std::chrono_literals;
using test::appendPipeRow;
using test::pipeRows;
using test::sqliteCli;
constexpr auto kindOf = qm::test::errorKindOf<Error>;

const QDateTime kDay(QDate(2024, 3, 1), QTime(10, 0));

void appendDay(const Database &database, int day)
{
    Table sutki = database.open(QStringLiteral("sutki"));
    Transaction packet(sutki);
    appendPipeRow(sutki, 51, kDay.addDays(day), day);
    packet.commit();
}

class HeldTables : public ::testing::Test {
  protected:
    void SetUp() override { plain.create(QStringLiteral("sutki"), pipeRows()); }

    Database heldBy(const std::shared_ptr<TableHolder> &holder) const
    {
        Options options;
        options.busyTimeout = 3000ms;
        options.holder = holder;
        return Database(dir.path(), options);
    }

    QString file(const char *suffix = "") const { return dir.filePath(QStringLiteral("sutki.DB") + suffix); }

    // A daily table of two days in another folder, to be put in place of the held one.
    Database twoDaysIn(const QTemporaryDir &folder) const
    {
        const Database other(folder.path());
        other.create(QStringLiteral("sutki"), pipeRows());
        appendDay(other, 7);
        appendDay(other, 8);
        return other;
    }

    // Renames the table of `other` over the held file, as a copy made elsewhere is
    // put in place: the old file's log and index go first.
    void renameOverHeld(const Database &other) const
    {
        for (const char *companion : {"-wal", "-shm"})
            QFile::remove(file(companion));
        ASSERT_EQ(std::rename(QFile::encodeName(other.filePath(QStringLiteral("sutki"))).constData(),
                              QFile::encodeName(file()).constData()),
                  0);
    }

    QTemporaryDir dir;
    Database plain{dir.path()};
    // Long enough that only a claim lets a file go within a test.
    std::shared_ptr<TableHolder> holder = std::make_shared<TableHolder>(TableHolder::Timing{60s, 20ms});
    Database held = heldBy(holder);
};

TEST_F(HeldTables, KeepTheLogBetweenUsesAndCheckpointItWhenIdle)
{
    for (int day = 0; day < 3; ++day)
        appendDay(held, day);
    EXPECT_EQ(holder->heldCount(), 1);
    EXPECT_GT(QFileInfo(file("-wal")).size(), 0) << "no checkpoint after each use";
    // A crash now loses nothing: another program reads every committed row.
    EXPECT_EQ(sqliteCli(file(), QStringLiteral("SELECT COUNT(*) FROM sutki")), QStringLiteral("3"));

    holder->letGoIdle();
    EXPECT_EQ(holder->heldCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(file("-wal"))) << "the last connection checkpointed and removed the log";
    EXPECT_EQ(plain.open(QStringLiteral("sutki")).rowCount(), 3);
}

TEST_F(HeldTables, LetGoAfterTheIdleTime)
{
    auto quick = std::make_shared<TableHolder>(TableHolder::Timing{100ms, 20ms});
    appendDay(heldBy(quick), 0);
    EXPECT_EQ(quick->heldCount(), 1);
    QElapsedTimer waited;
    waited.start();
    while (quick->heldCount() > 0 && waited.elapsed() < 5000)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(quick->heldCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(file("-wal")));
}

TEST_F(HeldTables, OfGivenFoldersLeaveTheFilesOfOtherFoldersWhole)
{
    const auto ofFolder = std::make_shared<TableHolder>(TableHolder::Timing{60s, 20ms}, QStringList{dir.path()});
    QTemporaryDir scratch;
    const Database elsewhere(scratch.path(), heldBy(ofFolder).options());
    elsewhere.create(QStringLiteral("sutki"), pipeRows());
    appendDay(elsewhere, 0);
    EXPECT_EQ(ofFolder->heldCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("sutki.DB-wal"))))
        << "closed after use: the file alone holds every row";

    appendDay(heldBy(ofFolder), 0);
    EXPECT_EQ(ofFolder->heldCount(), 1);
}

TEST_F(HeldTables, AFileInUseIsNeverLentTwice)
{
    Table first = held.open(QStringLiteral("sutki"));
    Transaction packet(first);
    appendPipeRow(first, 51, kDay, 1);
    // A second user meanwhile (a packet taken while the first waits in a send) gets a
    // connection of its own, which waits for the write lock as another program would.
    Table second = held.open(QStringLiteral("sutki"));
    EXPECT_EQ(second.rowCount(), 0);
    EXPECT_EQ(first.rowCount(), 1);
    packet.commit();
    EXPECT_EQ(second.rowCount(), 1);
    EXPECT_EQ(holder->heldCount(), 1);
}

TEST_F(HeldTables, AQueryOverTheOpenTableSeesItsTransaction)
{
    Table sutki = held.open(QStringLiteral("sutki"));
    Transaction packet(sutki);
    appendPipeRow(sutki, 51, kDay, 7);
    Query own(sutki, QStringLiteral("SELECT Rasx FROM {sutki} WHERE N_QorNit = ?"), {51});
    own.open();
    ASSERT_EQ(own.rowCount(), 1);
    EXPECT_EQ(own.field(0).asInt(), 7);
    Query outside(held, QStringLiteral("SELECT COUNT(*) FROM {sutki}"));
    outside.open();
    EXPECT_EQ(outside.field(0).asInt(), 0) << "another connection sees only what is committed";

    EXPECT_THROW(Query(sutki, QStringLiteral("SELECT * FROM {rour}")), Error);
}

// A program that keeps what it read from a table (the adapter its pipes' ident rows)
// asks for the file's mark: the same mark, the same rows.
TEST_F(HeldTables, AChangeMarkMovesWithEveryChangeOfTheFileAndOnlyThen)
{
    plain.create(QStringLiteral("ident"), pipeRows());
    const auto mark = [this] { return held.changeMark(QStringLiteral("sutki")); };
    EXPECT_FALSE(plain.changeMark(QStringLiteral("sutki"))) << "no holder to tell";
    EXPECT_FALSE(mark()) << "not held yet";
    appendDay(held, 0);
    ASSERT_TRUE(mark());

    const struct {
        const char *what;
        std::function<void()> change;
        bool moves;
    } cases[] = {
        {"nothing done", [] {}, false},
        {"read through the holder", [&] { EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), 1); }, false},
        {"another table of the folder written", [&] {
             sqliteCli(dir.filePath(QStringLiteral("ident.DB")),
                       QStringLiteral("INSERT INTO ident (N_QorNit) VALUES (7)"));
         },
         false},
        {"a commit of this program", [&] { appendDay(held, 1); }, true},
        {"a commit of another program",
         [&] { sqliteCli(file(), QStringLiteral("UPDATE sutki SET Rasx = 9 WHERE N_QorNit = 51")); }, true},
        {"a commit of another connection of this program while the file is lent", [&] {
             Table lent = held.open(QStringLiteral("sutki"));
             appendDay(held, 2);
         },
         true},
        {"a commit of another program while the file is lent for reading", [&] {
             Table reading = held.open(QStringLiteral("sutki"));
             EXPECT_EQ(reading.rowCount(), 3);
             sqliteCli(file(), QStringLiteral("UPDATE sutki SET Rasx = 8 WHERE N_QorNit = 51"));
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::uint64_t> before = mark();
        ASSERT_TRUE(before);
        c.change();
        EXPECT_EQ(mark() != before, c.moves);
        EXPECT_TRUE(mark());
    }

    ASSERT_TRUE(QFile::remove(file()));
    EXPECT_FALSE(mark()) << "removed";
}

TEST_F(HeldTables, ALayoutChangedByAnotherProgramIsReadAnew)
{
    appendDay(held, 0);
    ASSERT_EQ(holder->heldCount(), 1);
    sqliteCli(file(), QStringLiteral("ALTER TABLE sutki ADD COLUMN Av TEXT"));
    Table sutki = held.open(QStringLiteral("sutki"));
    EXPECT_TRUE(sutki.hasField("Av"));
    EXPECT_EQ(sutki.rowCount(), 1);
}

// Another program that replaces, moves or removes a held file without claiming it
// (a file manager, a copy of a reserve made by hand): the next statement reads what
// the name holds now, never the file the holder opened. A careful program removes the
// old file's log and index with it, as the layer does, lest they meet the new file.
TEST_F(HeldTables, AFileReplacedMovedOrRemovedUnclaimedIsNotReadAfter)
{
    QTemporaryDir elsewhere;
    const auto withoutCompanions = [this] {
        for (const char *companion : {"-wal", "-shm"})
            QFile::remove(file(companion));
    };
    const struct {
        const char *what;
        std::function<void()> change;
        std::optional<int> rowsAfter; // nothing: no table
    } cases[] = {
        {"renamed over", [&] { renameOverHeld(twoDaysIn(elsewhere)); }, 2},
        {"moved away",
         [&] {
             withoutCompanions();
             ASSERT_TRUE(QFile::rename(file(), file(".bak")));
         },
         std::nullopt},
        {"removed",
         [&] {
             withoutCompanions();
             ASSERT_TRUE(QFile::remove(file()));
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file(".bak"));
        if (!plain.exists(QStringLiteral("sutki")))
            plain.create(QStringLiteral("sutki"), pipeRows());
        appendDay(held, 0);
        Query count(held, QStringLiteral("SELECT COUNT(*) FROM {sutki}"));
        count.open();
        ASSERT_EQ(holder->heldCount(), 1);
        c.change();
        EXPECT_EQ(held.exists(QStringLiteral("sutki")), c.rowsAfter.has_value());
        if (c.rowsAfter) {
            count.open();
            EXPECT_EQ(count.field(0).asInt(), *c.rowsAfter);
            EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), *c.rowsAfter);
        } else {
            EXPECT_THROW(count.open(), Error);
        }
    }
}

// The folder's changes since the last look fill more than one read of the queue:
// the replacement queued behind them is still seen before the next statement.
TEST_F(HeldTables, AFileReplacedBehindManyOtherChangesOfTheFolderIsNotReadAfter)
{
    QTemporaryDir elsewhere;
    const Database other = twoDaysIn(elsewhere);
    appendDay(held, 0);
    Query count(held, QStringLiteral("SELECT COUNT(*) FROM {sutki}"));
    count.open();
    ASSERT_EQ(count.field(0).asInt(), 1);
    for (int i = 0; i < 150; ++i) {
        QFile note(dir.filePath(QStringLiteral("%1.txt").arg(i, 200, 10, QLatin1Char('0'))));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    }
    renameOverHeld(other);
    count.open();
    EXPECT_EQ(count.field(0).asInt(), 2);
}

// A borrower that only reads gives the file back without reading the folder's
// changes: a file replaced meanwhile is still seen before the next statement.
TEST_F(HeldTables, AFileReplacedWhileLentForReadingIsNotReadAfter)
{
    QTemporaryDir elsewhere;
    const Database other = twoDaysIn(elsewhere);
    appendDay(held, 0);
    {
        Table reading = held.open(QStringLiteral("sutki"));
        EXPECT_EQ(reading.rowCount(), 1);
        renameOverHeld(other);
    }
    EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), 2);
}

// In a stretch of OneLook the folder's queue is read at its first look-up: a file
// replaced after that may still be lent as it was, but a commit into it is Busy, never
// taken for stored; the next stretch reads the file now in place.
TEST_F(HeldTables, InOneLookAFileReplacedAfterItsFirstLookIsNeverTakenForStored)
{
    QTemporaryDir elsewhere;
    const Database other = twoDaysIn(elsewhere);
    appendDay(held, 0);
    std::optional<ErrorKind> failed;
    {
        const OneLook look(holder);
        EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), 1);
        renameOverHeld(other);
        Table sutki = held.open(QStringLiteral("sutki"));
        Transaction packet(sutki);
        appendPipeRow(sutki, 51, kDay.addDays(9), 9);
        try {
            packet.commit();
        } catch (const Error &error) {
            failed = error.kind();
        }
    }
    // Whether the holder's own thread read the queue before the second open or not.
    EXPECT_EQ(failed.value_or(ErrorKind::Busy), ErrorKind::Busy);
    EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), failed ? 2 : 3);
}

// A site's tables in top/site/base (one day), a copy of them with two days in
// top/copy/base, and top/link, a link to top/site.
class SiteUnderLinks {
  public:
    SiteUnderLinks()
    {
        for (const char *folder : {"site/base", "copy/base"}) {
            EXPECT_TRUE(QDir().mkpath(at(folder)));
            Database(at(folder)).create(QStringLiteral("sutki"), pipeRows());
        }
        appendDay(Database(at("site/base")), 0);
        appendDay(Database(at("copy/base")), 7);
        appendDay(Database(at("copy/base")), 8);
        link("site", "link");
    }

    QString at(const char *path) const { return top.filePath(QLatin1String(path)); }
    void rename(const char *from, const char *to) const
    {
        ASSERT_EQ(std::rename(QFile::encodeName(at(from)).constData(), QFile::encodeName(at(to)).constData()), 0);
    }
    void link(const char *target, const char *name) const
    {
        ASSERT_EQ(::symlink(target, QFile::encodeName(at(name)).constData()), 0);
    }
    qint64 rowsAt(const char *folder) const { return Database(at(folder)).open(QStringLiteral("sutki")).rowCount(); }
    // The database of `folder`, its files held by a holder of its own or not held.
    Database database(const char *folder, bool held) const
    {
        Options options;
        if (held)
            options.holder = std::make_shared<TableHolder>(TableHolder::Timing{60s, 20ms});
        return Database(at(folder), options);
    }

    QTemporaryDir top;
};

// Whatever makes the path of a held file's folder name another folder: after it, the
// path leads to the copy's two rows.
struct PathChange {
    const char *what;
    const char *folder; // the database's folder, under top
    std::function<void(const SiteUnderLinks &)> change;
};
const PathChange kPathChanges[] = {
    {"the folder's parent renamed away and a copy put in its place", "site/base",
     [](const SiteUnderLinks &site) {
         site.rename("site", "site.old");
         site.rename("copy", "site");
     }},
    {"a link to the folder's parent relinked, as ln -sfn does", "link/base",
     [](const SiteUnderLinks &site) {
         site.link("copy", "new-link");
         site.rename("new-link", "link");
     }},
    {"the file itself replaced", "site/base",
     [](const SiteUnderLinks &site) {
         for (const char *companion : {"-wal", "-shm"})
             QFile::remove(site.at("site/base/sutki.DB") + QLatin1String(companion));
         site.rename("copy/base/sutki.DB", "site/base/sutki.DB");
     }},
};

TEST(HeldTablesUnderAPath, AFileIsNotReadAfterItsPathNamesAnotherFolder)
{
    for (const PathChange &c : kPathChanges) {
        SCOPED_TRACE(c.what);
        const SiteUnderLinks site;
        const Database held = site.database(c.folder, true);
        Query count(held, QStringLiteral("SELECT COUNT(*) FROM {sutki}"));
        count.open();
        ASSERT_EQ(count.field(0).asInt(), 1);
        ASSERT_EQ(held.open(QStringLiteral("sutki")).rowCount(), 1);
        ASSERT_EQ(held.options().holder->heldCount(), 1);
        c.change(site);
        EXPECT_EQ(held.open(QStringLiteral("sutki")).rowCount(), 2);
        count.open();
        EXPECT_EQ(count.field(0).asInt(), 2);
    }
}

// A row appended in a transaction whose commit comes after `meanwhile`: Busy.
void expectCommitBusyAfter(const Database &database, const std::function<void()> &meanwhile)
{
    Table sutki = database.open(QStringLiteral("sutki"));
    Transaction packet(sutki);
    appendPipeRow(sutki, 51, kDay.addDays(1), 1);
    meanwhile();
    EXPECT_EQ(kindOf([&] { packet.commit(); }), ErrorKind::Busy);
}

// The rows of a commit that ends after the file went are in no table, and those of
// one that ends while another operation claims the file may go with it: the commit
// says so, held or not.
TEST(HeldTablesUnderAPath, ACommitIntoAFileThatWentOrIsClaimedMeanwhileIsBusy)
{
    for (const bool isHeld : {true, false}) {
        const std::string held = isHeld ? ", held" : ", not held";
        for (const PathChange &c : kPathChanges) {
            SCOPED_TRACE(c.what + held);
            const SiteUnderLinks site;
            expectCommitBusyAfter(site.database(c.folder, isHeld), [&] { c.change(site); });
            EXPECT_EQ(site.rowsAt(c.folder), 2) << "the copy's rows alone";
        }
        SCOPED_TRACE("claimed" + held);
        const SiteUnderLinks site;
        std::optional<detail::Claim> claim;
        expectCommitBusyAfter(site.database("site/base", isHeld),
                              [&] { claim.emplace(site.at("site/base/sutki.DB"), 1000ms); });
    }
}

// A copy of what a program stored is made only of the state its commit left: once
// another program changed the file, the copy is refused and the target left as it was.
TEST(HeldTablesUnderAPath, ACopyAsCommittedIsOfTheCommittedStateOnly)
{
    const struct {
        const char *what;
        std::function<void(const SiteUnderLinks &)> change;
        bool wrote;
        std::optional<qint64> copied; // nothing: refused
    } cases[] = {
        {"nothing done since", [](const SiteUnderLinks &) {}, true, 2},
        {"a row committed by another program",
         [](const SiteUnderLinks &site) {
             sqliteCli(site.at("site/base/sutki.DB"), QStringLiteral("INSERT INTO sutki (N_QorNit) VALUES (7)"));
         },
         true, std::nullopt},
        {"packed by another program",
         [](const SiteUnderLinks &site) { Database(site.at("site/base")).pack(QStringLiteral("sutki")); },
         true, std::nullopt},
        {"a copy put in place of its folder's parent", kPathChanges[0].change, true, std::nullopt},
        {"a row committed by another program after a commit that wrote nothing",
         [](const SiteUnderLinks &site) {
             sqliteCli(site.at("site/base/sutki.DB"), QStringLiteral("INSERT INTO sutki (N_QorNit) VALUES (7)"));
         },
         false, 2},
    };
    for (const auto &c : cases) {
        for (const bool isHeld : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (isHeld ? ", held" : ", not held"));
            const SiteUnderLinks site;
            const Database database = site.database("site/base", isHeld);
            const QTemporaryDir rez;
            const Database reserve(rez.path());
            Table sutki = database.open(QStringLiteral("sutki"));
            Transaction packet(sutki);
            if (c.wrote)
                appendPipeRow(sutki, 51, kDay.addDays(1), 1);
            packet.commit();
            c.change(site);
            if (c.copied) {
                database.copyAsCommitted(sutki, reserve, QStringLiteral("sutki"));
                EXPECT_EQ(reserve.open(QStringLiteral("sutki")).rowCount(), *c.copied);
            } else {
                EXPECT_EQ(kindOf([&] { database.copyAsCommitted(sutki, reserve, QStringLiteral("sutki")); }),
                          ErrorKind::Busy);
                EXPECT_FALSE(reserve.exists(QStringLiteral("sutki")));
            }
        }
    }
}

// A copy kept after every commit takes the rows each commit appended, changed or
// deleted; after a commit of another program, or with an older copy put in its
// place, it is made whole again.
TEST(HeldTablesUnderAPath, AKeptCopyFollowsEveryCommitAndIsMadeWholeAfterAnyOtherChange)
{
    const SiteUnderLinks site;
    const Database database = site.database("site/base", true);
    const QTemporaryDir rez;
    const Database reserve(rez.path());
    const QString copyFile = reserve.filePath(QStringLiteral("sutki"));
    const auto rowsOf = [](const Database &from) {
        Query rows(from, QStringLiteral("SELECT N_QorNit, Dat FROM {sutki} ORDER BY rowid"));
        rows.open();
        QStringList found;
        for (bool more = rows.first(); more; more = rows.next())
            found.append(rows.field(0).asString() + QLatin1Char(' ') + rows.field(1).asString());
        return found;
    };
    KeptCopy kept;
    Table sutki = database.open(QStringLiteral("sutki"));
    const auto commitAndCopy = [&](const char *what, const std::function<void()> &change) {
        SCOPED_TRACE(what);
        Transaction packet(sutki);
        change();
        packet.commit();
        database.copyAsCommitted(sutki, reserve, QStringLiteral("sutki"), &kept);
        EXPECT_EQ(rowsOf(reserve), rowsOf(database));
    };
    commitAndCopy("the first copy", [&] { appendPipeRow(sutki, 51, kDay.addDays(1), 1); });
    commitAndCopy("a row appended", [&] { appendPipeRow(sutki, 52, kDay.addDays(2), 2); });
    commitAndCopy("a row changed", [&] {
        ASSERT_TRUE(sutki.first());
        sutki.edit();
        sutki.field("N_QorNit").setInt(53);
        sutki.post();
    });
    commitAndCopy("a row deleted", [&] {
        ASSERT_TRUE(sutki.last());
        sutki.deleteRow();
    });
    sqliteCli(database.filePath(QStringLiteral("sutki")), QStringLiteral("INSERT INTO sutki (N_QorNit) VALUES (7)"));
    commitAndCopy("after another program's row", [&] { appendPipeRow(sutki, 54, kDay.addDays(3), 3); });
    const QString older = rez.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QFile::copy(copyFile, older));
    commitAndCopy("before the copy is put back", [&] { appendPipeRow(sutki, 55, kDay.addDays(4), 4); });
    ASSERT_EQ(::rename(QFile::encodeName(older).constData(), QFile::encodeName(copyFile).constData()), 0);
    commitAndCopy("after an older copy was put back", [&] { appendPipeRow(sutki, 56, kDay.addDays(5), 5); });
}

// A quiet site: between packets the holders let the table and its copy go. The next
// packet's copy still takes only its rows, unless another program touched either file
// meanwhile: then the copy is made whole. What shows a copy by rows: a mark that this
// program wrote into a row of the copy (through the copy's holder, as its own copies
// write) and that a whole copy would take away.
TEST(KeptCopies, ReserveCostQuietSiteCopiesByRowsAcrossAnIdleLetGoUnlessAnotherProgramTouchedEither)
{
    struct Files {
        QString live, copy;
    };
    std::optional<Table> otherConnection;
    const struct {
        const char *what;
        std::function<void(const Files &)> beforeLetGo, afterLetGo;
        bool byRows;
    } cases[] = {
        {"nothing else", {}, {}, true},
        {"another program's row in the table",
         {},
         [](const Files &files) { sqliteCli(files.live, QStringLiteral("INSERT INTO sutki (N_QorNit) VALUES (7)")); },
         false},
        {"another program's change of the copy",
         {},
         [](const Files &files) {
             sqliteCli(files.copy, QStringLiteral("UPDATE sutki SET Rasx = 77 WHERE rowid = 2"));
         },
         false},
        {"the table replaced by a copy of it with one more row",
         {},
         [](const Files &files) {
             const QTemporaryDir elsewhere;
             const QString copied = elsewhere.filePath(QStringLiteral("sutki.DB"));
             ASSERT_TRUE(QFile::copy(files.live, copied));
             sqliteCli(copied, QStringLiteral("INSERT INTO sutki (N_QorNit) VALUES (8)"));
             ASSERT_EQ(std::rename(QFile::encodeName(copied).constData(), QFile::encodeName(files.live).constData()),
                       0);
         },
         false},
        {"another connection open over the let-go writes after it",
         [&](const Files &files) {
             otherConnection.emplace(Database(QFileInfo(files.live).path()).open(QStringLiteral("sutki")));
         },
         [&](const Files &) {
             Transaction write(*otherConnection);
             appendPipeRow(*otherConnection, 9, kDay, 9);
             write.commit();
             otherConnection.reset();
         },
         false},
    };
    const auto rowsOf = [](const Database &from) {
        Query rows(from, QStringLiteral("SELECT N_QorNit, Dat, Rasx FROM {sutki} ORDER BY rowid"));
        rows.open();
        QStringList found;
        for (bool more = rows.first(); more; more = rows.next())
            found.append(QStringList{rows.field(0).asString(), rows.field(1).asString(), rows.field(2).asString()}.join(
                QLatin1Char(' ')));
        return found;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir liveDir, rezDir;
        Database(liveDir.path()).create(QStringLiteral("sutki"), pipeRows());
        // As the adapter holds its live tables and its reserve copies.
        const auto heldIn = [](const QTemporaryDir &dir) {
            Options options;
            options.holder = std::make_shared<TableHolder>(TableHolder::Timing{50ms, 20ms});
            return Database(dir.path(), options);
        };
        const Database live = heldIn(liveDir);
        const Database reserve = heldIn(rezDir);
        const Files files{live.filePath(QStringLiteral("sutki")), rezDir.filePath(QStringLiteral("sutki.DB"))};
        KeptCopy kept;
        const auto storeAndCopy = [&](int day) {
            Table sutki = live.open(QStringLiteral("sutki"));
            Transaction packet(sutki);
            appendPipeRow(sutki, 51, kDay.addDays(day), day);
            packet.commit();
            live.copyAsCommitted(sutki, reserve, QStringLiteral("sutki"), &kept);
        };
        storeAndCopy(1);
        storeAndCopy(2);
        {
            Table copy = reserve.open(QStringLiteral("sutki"));
            Transaction mark(copy);
            copy.edit();
            copy.field("Rasx").setDouble(999);
            copy.post();
            mark.commit();
        }
        if (c.beforeLetGo)
            c.beforeLetGo(files);
        QElapsedTimer waited;
        waited.start();
        while ((live.options().holder->heldCount() > 0 || reserve.options().holder->heldCount() > 0) &&
               waited.elapsed() < 10000)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(live.options().holder->heldCount() + reserve.options().holder->heldCount(), 0);
        if (c.afterLetGo)
            c.afterLetGo(files);
        storeAndCopy(3);

        QStringList expected = rowsOf(Database(liveDir.path()));
        ASSERT_GE(expected.size(), 3);
        if (c.byRows)
            expected[0] = expected[0].section(QLatin1Char(' '), 0, -2) + QStringLiteral(" 999");
        EXPECT_EQ(rowsOf(Database(rezDir.path())).join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString());
    }
}

// A file in another program's rollback journal, moved away under a statement that
// writes: SQLite refuses the write as read-only; the table is away, not broken.
TEST(HeldTablesUnderAPath, AWriteToAFileMovedAwayUnderItIsBusy)
{
    const SiteUnderLinks site;
    sqliteCli(site.at("site/base/sutki.DB"), QStringLiteral("PRAGMA journal_mode = DELETE"));
    Table sutki = Database(site.at("site/base")).open(QStringLiteral("sutki"));
    site.rename("site", "site.old");
    const ErrorKind kind = kindOf([&] { appendPipeRow(sutki, 51, kDay.addDays(1), 1); });
    EXPECT_EQ(kind, ErrorKind::Busy);
}

// A query run again on a held file takes the statement it ran before: the statement
// must read the rows there now and hold no read lock while it waits.
TEST_F(HeldTables, AQueryRunAgainReadsTheRowsOfNowAndHoldsNoLockBetweenRuns)
{
    appendDay(held, 0);
    const auto rasx = [this] {
        Query query(held, QStringLiteral("SELECT Rasx FROM {sutki} WHERE N_QorNit = ? ORDER BY Dat"), {51});
        query.open();
        QList<int> values;
        for (bool more = query.first(); more; more = query.next())
            values.append(query.field(0).asInt());
        return values;
    };
    EXPECT_EQ(rasx(), QList<int>({0}));
    sqliteCli(file(), QStringLiteral("INSERT INTO sutki (N_QorNit, Dat, Rasx) VALUES (51, '2024-03-02 10:00:00', 5)"));
    EXPECT_EQ(rasx(), QList<int>({0, 5}));
    EXPECT_EQ(holder->heldCount(), 1);
    EXPECT_EQ(sqliteCli(file(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")), QStringLiteral("0|0|0"))
        << "no reader of the held file keeps the log from being emptied";
}

// A query over a held file reads its rows as the caller walks them: one state of the
// table from the first row to the last, and the file idle again once it is walked.
TEST_F(HeldTables, AWalkReadsOneStateOfTheTableAndLetsTheFileGoAtItsEnd)
{
    for (int day = 0; day < 3; ++day)
        appendDay(held, day);
    Query walk(held, QStringLiteral("SELECT Rasx FROM {sutki} ORDER BY rowid"));
    const auto walked = [&walk](bool more) {
        QList<int> values;
        for (; more; more = walk.next())
            values.append(walk.field(0).asInt());
        return values;
    };
    walk.open();
    ASSERT_FALSE(walk.eof());
    sqliteCli(file(), QStringLiteral("INSERT INTO sutki (N_QorNit, Dat, Rasx) VALUES (51, '2024-03-09 10:00:00', 9)"));
    EXPECT_EQ(walked(true), QList<int>({0, 1, 2})) << "the state the walk began in";
    EXPECT_EQ(walk.rowCount(), 3);
    EXPECT_EQ(walked(walk.first()), QList<int>({0, 1, 2, 9})) << "a walk again reads the table again";
    ASSERT_TRUE(walk.last());
    EXPECT_EQ(walk.field(0).asInt(), 9);
    QElapsedTimer clock;
    clock.start();
    plain.remove(QStringLiteral("sutki"));
    EXPECT_LT(clock.elapsed(), 1000) << "no walk keeps the file";
}

TEST_F(HeldTables, AnOperationOfThisProgramThatNeedsTheFileAloneTakesItAtOnce)
{
    QTemporaryDir reserve;
    const Database copies(reserve.path());
    plain.copy(QStringLiteral("sutki"), copies, QStringLiteral("sutki"));
    const struct {
        const char *operation;
        std::function<void()> run;
    } operations[] = {
        {"pack", [&] { held.pack(QStringLiteral("sutki")); }},
        {"addFields",
         [&] {
             held.addFields(QStringLiteral("sutki"), {{QStringLiteral("Av"), FieldType::Alpha, 1}});
         }},
        {"copy over it", [&] { copies.copy(QStringLiteral("sutki"), plain, QStringLiteral("sutki")); }},
        {"remove", [&] { plain.remove(QStringLiteral("sutki")); }},
    };
    for (const auto &operation : operations) {
        SCOPED_TRACE(operation.operation);
        if (!plain.exists(QStringLiteral("sutki")))
            plain.create(QStringLiteral("sutki"), pipeRows());
        appendDay(held, 0);
        ASSERT_EQ(holder->heldCount(), 1);
        QElapsedTimer clock;
        clock.start();
        EXPECT_NO_THROW(operation.run());
        EXPECT_LT(clock.elapsed(), 1000) << "it waited for a holder of its own program";
        EXPECT_EQ(holder->heldCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(file("-claim"))) << "the claim ends with the operation";
    }
}

// The second program of these tests (tablechild) runs an operation that needs the
// table alone, while this one holds the file and is busy elsewhere.
class ClaimsOfOtherPrograms : public HeldTables {
  protected:
    qint64 runChild(const QStringList &arguments)
    {
        QProcess child;
        child.start(QStringLiteral(TABLE_CHILD), arguments);
        EXPECT_TRUE(child.waitForStarted(5000));
        EXPECT_TRUE(child.waitForFinished(30000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        return output.trimmed().toLongLong();
    }
};

TEST_F(ClaimsOfOtherPrograms, TakeAHeldFileWithoutWaitingForTheIdleTime)
{
    QTemporaryDir reserve;
    plain.copy(QStringLiteral("sutki"), Database(reserve.path()), QStringLiteral("sutki"));
    for (const QString &operation : {QStringLiteral("pack"), QStringLiteral("copy"), QStringLiteral("remove")}) {
        SCOPED_TRACE(operation.toStdString());
        appendDay(held, 1);
        ASSERT_EQ(holder->heldCount(), 1);
        QStringList arguments{operation, dir.path(), QStringLiteral("sutki")};
        if (operation == QLatin1String("copy"))
            arguments.append(reserve.path());
        // The holder keeps files for a minute: only the claim lets this one go.
        EXPECT_LT(runChild(arguments), 3000);
        // Pack and copy work beside an idle connection; only remove waits for the holder to let go.
        if (operation == QLatin1String("remove")) {
            EXPECT_EQ(holder->heldCount(), 0);
        }
    }
    EXPECT_FALSE(plain.exists(QStringLiteral("sutki")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "no log, no claim left behind";
}

TEST_F(ClaimsOfOtherPrograms, AClaimLeftByAProgramThatDiedClaimsNothing)
{
    QFile mark(file("-claim"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    appendDay(held, 1);
    appendDay(held, 2);
    EXPECT_EQ(holder->heldCount(), 1);
    EXPECT_FALSE(detail::isClaimed(file()));
    const detail::Claim claim(file(), 1000ms);
    EXPECT_TRUE(detail::isClaimed(file()));
    EXPECT_EQ(holder->heldCount(), 0);
}

} // namespace
} // namespace qm::tables

// Packing a live table after rows were deleted, and restoring a table from the
// reserve folder by the kind letter of its view, with what the operator is told.
#include "adapter/declarations/livetables.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "testsupport/errorkind.h"
#include "viewer/core/tablecare.h"
#include "viewer/core/tabletexts.h"
#include "viewer/core/tests/tablesupport.h"

#include <QFile>
#include <QFileInfo>

namespace qm::viewer::test {
namespace {

const QString kRestored = QString::fromUtf16(text::kRestoredFromReserve);
const QString kNotRestored = QString::fromUtf16(text::kNotRestoredFromReserve);

constexpr auto kindOf = qm::test::errorKindOf<tables::Error>;

using ViewerPackTable = ViewerTablesTest;

// PackTable must both keep the surviving rows in their order and give back the space of the
// deleted ones. The 61 days are March and April: 24 * 61 = 1464 rows, of which the delete takes
// March's 744 and leaves 720.
TEST_F(ViewerPackTable, TheRowsLeftStayAndTheFileShrinks)
{
    storeHours(QDateTime(QDate(2025, 3, 1), QTime(0, 0)), 24 * 61);
    const TableRef hour1{databases().varpel, QStringLiteral("hour1")};
    // The monthly archiving deletes a month.
    tables::Query(hour1.database, QStringLiteral("DELETE FROM {hour1} WHERE Dat < ?"),
                  {QDateTime(QDate(2025, 4, 1), QTime(0, 0))})
        .exec();
    // Measured after the delete and before the pack, so a smaller file below is the work of
    // PackTable alone, not of the DELETE.
    const qint64 before = QFileInfo(hour1.database.filePath(hour1.name)).size();

    PackTable(hour1);
    // 720 of 1464 rows are left, about 49 percent; the bound of two thirds leaves room for what
    // the file holds besides rows.
    EXPECT_LT(QFileInfo(hour1.database.filePath(hour1.name)).size(), before * 2 / 3);
    tables::Query rows(hour1.database, QStringLiteral("SELECT Rasx FROM {hour1} ORDER BY rowid"));
    rows.open();
    ASSERT_EQ(rows.rowCount(), 24 * 30);
    // The decoder stores thousands of cubic metres.
    EXPECT_DOUBLE_EQ(column(rows, "Rasx").front().toDouble(), (24 * 31 + 1) / 1000.0);
    // Hour n was stored with volume n: the first row left is hour 745, read as 0.745, and the last
    // is hour 1464, read as 1.464.
    EXPECT_DOUBLE_EQ(column(rows, "Rasx").back().toDouble(), 24 * 61 / 1000.0);
}

TEST_F(ViewerPackTable, ATableAnotherProgramWritesIsBusyAndStaysIntact)
{
    storeDays(QDate(2025, 3, 1), 10);
    const TableRef sutki{databases().varpel, QStringLiteral("sutki")};
    {
        const WriterElsewhere writer(sutki.database.filePath(sutki.name));
        EXPECT_EQ(kindOf([&] { PackTable(sutki); }), tables::ErrorKind::Busy);
    }
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 10);
}

class ViewerRestore : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(databases().reserve.folder()));
    }

    // The reserve copy of a live table, as the adapter keeps it; the daily table
    // holds the days the daily decoder stored.
    void keepReserveCopy(const QString &table)
    {
        if (table == QLatin1String("sutki"))
            storeDays(QDate(2025, 3, 1), 5);
        else
            adapter::LiveTables(base(), kPassword).Creat(table);
        base().copy(table, databases().reserve, table);
    }

    // Overwrites the file with 4096 bytes that are no table. Opening for writing creates a missing
    // file, so the tests also use this to plant files set aside earlier.
    void damage(const QString &file) const
    {
        QFile damaged(QDir(base().folder()).filePath(file));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'Z'));
    }

    // The names sort with case, capitals first: sutki.DB comes before sutki.bak, and the expected
    // lists below are written in that order.
    QStringList baseFiles() const { return QDir(base().folder()).entryList(QDir::Files, QDir::Name); }

    RestoreOutcome restore(char kind, const QString &table = {})
    {
        return RestoreTableFromReserve(kind, table, databases().reserve, databases().varpel, feedback);
    }

    FeedbackSpy feedback;
};

TEST_F(ViewerRestore, EachKindRestoresItsTableFromTheReserveFolder)
{
    // Kinds s, y, i, c, f and m name their table by themselves and get an empty table name; d and
    // a restore the table that is passed.
    const struct {
        char kind;
        const char *table; // the view's table, for the archive kinds
        const char *restored;
    } cases[] = {
        {'s', "", "stat"},  {'y', "", "stat"},  {'i', "", "ident"},      {'c', "", "mgnov"},
        {'f', "", "mgnov"}, {'m', "", "mgnov"}, {'d', "sutki", "sutki"}, {'a', "avar", "avar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        feedback.messages.clear();
        const QString restored = QLatin1String(c.restored);
        keepReserveCopy(restored);
        // Counted in the copy before the live table is removed, so the last check of the pass
        // compares the restored table with its source.
        const qint64 rows = databases().reserve.open(restored).rowCount();
        base().remove(restored);

        EXPECT_EQ(restore(c.kind, QLatin1String(c.table)), RestoreOutcome::Restored);
        EXPECT_EQ(feedback.messages, QStringList{kRestored});
        EXPECT_EQ(databases().varpel.open(restored).rowCount(), rows);
    }
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 5);
}

TEST_F(ViewerRestore, AKindWithoutATableDoesNothing)
{
    // A copy exists and the live table is gone, so a restore could go ahead: the kind letter is
    // what stops it, without a message.
    keepReserveCopy(QStringLiteral("sutki"));
    base().remove(QStringLiteral("sutki"));
    for (const char kind : {'k', 'p', 'b', 'x'}) {
        EXPECT_EQ(restore(kind, QStringLiteral("sutki")), RestoreOutcome::NotForThisKind) << kind;
        EXPECT_TRUE(feedback.messages.isEmpty()) << kind;
    }
    EXPECT_FALSE(base().exists(QStringLiteral("sutki")));
}

TEST_F(ViewerRestore, ADamagedTableIsSetAsideUnderAFreeName)
{
    const struct {
        const char *what;
        char kind;
        const char *table;
        bool reserveCopy;
        QStringList earlier; // files set aside before
        QStringList after;   // the base folder afterwards
        RestoreOutcome outcome;
    } cases[] = {
        {"no reserve copy", 'd', "sutki", false, {}, {"ident.DB", "sutki.bak"}, RestoreOutcome::NotRestored},
        {"no reserve copy, an earlier file set aside",
         'd',
         "sutki",
         false,
         {"sutki.bak"},
         {"ident.DB", "sutki.bak", "sutki.bak1"},
         RestoreOutcome::NotRestored},
        {"stat keeps its own name",
         's',
         "",
         false,
         {"stat.BAK"},
         {"ident.DB", "stat.BAK", "stat.BAK1"},
         RestoreOutcome::NotRestored},
        {"with a reserve copy",
         'd',
         "sutki",
         true,
         {"sutki.bak"},
         {"ident.DB", "sutki.DB", "sutki.bak", "sutki.bak1"},
         RestoreOutcome::Restored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        feedback.messages.clear();
        // The cases share one fixture, so the reserve folder is emptied and the base folder
        // cleared down to ident.DB, which therefore heads every expected list.
        QDir(databases().reserve.folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(databases().reserve.folder()));
        for (const QString &file : baseFiles())
            if (file != QLatin1String("ident.DB"))
                QFile::remove(QDir(base().folder()).filePath(file));
        const QString table = QLatin1String(*c.table ? c.table : "stat");
        // The copy comes before the damage: keepReserveCopy stores into the live table and copies
        // it, which it could not do from a file of Z bytes.
        if (c.reserveCopy)
            keepReserveCopy(table);
        // With sutki.bak already there, the damaged file has to take the next free name,
        // sutki.bak1; the earlier file stays.
        for (const QString &file : c.earlier)
            damage(file);
        damage(table + QStringLiteral(".DB"));

        EXPECT_EQ(restore(c.kind, QLatin1String(c.table)), c.outcome);
        EXPECT_EQ(baseFiles(), c.after);
        EXPECT_EQ(feedback.messages, QStringList{c.outcome == RestoreOutcome::Restored ? kRestored : kNotRestored});
    }
}

TEST_F(ViewerRestore, ATableThatIsHeldOrOpensIsLeftAlone)
{
    keepReserveCopy(QStringLiteral("sutki"));
    // Days 1 to 5 of March are in the copy, days 1 to 7 in the live table, so a count of 7 proves
    // that the copy did not replace it.
    storeDays(QDate(2025, 3, 6), 2);
    {
        const WriterElsewhere writer(base().filePath(QStringLiteral("sutki")));
        EXPECT_EQ(restore('d', QStringLiteral("sutki")), RestoreOutcome::NotRestored) << "busy";
    }
    EXPECT_EQ(restore('d', QStringLiteral("sutki")), RestoreOutcome::NotRestored) << "it opens";
    EXPECT_EQ(feedback.messages, (QStringList{kNotRestored, kNotRestored}));
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 7) << "the live rows, not the copy's five";
    EXPECT_EQ(baseFiles(), (QStringList{"ident.DB", "sutki.DB"}));
}

// The adapter makes a missing table as soon as a packet needs it: a table that
// appeared after the view found none is kept, whether it is there when the restore
// starts or appears while the copy is made.
TEST_F(ViewerRestore, ATableMadeMeanwhileIsNotOverwritten)
{
    keepReserveCopy(QStringLiteral("sutki"));
    base().remove(QStringLiteral("sutki"));
    // Storing a day makes sutki anew with one row against the copy's five, so the count at the end
    // tells which of them was kept.
    storeDays(QDate(2025, 4, 1), 1);

    EXPECT_EQ(restore('d', QStringLiteral("sutki")), RestoreOutcome::NotRestored);
    EXPECT_EQ(feedback.messages, QStringList{kNotRestored});
    // Called directly, for a table that appears after the restore has looked: copyIfMissing has to
    // answer false and leave the one row.
    EXPECT_FALSE(
        databases().reserve.copyIfMissing(QStringLiteral("sutki"), databases().varpel, QStringLiteral("sutki")));
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 1);
    EXPECT_EQ(baseFiles(), (QStringList{"ident.DB", "sutki.DB"}));
}

} // namespace
} // namespace qm::viewer::test

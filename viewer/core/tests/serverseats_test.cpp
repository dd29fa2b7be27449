// The viewer with the live tables on a table server: the work tables of seats whose
// home folders share a last name, a seat's role that only reads the live tables, and
// the monthly archiving of live rows on the server into archives of files, read back
// as month copies.
#include "platform/tables/error.h"
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#include "testsupport/errorkind.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/montharchiving.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/tests/tablesupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace qm::viewer::test {
namespace {

using tables::test::TestServer;

const QTime kContractHour(9, 0);

QDateTime day(int month, int dayOfMonth)
{
    return QDateTime(QDate(2005, month, dayOfMonth), kContractHour);
}

class ViewerOnServer : public ViewerTablesTest {
  protected:
    void TearDown() override
    {
        qputenv("QUELMAR_HOME", QFile::encodeName(homePath()));
        ViewerTablesTest::TearDown();
    }

    // The databases of a viewer on another seat: its own home folder "<seats>/<seat>/operator"
    // and Tarvenix.ini, the same base folder and table server (logged in as `role`,
    // the fixture's role when empty).
    Databases seat(const QString &name, const QString &role = {})
    {
        const QString home = QDir(seats_.path()).filePath(name + QStringLiteral("/operator"));
        EXPECT_TRUE(QDir().mkpath(home));
        QByteArray server = tableServerKeys();
        if (!role.isEmpty())
            server = "TableServer=" + TestServer::shared().connection(role).toUtf8() + "\n";
        QFile ini(QDir(home).filePath(QStringLiteral("Tarvenix.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Files]\r\nBase_Path=" + QFile::encodeName(base().folder()) + "\r\n" + server.replace("\n", "\r\n"));
        ini.close();
        qputenv("QUELMAR_HOME", QFile::encodeName(home));
        return databasesOf(home);
    }

    static qint64 rowsIn(const tables::Database &database, const QString &table)
    {
        tables::Query rows(database, QStringLiteral("SELECT * FROM {%1}").arg(table));
        rows.open();
        return rows.rowCount();
    }

    static const inline tables::FieldList kScratch = {{QStringLiteral("Seat"), tables::FieldType::Alpha, 8}};

    static void putScratchRow(const tables::Database &work, const QString &seat)
    {
        tables::Table rows = work.open(QStringLiteral("Sgraf"));
        rows.append();
        rows.field(u"Seat").setString(seat);
        rows.post();
    }

  private:
    QTemporaryDir seats_;
};

TEST_F(ViewerOnServer, SeatsWhoseHomeFoldersShareALastNameKeepTheirWorkTablesApart)
{
    storeDays(QDate(2005, 3, 1), 2);
    const Databases first = seat(QStringLiteral("first"));
    const Databases second = seat(QStringLiteral("second"));
    ASSERT_TRUE(first.work.onServer());
    EXPECT_NE(first.work.filePath(QStringLiteral("Sgraf")), second.work.filePath(QStringLiteral("Sgraf")));
    EXPECT_EQ(rowsIn(first.varpel, QStringLiteral("sutki")), 2);
    EXPECT_EQ(rowsIn(second.varpel, QStringLiteral("sutki")), 2) << "one live table for every seat";

    first.work.create(QStringLiteral("Sgraf"), kScratch);
    putScratchRow(first.work, QStringLiteral("first"));
    second.work.create(QStringLiteral("Sgraf"), kScratch);
    EXPECT_EQ(rowsIn(first.work, QStringLiteral("Sgraf")), 1);
    EXPECT_EQ(rowsIn(second.work, QStringLiteral("Sgraf")), 0);
    EXPECT_EQ(seat(QStringLiteral("first")).work.filePath(QStringLiteral("Sgraf")),
              first.work.filePath(QStringLiteral("Sgraf")))
        << "a seat finds its work tables again";

    // The month copies and the texts that come with the programs stay files.
    EXPECT_FALSE(first.arcTemp.onServer());
    EXPECT_FALSE(first.types.onServer());
}

TEST_F(ViewerOnServer, ASeatsRoleMakesItsOwnWorkTablesAndOnlyReadsTheLiveOnes)
{
    storeDays(QDate(2005, 3, 1), 2);
    // Rights as a site gives a workstation: its own schemas, the live tables to read.
    TestServer::shared().createRole(QStringLiteral("seat LOGIN PASSWORD '%1'").arg(kPassword));
    TestServer::shared().admin(
        QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %I TO seat', current_database()); END $$;"
                       "GRANT USAGE ON SCHEMA %1, table_types TO seat;"
                       "GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO seat;")
            .arg(tables::detail::schemaOfFolder(base().folder())));
    const Databases workstation = seat(QStringLiteral("workstation"), QStringLiteral("seat"));

    workstation.work.create(QStringLiteral("Sgraf"), kScratch);
    putScratchRow(workstation.work, QStringLiteral("seat"));
    EXPECT_EQ(rowsIn(workstation.work, QStringLiteral("Sgraf")), 1);
    EXPECT_EQ(rowsIn(workstation.varpel, QStringLiteral("sutki")), 2);
    EXPECT_EQ(qm::test::errorKindOf<tables::Error>([&] {
                  tables::Table sutki = workstation.varpel.open(QStringLiteral("sutki"));
                  sutki.append();
                  sutki.field(u"N_QorNit").setInt(kPipe);
                  sutki.post();
              }),
              tables::ErrorKind::Failed);
    EXPECT_EQ(rowsIn(base(), QStringLiteral("sutki")), 2);
}

TEST_F(ViewerOnServer, ArchivingMovesTheMonthIntoFilesOnceAndTheMonthCopyShowsIt)
{
    ViewerBusy busy;
    FeedbackSpy feedback;
    const auto archiveMarch = [&] {
        MonthArchiving pass(databases().varpel, monthArchives(), homePath(), UiLanguage::English, busy, feedback);
        EXPECT_EQ(pass.Archiv(QDate(2005, 3, 1), kContractHour), MonthArchiving::Outcome::Done);
        EXPECT_TRUE(pass.failures().empty()) << feedback.messages.join(u'\n').toStdString();
    };
    const auto liveDays = [&] {
        tables::Query rows(base(), QStringLiteral("SELECT Dat FROM {sutki} ORDER BY Dat"));
        rows.open();
        return column(rows, "Dat");
    };
    storeDays(QDate(2005, 3, 30), 2);
    archiveMarch();
    EXPECT_EQ(liveDays(), QList<QVariant>{});
    // Stored again after the pass: a day equal to one archived, a new one, and April 1
    // at the contract hour, which is no longer March's.
    storeDaily(1, "Sytki",
               {{.start = day(3, 31), .volume = 2}, {.start = day(3, 20), .volume = 20}, {.start = day(4, 1), .volume = 3}});
    ASSERT_EQ(liveDays().size(), 3);
    archiveMarch();
    EXPECT_EQ(liveDays(), QList<QVariant>{day(4, 1)});

    MonthArchiveSearch archives(monthArchives(), databases().arcTemp, UiLanguage::English, busy, feedback);
    TableSearch search(databases().varpel, archives);
    tables::Query march = search.liveOrMonth(QStringLiteral("sutki"), FilterPipeDateTime(kPipe, day(3, 1), day(4, 1)),
                                             QDate(2005, 3, 1), SearchOrder::ByDat);
    EXPECT_EQ(column(march, "Dat"), (QList<QVariant>{day(3, 20), day(3, 30), day(3, 31)})) << "nothing doubled";
    EXPECT_EQ(column(march, "Rasx"), (QList<QVariant>{0.02, 0.001, 0.002})) << "the volumes in thousands";
    EXPECT_TRUE(QFileInfo::exists(QDir(databases().arcTemp.folder()).filePath(QStringLiteral("sutki.DB"))));
}

} // namespace
} // namespace qm::viewer::test

// The monthly archiving on a base folder whose live tables span month bounds: the
// daily, hourly, alarm and intervention rows and those of a computer that calls in
// stored by the adapter's decoders, the chromatograph and alarm summary tables in
// their live layouts; the real archiver, the archives read back, the live files
// checked with sqlite3.
#include "adapter/declarations/schemas.h"
#include "platform/archive/archive.h"
#include "platform/archive/tests/archivesupport.h"
#include "platform/tables/tests/testutil.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/montharchiving.h"
#include "viewer/core/tabletexts.h"
#include "viewer/core/tests/tablesupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <utility>

namespace qm::viewer::test {
namespace {

const QDate kMarch2005(2005, 3, 1);
const QTime kContractHour(9, 0);

QString inMonth(QDate month)
{
    const MonthBounds bounds = monthBounds(month, kContractHour);
    return QStringLiteral(" WHERE Dat >= '%1' AND Dat < '%2'")
        .arg(bounds.start.toString(u"yyyy-MM-dd HH:mm:ss.zzz"), bounds.end.toString(u"yyyy-MM-dd HH:mm:ss.zzz"));
}

class ViewerArchiving : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        receiveEvents();
        receiveCallingIn();
        archives = monthArchives();
    }

    void TearDown() override
    {
        qputenv("QUELMAR_PROGRAMS_DIR", builtPrograms_);
        ViewerTablesTest::TearDown();
    }

    MonthArchiving::Outcome archive(QDate month = kMarch2005)
    {
        MonthArchiving pass(databases().varpel, archives, homePath(), UiLanguage::English, busy, feedback,
                            {[this](const QString &caption) {
                                 captions.append(caption);
                                 busyMeanwhile = busyMeanwhile && busy.isBusy();
                             },
                             {}});
        const MonthArchiving::Outcome outcome = pass.Archiv(month, kContractHour);
        failures = pass.failures();
        return outcome;
    }

    // The rows at each of `moments`: an alarm and an intervention of the local pipe,
    // a day and an hour of runs 1 and 2 of the computer that calls in.
    void storeEventsAndCallingIn(const QList<QDateTime> &moments)
    {
        int value = 0;
        for (const QDateTime &moment : moments) {
            ++value;
            storeAlarm(1, moment, value);
            storeIntervention(1, moment);
            for (int run : {1, 2}) {
                storeNetworkDay(run, moment, float(100 * run + value));
                storeNetworkHours(run, {{.start = moment, .volume = float(10 * run + value)}});
            }
        }
    }

    // A table that no decoder here fills, in the adapter's layout, with a row at each
    // of `moments`.
    void makeTable(const char *name, const QList<QDateTime> &moments) const
    {
        base().create(QLatin1String(name), adapter::schemaForName(QLatin1String(name))->fieldList(), kPassword);
        tables::Table table = base().open(QLatin1String(name));
        int value = 0;
        for (const QDateTime &moment : moments) {
            table.append();
            table.field(u"N_QorNit").setInt(kPipe);
            table.field(u"Dat").setDateTime(moment);
            table.field(table.fieldCount() - 1).setInt(++value);
            table.post();
        }
    }

    QString live(const QString &table) const { return base().filePath(table); }
    QString rows(const QString &file, const QString &table, const QString &where = {}) const
    {
        return tables::test::sqliteCli(file, QStringLiteral("SELECT * FROM %1%2 ORDER BY Dat, rowid").arg(table, where));
    }
    QString count(const QString &file, const QString &table, const QString &where = {}) const
    {
        return tables::test::sqliteCli(file, QStringLiteral("SELECT count(*) FROM %1%2").arg(table, where));
    }

    QString archivePath(const QString &table, QDate month) const
    {
        return QDir(archiveFolder()).filePath(MonthArchiveSearch::archiveName(table, month));
    }

    // The month table that an archive holds, extracted by the archive layer.
    QString extracted(const QString &table, QDate month)
    {
        archive::extractEntry(archivePath(table, month), kPassword, table + QStringLiteral(".db"), scratch.path(),
                              archive::Overwrite::Yes);
        return QDir(scratch.path()).filePath(table + QStringLiteral(".db"));
    }

    QStringList archiveFiles() const { return QDir(archiveFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A programs folder of the test's own, with a stand-in for the archiver.
    void useArchiver(const QByteArray &script) const { useArchiverStandIn(homePath(), script); }
    QByteArray realArchiver() const { return builtPrograms_ + "/winrar"; }

    MonthArchives archives;
    ViewerBusy busy;
    FeedbackSpy feedback;
    QStringList captions;
    bool busyMeanwhile = true;
    std::vector<ArchivingFailure> failures;
    QTemporaryDir scratch;

  private:
    const QByteArray builtPrograms_ = qgetenv("QUELMAR_PROGRAMS_DIR");
};

TEST_F(ViewerArchiving, TheLatestMonthAndTheMonthBounds)
{
    EXPECT_EQ(LatestArchiveMonth(QDate(2024, 5, 17)), QDate(2024, 3, 1));
    EXPECT_EQ(LatestArchiveMonth(QDate(2024, 2, 29)), QDate(2023, 12, 1));
    const MonthBounds bounds = monthBounds(QDate(2024, 12, 15), QTime(10, 0));
    EXPECT_EQ(bounds.start, QDateTime(QDate(2024, 12, 1), QTime(10, 0)));
    EXPECT_EQ(bounds.end, QDateTime(QDate(2025, 1, 1), QTime(10, 0)));
    ASSERT_EQ(archivedTables().size(), 16u);
    EXPECT_STREQ(archivedTables()[5].name, "rou45");
    EXPECT_EQ(archivingCaption(archivedTables()[2], UiLanguage::Ukrainian), QStringLiteral(" ДОБОВI "));
    EXPECT_EQ(archivingCaption(archivedTables()[2], UiLanguage::English), QStringLiteral(" СУТОЧНЫЕ "));
}

TEST_F(ViewerArchiving, MarchArchivesSixteenMonthsAndEveryRowIsKept)
{
    // Daily rows from 28 November 2003 and from 29 March 2005 on, hourly rows across
    // the contract hour of 1 March 2005; events and the calling-in computer's days
    // and hours on both sides of the bounds of the sixteen months.
    storeDays(QDate(2003, 11, 28), 6);
    storeDays(QDate(2005, 3, 29), 5);
    storeHours(QDateTime(QDate(2005, 2, 28), QTime(20, 0)), 26);
    const QList<QDateTime> moments = {
        QDateTime(QDate(2003, 11, 30), QTime(12, 0)), QDateTime(QDate(2003, 12, 1), QTime(9, 0)),
        QDateTime(QDate(2005, 3, 31), QTime(23, 0)), QDateTime(QDate(2005, 4, 1), QTime(9, 0))};
    storeEventsAndCallingIn(moments);
    for (const char *table :
         {"diag23", "audi23", "calibr23", "mgnv23", "houp23", "days23", "sutavar", "sutavar36", "sutavar38"})
        makeTable(table, moments);
    // Every field of every row stored by the decoders, month by month, before the pass.
    const QStringList decoded = {"sutki", "sut38", "hour1", "rour", "avar", "vmesh"};
    const QDate months[] = {QDate(2003, 12, 1), QDate(2005, 2, 1), kMarch2005};
    std::map<std::pair<QString, QDate>, QString> before;
    for (const QString &table : decoded)
        for (const QDate month : months)
            before[{table, month}] = rows(live(table), table, inMonth(month));
    const QString sutkiNovember =
        rows(live(QStringLiteral("sutki")), QStringLiteral("sutki"), inMonth(QDate(2003, 11, 1)));

    ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    EXPECT_TRUE(failures.empty());
    // Told month by month, each month's tables in the order of the pass, a no-break
    // space between a table and its rows.
    const QString chromatographAndSummaries =
        QStringLiteral("diag23\u00a01, audi23\u00a01, calibr23\u00a01, mgnv23\u00a01, houp23\u00a01, days23\u00a01, "
                       "sutavar\u00a01, sutavar36\u00a01, sutavar38\u00a01");
    EXPECT_EQ(feedback.messages,
              QStringList{
                  QStringLiteral(
                      "Archived up to march 2005 inclusive, rows:\n"
                      "12.2003: avar\u00a01, vmesh\u00a01, sutki\u00a03, sut38\u00a02, rour\u00a02, %1\n"
                      "02.2005: hour1\u00a013\n"
                      "03.2005: avar\u00a01, vmesh\u00a01, sutki\u00a03, sut38\u00a02, rour\u00a02, hour1\u00a013, %1")
                      .arg(chromatographAndSummaries)});
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(busy.isBusy());
    EXPECT_EQ(captions.size(), 16 * 15) << "sixteen months of fifteen tables (rou45 is missing)";

    // Only archives of the sixteen months, none of a month without rows, nothing else.
    for (const QString &file : archiveFiles())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]+_(1203|0205|0305)\\.rar$")).match(file).hasMatch())
            << file.toStdString();
    EXPECT_EQ(archiveFiles().size(), 15 * 2) << archiveFiles().join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(archivePath(QStringLiteral("sutki"), QDate(2003, 11, 1))));
    EXPECT_FALSE(QFile::exists(archivePath(QStringLiteral("sutki"), QDate(2005, 4, 1))));
    EXPECT_FALSE(QFile::exists(archivePath(QStringLiteral("rou45"), kMarch2005)));
    EXPECT_EQ(QDir(homePath()).entryList({QStringLiteral("Archiving*")}, QDir::Dirs), QStringList())
        << "the private folders are gone";

    // Every field of every row (the calling-in runs too) is in the archive, and the
    // live tables keep exactly the other months.
    for (const auto &[key, monthRows] : before) {
        const auto &[table, month] = key;
        if (monthRows.isEmpty())
            EXPECT_FALSE(QFile::exists(archivePath(table, month))) << table.toStdString();
        else
            EXPECT_EQ(rows(extracted(table, month), table), monthRows) << table.toStdString();
        EXPECT_EQ(count(live(table), table, inMonth(month)), "0") << table.toStdString();
    }
    const QString sutki = QStringLiteral("sutki");
    const QString sut38 = QStringLiteral("sut38");
    EXPECT_EQ(tables::test::sqliteCli(extracted(sut38, kMarch2005),
                                      QStringLiteral("SELECT Nitka, Rasx FROM sut38 ORDER BY Nitka")),
              "1|103.0\n2|203.0")
        << "the calling-in runs in Nitka";
    EXPECT_EQ(count(extracted(sutki, kMarch2005), sutki), "3");
    EXPECT_EQ(count(extracted(sutki, QDate(2003, 12, 1)), sutki), "3");
    EXPECT_EQ(count(live(sutki), sutki), "5");
    EXPECT_EQ(rows(live(sutki), sutki, inMonth(QDate(2003, 11, 1))), sutkiNovember);
    EXPECT_EQ(count(live(sutki), sutki, inMonth(QDate(2005, 4, 1))), "2");
    for (const QString &table : {sutki, sut38}) {
        const QString fields = QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table);
        EXPECT_EQ(tables::test::sqliteCli(extracted(table, QDate(2003, 12, 1)), fields),
                  tables::test::sqliteCli(live(table), fields))
            << table.toStdString();
    }

    // The contract hour of the first day: 08:00 is February's, 09:00 March's.
    const QString hour1 = QStringLiteral("hour1");
    EXPECT_TRUE((before[{hour1, QDate(2005, 2, 1)}].contains(QStringLiteral("2005-03-01 08:00:00"))));
    EXPECT_EQ(tables::test::sqliteCli(extracted(hour1, kMarch2005), QStringLiteral("SELECT min(Dat) FROM hour1")),
              "2005-03-01 09:00:00.000");
    EXPECT_EQ(count(live(hour1), hour1), "0");

    // A row a moment, two for the calling-in runs; the December one archived.
    const std::pair<const char *, int> rowsAtAMoment[] = {
        {"avar", 1}, {"vmesh", 1}, {"sut38", 2}, {"rour", 2}, {"sutavar38", 1}};
    for (const auto &[table, perMoment] : rowsAtAMoment) {
        const QString name = QLatin1String(table);
        EXPECT_EQ(count(extracted(name, QDate(2003, 12, 1)), name), QString::number(perMoment)) << table;
        EXPECT_EQ(count(live(name), name), QString::number(2 * perMoment)) << table;
    }

    // The views read the month back.
    MonthArchiveSearch search(archives, databases().arcTemp, UiLanguage::Russian, busy, feedback);
    ASSERT_TRUE(search.ArcSearch(sutki, QDate(2005, 3, 15)));
    const TableRef copy = search.monthCopy(sutki);
    EXPECT_EQ(copy.database.open(sutki).rowCount(), 3);
}

TEST_F(ViewerArchiving, WithoutTheArchiverNothingIsArchived)
{
    storeDays(QDate(2005, 3, 1), 3);
    useArchiver({});
    EXPECT_EQ(archive(), MonthArchiving::Outcome::NoArchiver);
    EXPECT_EQ(feedback.messages, QStringList{"Нет программы архивации 'Winrar.exe'"});
    EXPECT_EQ(count(live(QStringLiteral("sutki")), QStringLiteral("sutki")), "3");
    EXPECT_TRUE(archiveFiles().isEmpty());
}

TEST_F(ViewerArchiving, TheBaseFolderAsArchiveFolderIsRefused)
{
    storeDays(QDate(2005, 3, 1), 3);
    const QStringList before = QDir(base().folder()).entryList(QDir::Files);
    for (const QString &folder : {base().folder(), base().folder() + QStringLiteral("/arc")}) {
        archives.folder = folder;
        feedback.messages.clear();
        EXPECT_EQ(archive(), MonthArchiving::Outcome::Refused);
        ASSERT_EQ(feedback.messages.size(), 1);
        EXPECT_TRUE(feedback.messages.front().startsWith(QStringLiteral("The archive folder cannot be the folder")) ||
                    feedback.messages.front().startsWith(QStringLiteral("The folders of the bases")));
        EXPECT_EQ(QDir(base().folder()).entryList(QDir::Files), before);
        EXPECT_EQ(count(live(QStringLiteral("sutki")), QStringLiteral("sutki")), "3");
    }
    EXPECT_FALSE(QDir(base().folder() + QStringLiteral("/arc")).exists());
}

TEST_F(ViewerArchiving, AFailingArchiverOrAWrongPasswordKeepsTheRows)
{
    storeDays(QDate(2005, 3, 1), 3);
    useArchiver("cat > /dev/null\nexit 5\n");
    EXPECT_EQ(archive(), MonthArchiving::Outcome::Done);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().table, "sutki");
    EXPECT_EQ(failures.front().month, kMarch2005);
    EXPECT_EQ(failures.front().reason, "the archiver did not write the archive");
    ASSERT_EQ(feedback.messages.size(), 1);
    EXPECT_EQ(feedback.messages.front(),
              "Archiving ended with failures:\nsutki 03.2005: the archiver did not write the archive");
    EXPECT_EQ(count(live(QStringLiteral("sutki")), QStringLiteral("sutki")), "3");
    EXPECT_TRUE(archiveFiles().isEmpty());

    // An archive of that month under another password is neither read nor replaced.
    useArchiver("exec \"" + realArchiver() + "\" \"$@\"\n");
    archive::test::writeArchive(archivePath(QStringLiteral("sutki"), kMarch2005), QStringLiteral("another"),
                                {{QStringLiteral("sutki.db"), "a table"}});
    EXPECT_EQ(archive(), MonthArchiving::Outcome::Done);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().reason, "the existing archive could not be read");
    EXPECT_EQ(count(live(QStringLiteral("sutki")), QStringLiteral("sutki")), "3");
    EXPECT_EQ(archiveFiles(), QStringList{"sutki_0305.rar"});
}

TEST_F(ViewerArchiving, LateRowsAreMergedIntoTheExistingArchiveWithMultiplicity)
{
    storeDays(QDate(2005, 3, 1), 3);
    const QString sutki = QStringLiteral("sutki");
    ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    ASSERT_EQ(count(live(sutki), sutki), "0");
    // Stored again after the pass (a re-read): a day equal to one archived, and two
    // new days equal to each other.
    const QString first = rows(extracted(sutki, kMarch2005), sutki, QStringLiteral(" WHERE rowid = 1"));
    const QDateTime twentieth(QDate(2005, 3, 20), kContractHour);
    storeDaily(1, "Sytki",
               {{.start = QDateTime(kMarch2005, kContractHour), .volume = 1},
                {.start = twentieth, .volume = 20},
                {.start = twentieth, .volume = 20}});
    ASSERT_EQ(count(live(sutki), sutki), "3");
    ASSERT_EQ(rows(live(sutki), sutki, QStringLiteral(" WHERE rowid = 1")), first);

    ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    EXPECT_TRUE(failures.empty()) << failures.front().reason.toStdString();
    EXPECT_EQ(count(live(sutki), sutki), "0");
    const QString merged = extracted(sutki, kMarch2005);
    EXPECT_EQ(count(merged, sutki), "5");
    EXPECT_EQ(count(merged, sutki, QStringLiteral(" WHERE Dat = '2005-03-20 09:00:00.000'")), "2");
    EXPECT_EQ(rows(merged, sutki, QStringLiteral(" WHERE rowid = 1")), first);
    EXPECT_EQ(archiveFiles(), QStringList{"sutki_0305.rar"});
}

TEST_F(ViewerArchiving, ARowStoredWhileTheArchiverRunsStaysInTheLiveTable)
{
    storeDays(QDate(2005, 3, 1), 3);
    const QString sutki = QStringLiteral("sutki");
    // Another program stores a row of that month while the archive is written.
    useArchiver("\"" + realArchiver() + "\" \"$@\"\nstatus=$?\n[ \"$1\" = m ] && sqlite3 \"" +
                QFile::encodeName(live(sutki)) +
                "\" \"INSERT INTO sutki (N_QorNit, Dat, Rasx) VALUES (11, '2005-03-25 09:00:00.000', 77.0)\"\n"
                "exit $status\n");
    ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(tables::test::sqliteCli(live(sutki), QStringLiteral("SELECT Rasx FROM sutki")), "77.0");
    EXPECT_EQ(count(extracted(sutki, kMarch2005), sutki), "3");
}

TEST_F(ViewerArchiving, ATableHeldElsewhereKeepsItsRowsAndIsReported)
{
    storeDays(QDate(2005, 3, 1), 3);
    storeHours(QDateTime(QDate(2005, 3, 10), QTime(10, 0)), 2);
    const QString sutki = QStringLiteral("sutki");
    {
        const WriterElsewhere writer(live(sutki));
        ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().reason, "archived, but the rows were not deleted from the table");
    EXPECT_EQ(count(live(sutki), sutki), "3");
    EXPECT_EQ(feedback.messages, QStringList{"Archived up to march 2005 inclusive, rows:\n03.2005: hour1\u00a02\n"
                                             "Archiving ended with failures:\n"
                                             "sutki 03.2005: archived, but the rows were not deleted from the table"})
        << "what was moved and what was left, in one message";
    // The next pass finds them archived already and only deletes them.
    ASSERT_EQ(archive(), MonthArchiving::Outcome::Done);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(count(live(sutki), sutki), "0");
    EXPECT_EQ(count(extracted(sutki, kMarch2005), sutki), "3");
}

} // namespace
} // namespace qm::viewer::test

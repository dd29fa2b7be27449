// Month archives read back for the views: the archive's name, the archiver missing
// or failing, a wrong password, archives with other entries or a damaged table, what
// the archiver is given (the password on its standard input only) and its deadline.
#include "platform/archive/tests/archivesupport.h"
#include "platform/tables/query.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/tabletexts.h"
#include "viewer/core/tests/tablesupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace qm::viewer::test {
namespace {

using namespace std::chrono_literals;

// Puts a month archive in the archive folder, has ArcSearch fetch one table from it, and then
// looks at the three places where the outcome shows: the files in ArcTemp, the messages and cursor
// changes in feedback, and the busy state. The archiver is found through an environment variable,
// so a test can swap the real program for a shell script of its own. Changes to the archives
// member, such as password or deadline, have to be made before search() builds the object under
// test.
class ViewerArcSearch : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base has to be called by hand, and first:
        // the archive settings are asked for only once its set-up is done.
        ViewerTablesTest::SetUp();
        archives = monthArchives();
    }

    void TearDown() override
    {
        useBuiltPrograms();
        ViewerTablesTest::TearDown();
    }

    // The programs folder of the build, with the real archiver.
    void useBuiltPrograms() const { qputenv("QUELMAR_PROGRAMS_DIR", builtPrograms_); }

    // A new object for each call, with the fixture's busy state and feedback, so what it reports
    // can be read from the members afterwards.
    MonthArchiveSearch search(UiLanguage language = UiLanguage::Russian)
    {
        return MonthArchiveSearch(archives, databases().arcTemp, language, busy, feedback);
    }

    // Hidden files count too, so a leftover under a dotted name would not go unnoticed. Sorting
    // makes the list comparable.
    QStringList extracted() const
    {
        return QDir(databases().arcTemp.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A programs folder of the test's own, with a stand-in for the archiver.
    void useStandIn(const QByteArray &script) const { useArchiverStandIn(homePath(), script); }

    QString archivePath(const char *name) const { return QDir(archiveFolder()).filePath(QLatin1String(name)); }

    // The file of an empty table, as an archive holds one.
    static QByteArray tableFile()
    {
        // The folder goes when the function returns, so the table's bytes are read out whole
        // before that.
        const QTemporaryDir scratch;
        const tables::Database files(scratch.path(), {{kPassword}});
        files.create(QStringLiteral("sutki"), {{QStringLiteral("Dat"), tables::FieldType::Timestamp}});
        QFile file(files.filePath(QStringLiteral("sutki")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MonthArchives archives;
    ViewerBusy busy;
    FeedbackSpy feedback;

  private:
    // Read when the fixture is constructed, before a test can change the variable. GoogleTest
    // builds a new fixture for each test, so this relies on the previous TearDown having put the
    // value back.
    const QByteArray builtPrograms_ = qgetenv("QUELMAR_PROGRAMS_DIR");
};

// The name is the part before the first dot, with its case kept, then month and two-digit year:
// "hour1.db.old" in January 2024 gives hour1_0124. The day plays no part.
TEST_F(ViewerArcSearch, TheArchiveIsNamedAfterTheTableAndTheMonth)
{
    EXPECT_EQ(MonthArchiveSearch::archiveName(QStringLiteral("Sutki"), QDate(2009, 12, 31)), "Sutki_1209.rar");
    EXPECT_EQ(MonthArchiveSearch::archiveName(QStringLiteral("sutki.db"), QDate(2005, 3, 1)), "sutki_0305.rar");
    EXPECT_EQ(MonthArchiveSearch::archiveName(QStringLiteral("hour1.db.old"), QDate(2024, 1, 15)), "hour1_0124.rar");
}

TEST_F(ViewerArcSearch, TheMonthCopyIsExtractedWhileTheViewerIsBusy)
{
    storeDays(QDate(2025, 3, 1), 31);
    archiveMonth(base(), QStringLiteral("sutki"), QDate(2025, 3, 1), archiveFolder());
    bool busyMeanwhile = false;
    // A zero timer fires only when an event loop runs. That busyMeanwhile turns true therefore
    // proves two things: ArcSearch keeps events going while it waits, and it is marked busy during
    // that time.
    QTimer::singleShot(0, [&] { busyMeanwhile = busy.isBusy(); });

    MonthArchiveSearch archive = search();
    // The archive was made for the 1st and is asked for with the 15th: any day stands for its
    // month. The rest of the test reads the copy, so a failure has to end it here.
    ASSERT_TRUE(archive.ArcSearch(QStringLiteral("sutki.db"), QDate(2025, 3, 15)));
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(busy.isBusy());
    // The exact sequence matters: the busy cursor is switched on once and off once, with nothing
    // left on.
    EXPECT_EQ(feedback.cursor, (std::vector<bool>{true, false}));
    EXPECT_TRUE(feedback.messages.isEmpty());
    const TableRef copy = archive.monthCopy(QStringLiteral("sutki.db"));
    EXPECT_TRUE(copy.monthCopy);
    // One row for each of the 31 days stored, so the copy is a complete table that can be opened.
    EXPECT_EQ(copy.database.open(copy.name).rowCount(), 31);
    EXPECT_TRUE(QFile::exists(archivePath("sutki_0325.rar"))) << "the archive stays";
}

TEST_F(ViewerArcSearch, AMissingArchiverIsToldInTheLanguageAndAMissingArchiveIsNot)
{
    // With an empty script the search has no archiver to run, which is the case the three texts
    // are for.
    useStandIn({});
    const struct {
        UiLanguage language;
        const char16_t *text;
    } cases[] = {{UiLanguage::Russian, text::kNoArchiver.russian},
                 {UiLanguage::Ukrainian, text::kNoArchiver.ukrainian},
                 {UiLanguage::English, text::kNoArchiver.english}};
    for (const auto &c : cases) {
        feedback.messages.clear();
        // The language is fixed when the object is built, so each row needs its own.
        EXPECT_FALSE(search(c.language).ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
        EXPECT_EQ(feedback.messages, QStringList{QString::fromUtf16(c.text)});
    }
    // The messages are cleared at the start of each round, so what is left here is from the last
    // row, the English one.
    EXPECT_EQ(feedback.messages.front(), QStringLiteral("Archivation programm 'Winrar.exe' is absent"));

    // Now the archiver is there but the archive is not. A month without an archive is an ordinary
    // case, so the search fails without a message.
    useBuiltPrograms();
    feedback.messages.clear();
    EXPECT_FALSE(search().ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
    EXPECT_TRUE(feedback.messages.isEmpty());
    EXPECT_TRUE(extracted().isEmpty());
}

TEST_F(ViewerArcSearch, AWrongPasswordIsReportedAndExtractsNothing)
{
    archive::test::writeArchive(archivePath("sutki_0325.rar"), QStringLiteral("another"),
                                {{QStringLiteral("sutki.DB"), "a table"}});
    // The archive is sound and only its password differs from the one in the settings. The message
    // names the file without its folder.
    EXPECT_FALSE(search(UiLanguage::English).ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
    EXPECT_EQ(feedback.messages, QStringList{"Table of archive 'sutki_0325.rar' could not be extracted"});
    EXPECT_TRUE(extracted().isEmpty());
}

TEST_F(ViewerArcSearch, OnlyTheTableFileLandsInArcTemp)
{
    const QByteArray table = tableFile();
    // Only "Sutki.db" is the table at the top level of the archive, and its name matches in spite
    // of the case. Two other entries have the same file name behind a path and would take its
    // place if paths were simply cut off.
    archive::test::writeArchive(archivePath("sutki_0325.rar"), kPassword,
                                {{QStringLiteral("../sutki.DB"), "up"},
                                 {QStringLiteral("ArcTemp/sutki.DB"), "in a folder"},
                                 {QStringLiteral("avar.DB"), "another table"},
                                 {QStringLiteral("Sutki.db"), table},
                                 {QStringLiteral("readme.txt"), "text"}});
    ASSERT_TRUE(search().ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
    // The copy gets the name the search uses, not the spelling inside the archive.
    EXPECT_EQ(extracted(), QStringList{"sutki.DB"});
    QFile copy(QDir(databases().arcTemp.folder()).filePath(QStringLiteral("sutki.DB")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The bytes tell which entry was taken, which the file name alone cannot.
    EXPECT_EQ(copy.readAll(), table);
    // Where an entry that climbs out with "../" could have landed.
    EXPECT_FALSE(QFile::exists(inHome(QStringLiteral("sutki.DB"))));
}

// What comes out of the archive is no table: the operator learns which archive, once,
// and the views go on with the live rows.
TEST_F(ViewerArcSearch, AMonthArchiveHoldingADamagedTableIsToldByItsArchive)
{
    // The password is right and extraction works; the damage appears only when the extracted file
    // is taken as a table.
    archive::test::writeArchive(archivePath("sutki_0325.rar"), kPassword,
                                {{QStringLiteral("sutki.DB"), QByteArray(4096, '\x5A')}});
    EXPECT_FALSE(search().ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
    // Here the message gives the full path, because the operator is asked to restore that very
    // file.
    EXPECT_EQ(feedback.messages, QStringList{QStringLiteral("Таблица sutki в месячном архиве %1 повреждена. "
                                                            "Восстановите архив из его копии.")
                                                 .arg(archivePath("sutki_0325.rar"))});
}

// Every view of the month meets the archive again: its problem is told once in a
// run of the viewer, and again only once the archive has changed.
TEST_F(ViewerArcSearch, AnArchiveThatCannotBeReadIsToldOnceUntilItChanges)
{
    const struct {
        const char *name;
        QString password;
        QByteArray table;
    } cases[] = {
        {"a damaged table", kPassword, QByteArray(4096, '\x5A')},
        {"another password", QStringLiteral("another"), tableFile()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all views of a case, as the memory of what was already told must last
        // from one call to the next.
        MonthArchiveSearch searching = search();
        feedback.messages.clear();
        const auto write = [&](const QByteArray &table) {
            archive::test::writeArchive(archivePath("sutki_0325.rar"), c.password,
                                        {{QStringLiteral("sutki.DB"), table}});
        };
        write(c.table);
        // Each view still gets false; only the message is held back after the first.
        for (int view = 0; view < 3; ++view)
            EXPECT_FALSE(searching.ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
        EXPECT_EQ(feedback.messages.size(), 1);
        // Doubling the content makes the new archive differ in more than its time stamp, which
        // could be the same for two quick writes.
        write(c.table + c.table);
        EXPECT_FALSE(searching.ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
        EXPECT_FALSE(searching.ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
        // One message for each version of the archive: five failed calls, two messages.
        EXPECT_EQ(feedback.messages.size(), 2) << "told again once the archive was written anew";
    }
}

TEST_F(ViewerArcSearch, ThePasswordTravelsOnStandardInputOnly)
{
    archive::test::writeArchive(archivePath("sutki_0325.rar"), kPassword, {{QStringLiteral("sutki.DB"), "x"}});
    const QString record = inHome(QStringLiteral("archiver.txt"));
    // The script writes down each argument on its own line, then "--" as a divider, then all it
    // receives on standard input. "$@" in quotes keeps a path with blanks in one piece.
    useStandIn("printf '%s\\n' \"$@\" > " + QFile::encodeName(record) + "\necho -- >> " + QFile::encodeName(record) +
               "\ncat >> " + QFile::encodeName(record) + "\n");
    // A password found nowhere else in the test, so it can come only from these settings.
    archives.password = QStringLiteral("s3cret");

    EXPECT_FALSE(search().ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1))) << "the stand-in extracts no table";
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Before the divider "-p" stands without a value, which makes the archiver ask for the
    // password; arguments can be seen by other processes, standard input cannot. The last empty
    // entry comes from the line break after the password, which ends the archiver's reading of it.
    EXPECT_EQ(lines, (QStringList{"e", "-o+", "-p", archivePath("sutki_0325.rar"), "sutki.DB",
                                  databases().arcTemp.folder() + QStringLiteral("/"), "--", "s3cret", ""}));
}

TEST_F(ViewerArcSearch, AnArchiverThatHangsIsStoppedAtTheDeadline)
{
    archive::test::writeArchive(archivePath("sutki_0325.rar"), kPassword, {{QStringLiteral("sutki.DB"), "x"}});
    // exec replaces the shell with sleep, so the process that gets stopped is the one that hangs
    // and no child is left behind.
    useStandIn("exec sleep 60\n");
    archives.archiverWait = 1s;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(search().ArcSearch(QStringLiteral("sutki"), QDate(2025, 3, 1)));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(
        feedback.messages,
        QStringList{inLanguage(text::kExtractionFailed, UiLanguage::Russian).arg(QStringLiteral("sutki_0325.rar"))});
    // A stopped archiver must release the cursor and the busy state just as a finished one does.
    EXPECT_EQ(feedback.cursor, (std::vector<bool>{true, false}));
    EXPECT_FALSE(busy.isBusy());
}

} // namespace
} // namespace qm::viewer::test

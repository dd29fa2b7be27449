/*
 * Fetches the month copy of a table: the archive's name is built from table and month, the
 * archiver unpacks the one table into the temporary folder, and a trial open decides whether the
 * result counts. ArcSearch drives these steps and stops at the first that fails. monthCopy only
 * names the copy and checks nothing, so it belongs after an ArcSearch that returned true. What the
 * operator was already told is kept in told_, so repeated searches must go through the same
 * object.
 */
#include "viewer/core/arcsearch.h"

#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"
#include "viewer/core/tabletexts.h"

#include <QDir>
#include <QFileInfo>

namespace qm::viewer {

namespace {

const QString kArchiver = QStringLiteral("Winrar.exe");

// Shows the busy cursor while it lives.
class Waiting {
  public:
    explicit Waiting(Feedback &feedback) : feedback_(feedback) { feedback_.waiting(true); }
    // Takes the busy cursor back on whichever return ends the search.
    ~Waiting() { feedback_.waiting(false); }
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

  private:
    Feedback &feedback_;
};

// "sutki.db" → "sutki".
QString tableName(const QString &table)
{
    return table.section(QLatin1Char('.'), 0, 0);
}

} // namespace

process::RunResult runArchiver(const MonthArchives &archives, const QStringList &arguments)
{
    // The line feed ends the password, which the archiver reads as a typed line.
    return process::runToEnd(QStringList{kArchiver} + arguments, archives.password.toUtf8() + '\n',
                             archives.archiverWait);
}

QString archiverFailure(const process::RunResult &result)
{
    // Only a run that exited has an exit code to show; other ends are described by the error text.
    return result.end == process::RunResult::End::Exited ? QStringLiteral("exit code %1").arg(result.exitCode)
                                                         : result.error;
}

bool archiverPresent()
{
    return !paths::programPath(kArchiver).isEmpty();
}

MonthArchiveSearch::MonthArchiveSearch(MonthArchives archives, tables::Database arcTemp, UiLanguage language,
                                       ViewerBusy &busy, Feedback &feedback)
    : archives_(std::move(archives)), arcTemp_(std::move(arcTemp)), language_(language), busy_(busy),
      feedback_(feedback)
{
}

QString MonthArchiveSearch::archiveName(const QString &table, QDate date)
{
    // March 2010 gives "_0310.rar". Only the years 2000 to 2099 yield the two digits that the
    // archive names use.
    return tableName(table) + QString::asprintf("_%.2d%.2d.rar", date.month(), date.year() - 2000);
}

bool MonthArchiveSearch::ArcSearch(const QString &table, QDate date)
{
    if (!archiverPresent()) {
        feedback_.inform(inLanguage(text::kNoArchiver, language_));
        return false;
    }
    const Waiting waiting(feedback_);
    const QString archive = paths::fileInFolder(archives_.folder, archiveName(table, date));
    if (!QFileInfo(archive).isFile())
        return false;
    if (!extract(archive, tableName(table))) {
        if (told_.firstTime(QStringLiteral("not extracted"), archive))
            feedback_.inform(inLanguage(text::kExtractionFailed, language_).arg(QFileInfo(archive).fileName()));
        return false;
    }
    return copyOpens(tableName(table), archive);
}

// What came out of an archive is a table only when it opens; otherwise the archive
// is named to the operator, not the copy in ArcTempPath.
bool MonthArchiveSearch::copyOpens(const QString &table, const QString &archive)
{
    try {
        arcTemp_.open(table);
        return true;
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote()
            << QStringLiteral("the table %1 extracted from %2 does not open: %3").arg(table, archive, error.message());
        // The same error under the archive's path, so that told_ remembers the archive and not the
        // copy, which the next extraction overwrites.
        const tables::Error ofArchive(error.kind(), error.message(), archive);
        if (told_.firstTime(ofArchive))
            feedback_.inform(error.kind() == tables::ErrorKind::Damaged
                                 ? inLanguage(text::kMonthTableDamaged, language_).arg(table, archive)
                                 : tableProblemText(ofArchive, language_));
        return false;
    }
}

// The months of a table share one file in the temporary folder, so a later ArcSearch for another
// month replaces the data this refers to.
TableRef MonthArchiveSearch::monthCopy(const QString &table) const
{
    return {arcTemp_, tableName(table), true};
}

bool MonthArchiveSearch::extract(const QString &archive, const QString &table)
{
    if (!QDir().mkpath(arcTemp_.folder())) {
        qCWarning(lcViewer).noquote() << QStringLiteral("the folder %1 cannot be made").arg(arcTemp_.folder());
        return false;
    }
    // Only the table's own file is asked for, under the name the table layer opens.
    const QString file = QFileInfo(arcTemp_.filePath(table)).fileName();
    // Window messages are answered during the run, so their handlers must already find the viewer
    // busy when it starts.
    const ViewerBusy::Scope busy(busy_);
    // "e" unpacks without folder paths, "-o+" overwrites an earlier copy without asking, and "-p"
    // with nothing after it makes the archiver ask for the password.
    const process::RunResult result =
        runArchiver(archives_, {QStringLiteral("e"), QStringLiteral("-o+"), QStringLiteral("-p"), archive, file,
                                arcTemp_.folder() + QLatin1Char('/')});
    if (!result.succeeded())
        qCWarning(lcViewer).noquote()
            << QStringLiteral("%1 was not extracted from %2: %3").arg(file, archive, archiverFailure(result));
    return result.succeeded();
}

} // namespace qm::viewer

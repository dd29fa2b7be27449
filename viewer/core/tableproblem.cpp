/*
 * Turns table errors into the operator's text and keeps track of which lasting problems were
 * already told. textOf() chooses the message and tableProblemText() puts the file or the layer's
 * message into it. ToldProblems compares a file's present state with the one stored when its
 * problem was last told. A folder reported by requireNoFolderInPlace() carries its path in the
 * error, so textOf() gives it the folder text although its kind is Damaged.
 */
#include "viewer/core/tableproblem.h"

#include "viewer/core/tabletexts.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qm::viewer {

namespace {

const ThreeLanguageText &textOf(const tables::Error &error)
{
    // Whatever the layer made of it, a folder in the file's place is what to clear.
    if (!error.where().isEmpty() && QFileInfo(error.where()).isDir())
        return text::kFolderInPlaceOfTable;
    switch (error.kind()) {
    case tables::ErrorKind::Damaged:
        return text::kTableDamaged;
    case tables::ErrorKind::PasswordRefused:
        return text::kTablePasswordRefused;
    case tables::ErrorKind::Busy:
        return text::kTableBusy;
    case tables::ErrorKind::Missing:
        return text::kTableMissing;
    case tables::ErrorKind::Invalid:
        return text::kTableNotUnderstood;
    case tables::ErrorKind::Failed:
        break;
    }
    return text::kTableNotAccessible;
}

// Busy, Missing and Failed count as passing, so firstTime() returns true for them without storing
// anything.
bool lasting(tables::ErrorKind kind)
{
    return kind == tables::ErrorKind::Damaged || kind == tables::ErrorKind::PasswordRefused ||
           kind == tables::ErrorKind::Invalid;
}

// What tells that a file changed: a file put in its place has another inode, one
// written in place another size or time of change.
QByteArray fileState(const QString &path)
{
    struct stat info {};
    // An empty path and a failed stat give the same empty state, so a problem without a reachable
    // file is told once and stays quiet while that lasts.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(qulonglong(info.st_ino)) + ' ' + QByteArray::number(qlonglong(info.st_size)) + ' ' +
           QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
}

} // namespace

QString ToldProblems::toTell(const tables::Error &error, UiLanguage language)
{
    // Asking for the text already marks a lasting problem as told; a caller that drops the result
    // will not get it again until the file changes.
    return firstTime(error) ? databaseErrorText(error, language) : QString();
}

bool ToldProblems::firstTime(const tables::Error &error)
{
    if (!lasting(error.kind()))
        return true;
    const QString problem = QString::fromLatin1(tables::kindName(error.kind()));
    // Without a file the message joins the key, so two different messages of one kind are each
    // told.
    return error.where().isEmpty() ? firstTime(problem + u' ' + error.message(), QString())
                                   : firstTime(problem, error.where());
}

bool ToldProblems::firstTime(const QString &problem, const QString &file)
{
    const QString key = problem + u'\n' + file;
    const QByteArray now = fileState(file);
    const auto told = told_.constFind(key);
    if (told != told_.constEnd() && *told == now)
        return false;
    // Replaces the older state under the same key. A damaged file told at 100 bytes and rewritten
    // to 120 is told once more, then stays quiet at 120.
    told_.insert(key, now);
    return true;
}

QString tableProblemText(const tables::Error &error, UiLanguage language)
{
    // Only what the layer could not place is named by its own message.
    const QString which = error.where().isEmpty() ? error.message() : error.where();
    return inLanguage(textOf(error), language).arg(which);
}

QString databaseErrorText(const tables::Error &error, UiLanguage language)
{
    return inLanguage(text::kDatabaseError, language) + tableProblemText(error, language);
}

void requireNoFolderInPlace(const tables::Database &database, const QString &name)
{
    // A table on a server has no local file whose place a folder could take.
    if (database.onServer())
        return;
    const QString path = database.filePath(name);
    if (QFileInfo(path).isDir())
        throw tables::Error(tables::ErrorKind::Damaged, QStringLiteral("%1 is a folder, not a table file").arg(path),
                            path);
}

} // namespace qm::viewer

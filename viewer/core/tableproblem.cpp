#include "viewer/core/tableproblem.h"

#include "viewer/core/tabletexts.h"

#include <QFileInfo>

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

} // namespace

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
    if (database.onServer())
        return;
    const QString path = database.filePath(name);
    if (QFileInfo(path).isDir())
        throw tables::Error(tables::ErrorKind::Damaged, QStringLiteral("%1 is a folder, not a table file").arg(path),
                            path);
}

} // namespace qm::viewer

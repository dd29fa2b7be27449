#pragma once

#include "common/language.h"
#include "platform/tables/database.h"
#include "platform/tables/error.h"

#include <QHash>
#include <QString>

// What the operator reads when a table cannot be used: which table file (or table
// server), what is wrong with it and what to do, in the viewer's language. The
// table layer's own message is English and for the log.
//
//   catch (const tables::Error &error) {
//       feedback.inform(databaseErrorText(error, state.Language));
//   }
namespace qm::viewer {

QString tableProblemText(const tables::Error &error, UiLanguage language);

// The lasting problems of files told in one run of the viewer: a damaged table, one
// whose password or layout is not the complex's, a month archive that cannot be read.
// Each is told once, and again only once its file has changed (restored, replaced,
// written), so that a damaged table that every view meets does not stop the
// operator at each. A table that is busy or missing, which may pass, is told each time.
//
//   feedback.inform(state.toldProblems.toTell(error, state.Language));
class ToldProblems {
  public:
    // The viewer's text of `error` (databaseErrorText), or an empty text, which is
    // not told, when it was told before.
    QString toTell(const tables::Error &error, UiLanguage language);
    // True when `error` is to be told: a problem that passes, or a lasting one not
    // yet told for its file as the file is now.
    bool firstTime(const tables::Error &error);
    // The same for a problem of the viewer's own naming with the file it concerns.
    bool firstTime(const QString &problem, const QString &file);

  private:
    // The file as it was when told: its inode, size and time of change; empty for a
    // file that is not there (a table server's table).
    QHash<QString, QByteArray> told_;
};

// The same after the viewer's "Ошибка базы данных: ".
QString databaseErrorText(const tables::Error &error, UiLanguage language);

// A table whose file is missing is passed by without a word; a folder in the place
// of its file is not a missing table: it keeps the adapter from storing the table
// too. Throws the Damaged error of the table then.
void requireNoFolderInPlace(const tables::Database &database, const QString &name);

} // namespace qm::viewer

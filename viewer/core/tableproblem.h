#pragma once

#include "common/language.h"
#include "platform/tables/database.h"
#include "platform/tables/error.h"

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

// The same after the viewer's "Ошибка базы данных: ".
QString databaseErrorText(const tables::Error &error, UiLanguage language);

// A table whose file is missing is passed by without a word; a folder in the place
// of its file is not a missing table: it keeps the adapter from storing the table
// too. Throws the Damaged error of the table then.
void requireNoFolderInPlace(const tables::Database &database, const QString &name);

} // namespace qm::viewer

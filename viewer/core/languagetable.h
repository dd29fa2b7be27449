#pragma once

#include "common/language.h"
#include "platform/tables/database.h"

#include <QStringList>

// The caption table "Languag" of the Types database: one caption a row, in stored
// order, its field number the interface language (1 Russian, 2 Ukrainian, 3 English).
namespace qm::viewer {

inline constexpr int kLanguageRows = 66;

struct LanguageRows {
    // The captions of rows 1.. in order; fewer than 66 when the table ends early.
    QStringList captions;
    // Why not every row was read: empty when all 66 were.
    QString problem;
};

// Reads at most 66 rows; a missing table or field reads none and says why.
LanguageRows readLanguageRows(const tables::Database &types, UiLanguage language);

} // namespace qm::viewer

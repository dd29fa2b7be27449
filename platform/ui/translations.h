#pragma once

#include "common/language.h"

// Qt's own texts (standard buttons, print preview, file dialogs) in the language
// of the program's interface, from the translations of the Qt installation.
namespace qm::ui {

// Installs Qt's translations for `language` into the application; English needs
// none. False, after a line in the log, when they are not installed.
bool installQtTranslations(UiLanguage language);

} // namespace qm::ui

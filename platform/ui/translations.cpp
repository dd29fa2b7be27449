/*
 * Turns the interface language into a locale and loads Qt's matching translation file into the
 * application. The application object must exist first, as it becomes the translator's parent.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace qm::ui {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "qm.ui.translations")

const char *localeName(UiLanguage language)
{
    switch (language) {
    case UiLanguage::Russian:
        return "ru";
    case UiLanguage::Ukrainian:
        return "uk";
    case UiLanguage::English:
        break;
    }
    return nullptr;
}

} // namespace

bool installQtTranslations(UiLanguage language)
{
    const char *locale = localeName(language);
    // Qt's built-in texts are English, so having nothing to load counts as success.
    if (!locale)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_<locale>" gathers the modules' files (qtbase and the others).
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_%1").arg(QLatin1String(locale)), folder)) {
        qCWarning(lcTranslations,
                  "Qt's translations for \"%s\" are missing in %s: standard buttons and dialogs "
                  "speak English (Debian package qt6-translations-l10n)",
                  locale, qPrintable(folder));
        // Otherwise the unused translator would stay with its parent until the application ends.
        delete translator;
        return false;
    }
    // Installing does not pass ownership; the parent set above keeps the translator alive.
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace qm::ui

/*
 * Runs the form as a Qt program: the command line is checked first, and Qt's own texts are
 * installed for the regional country code before the form is built.
 */
#include "configurator/configur.h"
#include "platform/format/regional.h"
#include "platform/process/usage.h"
#include "platform/ui/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("sorvane"), app.arguments().mid(1),
            QStringLiteral("The configurator of the viewer's settings file Tarvenix.ini.")))
        return 0;
    qm::ui::installQtTranslations(qm::languageOf(qm::format::countryCode()));
    qm::configurator::TConfigur form;
    form.show();
    return app.exec();
}

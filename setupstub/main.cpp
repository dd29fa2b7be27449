// The set-up stub: shows one warning and ends. Any command line is ignored (and named).
#include "platform/process/usage.h"
#include "platform/ui/translations.h"
#include "setupstub/setupstub.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(QStringLiteral("setupstub"), app.arguments().mid(1),
                                           QStringLiteral("The set-up stub: shows one warning and ends.")))
        return 0;
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);
    return qm::setupstub::showSetupWarning();
}

/*
 * Runs the program from the single-instance check to the end of the event loop. An end signal
 * closes the dialog, and the dialog's finish quits the loop, whose exit code is returned. The
 * objects live on this function's stack, so the instance guard, built first, outlives the dialog.
 */
#include "dispatcher/app/program.h"

#include "common/captions.h"
#include "dispatcher/app/endsignals.h"
#include "dispatcher/app/maindialog.h"
#include "platform/process/singleinstance.h"
#include "platform/ui/iniwarning.h"
#include "platform/ui/translations.h"

#include <QApplication>

namespace qm::dispatcher::app {

int RunDispatcher(const std::function<void(PollMainDialog &)> &started)
{
    QApplication::setApplicationName(QString::fromLatin1(Program::Dispatcher));
    ui::installQtTranslations(UiLanguage::Russian);
    const process::SingleInstance instance(QString::fromUtf16(Caption::DispatcherClass),
                                           QString::fromUtf16(Caption::Dispatcher));
    // A later start leaves with 0 here, before it reads settings or builds a window.
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }

    const ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::Dispatcher);
    ui::warnIfNotText(ini.path());
    PollMainDialog dialog(ini, tarvenix::Tarvenix::forReader(tarvenix::Reader::Dispatcher));
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &dialog, &QDialog::close);
    QObject::connect(&dialog, &QDialog::finished, qApp, &QApplication::quit);
    dialog.show();
    dialog.StartPartners();
    if (started)
        started(dialog);
    return QApplication::exec();
}

} // namespace qm::dispatcher::app

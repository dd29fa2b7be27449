// brennick: the poll dispatcher "Teskar". It starts the scanner and the outside
// programs the settings ask for, queues manual and group polls for the scanner,
// fires the poll groups on their schedules and by remote trigger, and closes the
// scanner and the outside programs when it ends. It takes no command line; a
// second start brings the running dispatcher forward and ends.
#include "common/captions.h"
#include "dispatcher/app/endsignals.h"
#include "dispatcher/app/maindialog.h"
#include "platform/process/singleinstance.h"
#include "platform/ui/iniwarning.h"

#include <QApplication>

using namespace qm;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(Program::Dispatcher));
    const process::SingleInstance instance(QString::fromUtf16(Caption::DispatcherClass),
                                           QString::fromUtf16(Caption::Dispatcher));
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }

    const ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::Dispatcher);
    ui::warnIfNotText(ini.path());
    dispatcher::app::PollMainDialog dialog(ini, tarvenix::Tarvenix::forReader(tarvenix::Reader::Dispatcher));
    dispatcher::app::EndSignals endSignals;
    QObject::connect(&endSignals, &dispatcher::app::EndSignals::received, &dialog, &QDialog::close);
    QObject::connect(&dialog, &QDialog::finished, &application, &QApplication::quit);
    dialog.show();
    dialog.StartPartners();
    return QApplication::exec();
}

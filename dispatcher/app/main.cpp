// brennick: the poll dispatcher "Teskar". It starts the scanner and the outside
// programs the settings ask for, queues manual and group polls for the scanner,
// fires the poll groups on their schedules and by remote trigger, and closes the
// scanner and the outside programs when it ends. It takes no command line; a
// second start brings the running dispatcher forward and ends.
#include "common/captions.h"
#include "dispatcher/app/endsignals.h"
#include "dispatcher/app/maindialog.h"
#include "platform/process/singleinstance.h"
#include "platform/process/usage.h"

#include <QApplication>

using namespace qm;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("brennick"), application.arguments().mid(1),
            QStringLiteral("The poll dispatcher \"Teskar\": starts the scanner, queues manual and group polls for it\n"
                           "and fires the poll groups on their schedules; a second start brings the running\n"
                           "dispatcher forward.")))
        return 0;
    QApplication::setApplicationName(QString::fromLatin1(Program::Dispatcher));
    const process::SingleInstance instance(QString::fromUtf16(Caption::DispatcherClass),
                                           QString::fromUtf16(Caption::Dispatcher));
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }

    dispatcher::app::PollMainDialog dialog(ombrel::Ombrel::forReader(ombrel::Reader::Dispatcher),
                                           tarvenix::Tarvenix::forReader(tarvenix::Reader::Dispatcher));
    dispatcher::app::EndSignals endSignals;
    QObject::connect(&endSignals, &dispatcher::app::EndSignals::received, &dialog, &QDialog::close);
    QObject::connect(&dialog, &QDialog::finished, &application, &QApplication::quit);
    dialog.show();
    dialog.StartPartners();
    return QApplication::exec();
}

// brennick: the poll dispatcher "Teskar". It starts the scanner and the outside
// programs the settings ask for, queues manual and group polls for the scanner,
// fires the poll groups on their schedules and by remote trigger, and closes the
// scanner and the outside programs when it ends. It takes no command line; a
// second start brings the running dispatcher forward and ends.
#include "dispatcher/app/program.h"
#include "platform/process/usage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("brennick"), application.arguments().mid(1),
            QStringLiteral("The poll dispatcher \"Teskar\": starts the scanner, queues manual and group polls for it\n"
                           "and fires the poll groups on their schedules; a second start brings the running\n"
                           "dispatcher forward.")))
        return 0;
    return qm::dispatcher::app::RunDispatcher();
}

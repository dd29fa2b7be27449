// dispatcherpilot: the poll dispatcher with a pilot at its controls (pilot.h).
#include "emulators/dispatcherpilot/pilot.h"
#include "platform/process/usage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // QApplication has already taken Qt's own options out of the list, and mid(1) drops the
    // program name. When the check returns false, the program ends with exit code 0 before a
    // dispatcher is made.
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("dispatcherpilot"), application.arguments().mid(1),
            QStringLiteral("The poll dispatcher \"Teskar\" with a pilot at its controls. Commands on standard input,\n"
                           "one a line, answered by one line on standard output:\n"
                           "  manual COMPUTER RUN LETTER   a double-click on the run on the manual page, with the\n"
                           "                               kind of LETTER and \"Запись в БД\"\n"
                           "  group NAME                   a double-click on the group on the group page")))
        return 0;
    return qm::dispatcherpilot::run();
}

/*
 * Runs the calling-in device emulator, passing on its command-line arguments.
 */
#include "emulators/callingin/callingin.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return qm::callingin::run(app.arguments().mid(1));
}

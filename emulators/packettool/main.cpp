/*
 * Passes the arguments after the program name to run() and exits with its result.
 */
#include "emulators/packettool/packettool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return qm::packettool::run(app.arguments().mid(1));
}

/*
 * Creates the application object first, then runs the tool with the arguments after the program
 * name.
 */
#include "emulators/winmsgtool/winmsgtool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return qm::winmsgtool::run(app.arguments().mid(1));
}

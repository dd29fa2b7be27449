#include "emulators/standins/standin.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return qm::standin::run(app.arguments().mid(1));
}

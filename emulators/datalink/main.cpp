// datalinkemu: a stand-in for the outside data-link program (datalinkstandin.h).
#include "emulators/datalink/datalinkstandin.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return qm::datalink::run(QCoreApplication::arguments().mid(1));
}

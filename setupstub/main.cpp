// The set-up stub: shows one warning and ends. Any command line is ignored.
#include "setupstub/setupstub.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return qm::setupstub::showSetupWarning();
}

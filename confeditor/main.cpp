// Ulmaro, the configuration program: edits the complex's ombrel.ini.
//
//   ulmaro [path of ombrel.ini]
#include "confeditor/ui/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return qm::confeditor::runUlmaro(QApplication::arguments().mid(1), qm::confeditor::Editors{});
}

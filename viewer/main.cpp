// virdane: the viewer "L ". It shows, prints and archives what the database adapter
// stored. It takes no command line; a second start brings the running viewer
// forward and ends.
#include "platform/process/process.h"
#include "viewer/mainwindow/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qm::process::readTimeZoneOnce();
    QApplication application(argc, argv);
    return qm::viewer::runVirdane();
}

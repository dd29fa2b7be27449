// virdane: the viewer "L ". It shows, prints and archives what the database adapter
// stored. It takes no command line; a second start brings the running viewer
// forward and ends.
#include "viewer/mainwindow/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    return qm::viewer::runVirdane();
}

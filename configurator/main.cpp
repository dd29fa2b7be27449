#include "configurator/configur.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qm::configurator::TConfigur form;
    form.show();
    return app.exec();
}

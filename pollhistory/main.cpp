#include "pollhistory/mainframe.h"
#include "pollhistory/texts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(qm::pollhistory::text::kProgramTitle.toString());
    const auto frame = qm::pollhistory::startLumetra();
    if (!frame)
        return 1;
    frame->show();
    return app.exec();
}

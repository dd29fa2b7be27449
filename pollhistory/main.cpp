/*
 * Starts the viewer and turns the outcome into an exit code: 0 when startsWithoutOptions() returns
 * false, 1 when no frame could be made, else the result of the event loop. The frame outlives that
 * loop.
 */
#include "platform/process/usage.h"
#include "platform/ui/translations.h"
#include "pollhistory/mainframe.h"
#include "pollhistory/texts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("lumetra"), app.arguments().mid(1),
            QStringLiteral(
                "The poll history viewer: lists the last poll times per flow computer, run and archive kind.")))
        return 0;
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);
    QApplication::setApplicationName(qm::pollhistory::text::kProgramTitle.toString());
    const auto frame = qm::pollhistory::startLumetra();
    if (!frame)
        return 1;
    frame->show();
    return app.exec();
}

#include "common/captions.h"
#include "netserver/log.h"
#include "netserver/netserver.h"
#include "netserver/ui/mainform.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "platform/process/singleinstance.h"
#include "platform/process/usage.h"
#include "platform/winmsg/winmsg.h"
#include "platform/ui/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    using namespace qm;
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("halvorn"), app.arguments().mid(1),
            QStringLiteral("The network server \"HALVORN\": takes the messages of the flow computers that call\n"
                           "in over TCP and passes them to the packet buffer.")))
        return 0;
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);

    // A second server could not listen on the port, yet its window would take the
    // tasks and a keeper would watch it instead of the one that listens.
    const QString caption = QString::fromUtf16(Caption::NetServer);
    const process::SingleInstance instance(QStringLiteral("TFormMain"), caption);
    if (instance.cannotRun())
        return 1;
    if (!instance.isFirst()) {
        const QList<winmsg::WindowInfo> running = winmsg::EnumWindows(QString(), caption);
        qCWarning(netserver::lcNetServer).noquote()
            << QStringLiteral("another network server runs in this workspace%1; this one ends")
                   .arg(running.isEmpty() ? QString() : QStringLiteral(" (process %1)").arg(running.front().pid));
        return 0;
    }

    netserver::NetServer server(ombrel::Ombrel::forReader(ombrel::Reader::NetServer), {paths::homeDir(), {}});
    netserver::TFormMain form(server);
    if (!form.FormShow()) {
        // The packet buffer cannot be had: the program ends once its message is closed.
        if (form.hasOpenMessages())
            app.exec();
        return 1;
    }
    const winmsg::ShowCommand show = process::startupShowCommand();
    if (show == winmsg::ShowCommand::Minimize)
        form.showMinimized();
    else if (show != winmsg::ShowCommand::Hide)
        form.show();
    return app.exec();
}

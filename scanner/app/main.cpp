// scanner: polls the flow computers and chromatograph controllers on its channels.
//
//   scanner        starts a missing database adapter, shows the main window
//   scanner 0      the same with the main window hidden (as the dispatcher starts it);
//                  on a desktop without a tray it is minimised in the task bar instead
//   scanner 1      neither starts nor requires the adapter
//
// A second start brings the running scanner forward and ends.
#include "common/captions.h"
#include "platform/process/singleinstance.h"
#include "platform/process/usage.h"
#include "platform/ui/bridge.h"
#include "platform/ui/showcommand.h"
#include "platform/ui/translations.h"
#include "platform/ui/trayicon.h"
#include "scanner/app/maindialog.h"
#include "scanner/app/startup.h"
#include "scanner/links/linkreply.h"
#include "scanner/requests/scannercore.h"
#include "scanner/results/packetroad.h"
#include "scanner/views/resultdialoghost.h"

#include <QApplication>
#include <QTimer>

using namespace qm;
using namespace qm::scanner;
using namespace qm::scanner::app;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (process::asksForHelp(application.arguments().mid(1))) {
        process::printUsage(
            QStringLiteral("usage: scanner [0 | 1]\n"
                           "Polls the flow computers and chromatograph controllers on its channels.\n"
                           "  scanner      starts a missing database adapter, shows the main window\n"
                           "  scanner 0    the same with the main window hidden (as the dispatcher starts it)\n"
                           "  scanner 1    neither starts nor requires the adapter"));
        return 0;
    }
    QApplication::setApplicationName(QString::fromUtf16(Caption::Scanner));
    ui::installQtTranslations(UiLanguage::Russian);
    // The channel windows come and go; only the main dialog's exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const StartRule rule = startRuleOf(application.arguments().mid(1));

    const process::SingleInstance instance(QString(), QString::fromUtf16(Caption::Scanner));
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }

    const ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::Scanner);
    const std::optional<winmsg::Hwnd> adapter = FindOrStartAdapter(ini, rule.startAdapter, kAdapterStartWait);
    if (!adapter)
        return 1;
    const std::unique_ptr<process::ProgramKeeper> adapterKeeper = rule.startAdapter ? KeepAdapter(ini) : nullptr;
    auto history = std::make_shared<CPollHistory>();
    if (!OpenPollHistory(ini, *history))
        return 1;

    ui::UiBridge bridge;
    auto resultDialogs = std::make_shared<ResultDialogs>(bridge, scannerDialogs());
    auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{ini});
    auto linkReplies = std::make_shared<LinkReplies>();
    environment->linkReplies = linkReplies;
    environment->resultDialogs = resultDialogs;

    ScannerLogFile logFile;
    MainDialog *dialog = nullptr;
    ScannerWindows windows(ini, systemLocalTime, [&dialog] { return dialog ? dialog->ReadForm().number : 1; });
    ScannerCore core(environment, windowOutputs(windows, logFile, bridge), std::make_shared<PacketRoad>(), history);
    CoreEngine engine(core, [&resultDialogs](const GroupOptions &options) { resultDialogs->setOptions(options); });
    MainDialog mainDialog(ini, engine, windows, logFile, *adapter != 0);
    dialog = &mainDialog;
    // The 254 link windows' records were a good part of the start: they are made
    // once the main window is on screen (or by the first request, if it is earlier).
    const auto openEndpoints = [linkReplies] { linkReplies->OpenEndpoints(); };
    if (rule.showWindow) {
        mainDialog.show();
        ui::afterFirstPaint(&mainDialog, openEndpoints);
    } else {
        ui::hideIntoTray(&mainDialog);
        QTimer::singleShot(0, &mainDialog, openEndpoints);
    }

    const int status = QApplication::exec();
    if (adapterKeeper)
        adapterKeeper->stop();
    QuitAdapterUnlessBufferRuns(engine.AdapterWindow());
    return status;
}

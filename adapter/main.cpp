// kalmet: the database adapter.
#include "adapter/alldecoders.h"
#include "adapter/core/adapter.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/lastrecordquery.h"
#include "adapter/network/gapfinder.h"
#include "adapter/network/netrecords.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/outputs/reservecopies.h"
#include "adapter/outputs/siteconfigcopy.h"
#include "adapter/ui/alertwindows.h"
#include "adapter/ui/mainform.h"
#include "common/captions.h"
#include "platform/process/process.h"
#include "platform/process/singleinstance.h"
#include "platform/process/usage.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QPushButton>

using namespace qm;

// The parts are locals that hand references and pointers to one another, so each is declared after
// those it is built from and stays alive until the event loop and the shutdown are over.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("kalmet"), app.arguments().mid(1),
            QStringLiteral("The database adapter \"KALMET\": stores the archives it is handed in the tables\n"
                           "of the base folder.")))
        return 0;
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);
    QApplication::setApplicationName(QString::fromUtf16(Caption::Adapter));
    // Alert windows stay open after the main window closes; closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Two adapters would both write the tables and both start and stop the partners.
    const process::SingleInstance instance(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter));
    // A second instance leaves here, before any settings or database object is made.
    if (!instance.isFirst())
        return 0;

    adapter::ui::AlertWindows alerts;
    adapter::TAdapter adapter(alerts);
    // The adapter takes the alert windows in its constructor, but the work database is reached
    // through the adapter, so the windows get it only in this second step.
    alerts.useWorkDatabase(adapter.databases().work);

    adapter::IntakeSetup intake = adapter::IntakeSetup::of(adapter);
    adapter::ReserveCopies reserve(adapter.settings(), intake.store.database(), adapter.databases().reserve,
                                   adapter.alerts());
    // The same object serves the store as its restore source and, further down, the intake as a
    // step after each stored packet.
    intake.store.setRestore(&reserve);
    // What the decoders write beside the live tables once a packet is stored.
    adapter::FoxProTwins twins(adapter.settings(), intake.store.database());
    adapter::LegacyFiles legacyFiles(adapter.settings(), intake.ombrel);
    // The decoders, with the twins and the legacy files they write beside the tables.
    adapter::Decoders decoders;
    // The twins and legacy files are handed to the decoders here, so both have to be built before
    // this call.
    adapter::registerAllDecoders(decoders, intake,
                                 {adapter.settings(), adapter.databases().types, adapter.alerts(), twins, legacyFiles,
                                  [] { QApplication::beep(); }});
    adapter::PacketIntake packets(intake, decoders);
    packets.addAfterStore(&reserve);
    adapter::SiteConfigCopy siteConfig(intake.store.database(), intake.ombrel);
    packets.addAfterStore(&siteConfig);
    QObject::connect(&adapter, &adapter::TAdapter::settingsReread, [&siteConfig] { siteConfig.keep(); });
    adapter::NetRecords network(intake, decoders);
    packets.setNetworkRecords(&network);
    adapter::LastRecordQuery queries(intake);
    // Routing is set up after the after-store steps and the network records are in place, so that
    // the first routed packet finds the intake complete.
    adapter::routeIntake(adapter, packets, queries);

    adapter::ui::MainForm form(adapter.status());
    // With quitting on the last closed window turned off, this connection is what ends app.exec()
    // when the form closes.
    QObject::connect(&form, &adapter::ui::MainForm::closed, &app, &QCoreApplication::quit);
    // The form and the adapter's own window act as one: the window follows the form's visibility,
    // and close or show requests that reach the window are passed to the form.
    QObject::connect(&form, &adapter::ui::MainForm::visibilityChanged, &adapter.window(), &winmsg::Window::setVisible);
    QObject::connect(&adapter.window(), &winmsg::Window::closeRequested, &form, &QWidget::close);
    QObject::connect(&adapter.window(), &winmsg::Window::showRequested, &form, &adapter::ui::MainForm::apply);
    // The gap finder watches the form from its first show on.
    const adapter::GapFinder gapFinder(intake.store, intake.ombrel, intake.clock);
    adapter::TaskSender tasks(adapter.networkServerStart(), intake.ombrel);
    // The scan object keeps references to the finder and the sender, so both are declared before
    // it.
    adapter::GapScan gapScan(gapFinder, tasks, intake.clock);
    gapScan.watch(&form);
    QObject::connect(form.findHolesButton(), &QPushButton::clicked, &gapScan, &adapter::GapScan::Button1Click);
    // Showing comes last: the first show event is seen by the gap scan only if its event filter is
    // already installed.
    form.apply(process::startupShowCommand());

    const int status = app.exec();
    // The shutdown runs once no more events are handled but while everything built above still
    // exists.
    adapter.shutdown();
    return status;
}

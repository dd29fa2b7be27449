// trebusk: the packet buffer.
#include "common/captions.h"
#include "packetbuf/packetbuffer.h"
#include "packetbuf/ui/mainform.h"
#include "platform/paths/paths.h"
#include "platform/process/singleinstance.h"
#include "platform/process/usage.h"
#include "platform/ui/translations.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace qm;

namespace {

// How long the end waits for the drain threads; a send to the adapter in
// progress is not waited for beyond it: its record stays in the ring.
constexpr std::chrono::seconds kStopGrace(2);

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qm::process::startsWithoutOptions(
            QStringLiteral("trebusk"), app.arguments().mid(1),
            QStringLiteral("The packet buffer \"Trebusk\": keeps the messages it is handed in its ring files\n"
                           "and passes them to the database adapter.")))
        return 0;
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);
    QApplication::setApplicationName(QString::fromUtf16(Caption::PacketBuffer));
    // Message boxes stay open after the window closes; closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Two packet buffers would write the same ring files.
    const process::SingleInstance instance(QStringLiteral("TFormMain"), QString::fromUtf16(Caption::PacketBuffer));
    if (instance.cannotRun())
        return 1;
    if (!instance.isFirst())
        return 0;

    packetbuf::PacketBuffer buffer({paths::homeDir(), packetbuf::DrainSettings::fromEnvironment()});
    packetbuf::TFormMain form;
    // Problems at start are told before the window is shown.
    QObject::connect(&buffer, &packetbuf::PacketBuffer::problem, &form, &packetbuf::TFormMain::showProblem);
    if (!buffer.FormCreate())
        return 1;
    form.watch(buffer);
    QObject::connect(&form, &packetbuf::TFormMain::closed, &app, &QCoreApplication::quit);
    QObject::connect(&form, &packetbuf::TFormMain::visibilityChanged, buffer.window(), &winmsg::Window::setVisible);
    QObject::connect(buffer.window(), &winmsg::Window::closeRequested, &form, &QWidget::close);
    form.show();
    buffer.FormShow();

    const int status = app.exec();
    if (!buffer.FormClose(kStopGrace)) {
        // The thread in the send ends with the program, as the record's next start will deliver it.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

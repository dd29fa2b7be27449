/*
 * Carries the program from the single-instance check to the end of its event loop. Only the first
 * start gets as far as opening the ini and creating the main window, which signals then join to a
 * winmsg::Window of the same class and caption. The visibility of the main window goes out to that
 * endpoint; requests to restore or close come back from it.
 */
#include "confeditor/ui/program.h"

#include "confeditor/texts.h"
#include "confeditor/ui/mainwindow.h"
#include "platform/process/singleinstance.h"
#include "platform/ui/iniwarning.h"
#include "platform/winmsg/window.h"

#include <QApplication>

namespace qm::confeditor {

int runUlmaro(const QStringList &arguments, const Editors &editors)
{
    const QString windowClass = QString::fromUtf16(kWindowClass);
    const QString caption = QString::fromUtf16(text::MainCaption);
    const process::SingleInstance instance(windowClass, caption);
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }

    const ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::ConfigEditor, arguments);
    ui::warnIfNotText(ini.path());
    MainWindow window(ini, editors);
    winmsg::Window endpoint(windowClass, caption);
    QObject::connect(&window, &MainWindow::visibilityChanged, &endpoint, &winmsg::Window::setVisible);
    QObject::connect(&endpoint, &winmsg::Window::showRequested, &window, [&window](winmsg::ShowCommand command) {
        if (command == winmsg::ShowCommand::Restore)
            window.restore();
    });
    QObject::connect(&endpoint, &winmsg::Window::closeRequested, &window, &QDialog::reject);
    // With the quit on the last closed window switched off below, this connection is what ends
    // exec().
    QObject::connect(&window, &QDialog::finished, qApp, &QCoreApplication::quit);
    QApplication::setQuitOnLastWindowClosed(false); // the window hides while the configurator runs
    window.show();
    QApplication::exec();
    return 0;
}

} // namespace qm::confeditor

/*
 * Shows a row of buttons and a popup menu that open editors over one shared ini_. Some editors are
 * dialogs run here, others are functions supplied in editors_, and one button starts a separate
 * program. While that program runs, waitsForConfigurator_ is set and the window stays hidden;
 * restore() does nothing until the exit waiter has shown the window again. Shows, and hides that
 * do not come from the window system, are reported through visibilityChanged.
 */
#include "confeditor/ui/mainwindow.h"

#include "confeditor/mainsettings.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "confeditor/ui/flowcomputerlistdialog.h"
#include "confeditor/ui/generalsettingsdialog.h"
#include "confeditor/ui/pathsdialog.h"
#include "platform/process/exitwaiter.h"
#include "platform/process/process.h"
#include "platform/ui/messagebox.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QtDebug>

namespace qm::confeditor {

namespace {

constexpr QSize kButtonSize(112, 48);
constexpr int kSiteTreeCommand = 119;

} // namespace

MainWindow::MainWindow(ombrel::Ombrel ini, Editors editors, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), editors_(std::move(editors))
{
    setWindowTitle(QString::fromUtf16(text::MainCaption));
    auto *row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);
    // The order of this table is the order of the row. A button whose editor was not supplied
    // stays visible but disabled.
    const struct {
        const char16_t *caption;
        int id;
        std::function<void()> action;
        bool available;
    } buttons[] = {
        {text::PathsButton, 1000, [this] { openPaths(); }, true},
        {text::FlowComputersButton, 1001, [this] { openFlowComputers(); }, true},
        {text::GasCompositionsButton, 1002, [this] { openEditor(editors_.gasCompositions); },
         bool(editors_.gasCompositions)},
        {text::PollGroupsButton, 1003, [this] { openEditor(editors_.pollGroups); }, bool(editors_.pollGroups)},
        {text::GeneralSettingsButton, 1004, [this] { openGeneralSettings(); }, true},
        {text::ConfiguratorButton, 1005, [this] { runDbConfigProgram(); }, true},
    };
    for (const auto &b : buttons) {
        QPushButton *button = addButton(b.caption, b.id);
        button->setEnabled(b.available);
        connect(button, &QPushButton::clicked, this, b.action);
        row->addWidget(button);
    }
    buildWindowMenu();

    if (const std::optional<QPoint> position = storedWindowPosition(ini_))
        move(*position);
    prepareOnOpen(ini_);
}

MainWindow::~MainWindow()
{
    saveWindowPosition(ini_, pos());
}

QPushButton *MainWindow::addButton(const char16_t *caption, int id)
{
    auto *button = new QPushButton(QString::fromUtf16(caption), this);
    setControlId(button, id);
    button->setFixedSize(kButtonSize);
    // Push buttons in a QDialog are auto-default otherwise, and Enter would press one of them.
    button->setAutoDefault(false);
    return button;
}

// The window menu of the platform is the window manager's; ours opens on a right
// click or Alt+Space and carries the site tree.
void MainWindow::buildWindowMenu()
{
    windowMenu_ = new QMenu(this);
    QAction *siteTree = windowMenu_->addAction(QString::fromUtf16(text::SiteTreeMenuItem));
    siteTree->setObjectName(controlName(kSiteTreeCommand));
    siteTree->setEnabled(bool(editors_.siteTree));
    connect(siteTree, &QAction::triggered, this, [this] { openEditor(editors_.siteTree); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    windowMenu_->popup(event->globalPos());
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are compared as a whole, so Alt+Shift+Space is not taken here. Keys not taken
    // go on to QDialog, which closes the window on Escape.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        windowMenu_->popup(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit visibilityChanged(true);
}

// A minimised window still counts as shown: another start restores it.
void MainWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising. A hide made through Qt,
    // such as hide() or closing the window, is announced.
    if (!event->spontaneous())
        emit visibilityChanged(false);
}

void MainWindow::restore()
{
    // Showing the window now would break the hidden wait; the exit waiter shows it when the
    // program ends.
    if (waitsForConfigurator_)
        return;
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::openEditor(const Editors::Editor &editor)
{
    if (editor)
        editor(this, ini_);
}

void MainWindow::openPaths()
{
    PathsDialog dialog(ini_, this);
    dialog.exec();
}

void MainWindow::openFlowComputers()
{
    FlowComputerListDialog dialog(ini_, editors_.flowComputer, this);
    dialog.exec();
}

void MainWindow::openGeneralSettings()
{
    GeneralSettingsDialog dialog(ini_, this);
    dialog.exec();
}

// The configurator of the viewer's settings shares the operator's attention with
// nothing else: the window hides until it ends, however long he works in it.
void MainWindow::runDbConfigProgram()
{
    const QString commandLine = configuratorCommandLine(ini_);
    const process::Started started = process::startCommandLine(commandLine);
    // At this point the window is not hidden and no waiter exists, so returning after the message
    // leaves it usable.
    if (!started) {
        qWarning("Configurator not started: %s: %s", qPrintable(started.program), qPrintable(started.error));
        ui::messageBox(this, commandLine, QString::fromUtf16(text::CannotStart), ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    // Set before hide(), so that a slot called directly by visibilityChanged(false) already finds
    // waitsForConfigurator() true.
    waitsForConfigurator_ = true;
    hide();
    auto *waiter = new process::ExitWaiter(started.pid, this);
    connect(waiter, &process::ExitWaiter::ended, this, [this, waiter] {
        // The waiter is the sender of the signal being handled, so its deletion is left to the
        // event loop. The flag is cleared before show(), so listeners to visibilityChanged(true)
        // no longer see a wait.
        waiter->deleteLater();
        waitsForConfigurator_ = false;
        show();
    });
}

} // namespace qm::confeditor

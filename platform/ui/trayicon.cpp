/*
 * Chooses between a real tray icon and none, and between hiding a window and minimising it, by
 * asking whether the desktop has a tray. The constructor asks once: without a tray `icon_` stays
 * null for good, so the other methods test it.
 */
#include "platform/ui/trayicon.h"

#include <QLoggingCategory>
#include <QSystemTrayIcon>
#include <QWidget>

#include <atomic>

namespace qm::ui {

namespace {

Q_LOGGING_CATEGORY(lcTray, "qm.ui.tray")

} // namespace

bool systemTrayAvailable()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    // test_and_set() returns the earlier value, so only the first caller logs, even among several
    // threads.
    if (!said.test_and_set())
        qCInfo(lcTray, "the desktop has no system tray: windows that live in it stay in the task bar, minimised");
    return false;
}

void hideIntoTray(QWidget *window)
{
    if (systemTrayAvailable())
        window->hide();
    else
        window->showMinimized();
}

TrayIcon::TrayIcon(const QIcon &idle, const QIcon &busy, const QString &toolTip, QObject *parent)
    : QObject(parent), idle_(idle), busyIcon_(busy)
{
    if (!systemTrayAvailable())
        return;
    icon_ = std::make_unique<QSystemTrayIcon>(idle_);
    icon_->setToolTip(toolTip);
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit leftPressed();
        else if (reason == QSystemTrayIcon::Context)
            emit rightPressed();
    });
    icon_->show();
}

// Defined here because deleting the icon needs the full QSystemTrayIcon type, which the header
// only declares.
TrayIcon::~TrayIcon() = default;

void TrayIcon::setBusy(bool busy)
{
    // Stored even without an icon, so isBusy() stays right.
    busy_ = busy;
    if (icon_)
        icon_->setIcon(busy ? busyIcon_ : idle_);
}

bool TrayIcon::isShown() const { return icon_ && icon_->isVisible(); }

} // namespace qm::ui

#include "platform/ui/trayicon.h"

#include <QSystemTrayIcon>

namespace qm::ui {

TrayIcon::TrayIcon(const QIcon &idle, const QIcon &busy, const QString &toolTip, QObject *parent)
    : QObject(parent), idle_(idle), busyIcon_(busy)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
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

TrayIcon::~TrayIcon() = default;

void TrayIcon::setBusy(bool busy)
{
    busy_ = busy;
    if (icon_)
        icon_->setIcon(busy ? busyIcon_ : idle_);
}

bool TrayIcon::isShown() const { return icon_ && icon_->isVisible(); }

} // namespace qm::ui

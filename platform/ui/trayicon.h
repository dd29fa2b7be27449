#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;

// A tray icon with an idle and a busy picture. Where the desktop has no tray the
// object still works and shows nothing.
namespace qm::ui {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon &idle, const QIcon &busy, const QString &toolTip, QObject *parent = nullptr);
    ~TrayIcon() override;

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Whether the icon stands in a tray.
    bool isShown() const;

signals:
    void leftPressed();
    void rightPressed();

private:
    QIcon idle_;
    QIcon busyIcon_;
    bool busy_ = false;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace qm::ui

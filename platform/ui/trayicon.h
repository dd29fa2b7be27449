#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;
class QWidget;

// A tray icon with an idle and a busy picture. Where the desktop has no tray the
// object still works and shows nothing.
namespace qm::ui {

// Whether the desktop has a system tray. The first answer "no" is said in the log.
bool systemTrayAvailable();

// Puts away a window that lives in the tray: hidden where there is a tray (its
// icons bring back what the user needs), else minimised in the task bar, so that
// the user can still reach it.
void hideIntoTray(QWidget *window);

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

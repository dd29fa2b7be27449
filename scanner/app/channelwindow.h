#pragma once

#include "common/config/ombrel.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace qm::ui {
class TrayIcon;
}

// The window of one channel (dialog 103, "Канал N"): the exchange log, the result
// and status lines, the state of the channel, the computer and run being read with
// some instantaneous values, and the buttons that stop the request. Created hidden;
// the main dialog's check boxes and the tray icon show and hide it.
namespace qm::scanner::app {

class ChannelWindow : public QDialog {
    Q_OBJECT
public:
    ChannelWindow(int index, const ombrel::Ombrel &ini, bool offerDump);
    ~ChannelWindow() override;

    int index() const { return m_index; }

    void appendLog(const QString &line);
    void appendStatus(const QString &line);
    void setState(const QString &text);
    // A value label (1024, 1025, 1044..1049) or a caption label (1080..1083), which
    // shows only while it has text.
    void setLabel(int control, const QString &text);
    void setBusy(bool busy);

    // Channels 1..8 have a tray icon (no tray on the desktop: none is shown).
    void addTrayIcon(const QIcon &idle, const QIcon &busy);
    ui::TrayIcon *trayIcon() const { return m_tray.get(); }

    // Shows or hides the window as the main dialog's box or the tray asks.
    void showFromTray();
    void hideFromTray();

    // Whether the operator ever had it on screen; only then is its position kept.
    bool wasShown() const { return m_wasShown; }
    void savePosition(ombrel::Batch &batch) const;

signals:
    void stopKeepRequested(int index);
    void stopDisconnectRequested(int index);
    void dumpModeChanged(int index, int mode);
    // Shown or hidden by the tray icon or its own close button: the main dialog's
    // box follows.
    void shownByOperator(int index, bool shown);
    void busyChanged(int index, bool busy);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Escape does nothing here, as in the dialogs of the original.
    void reject() override {}

private:
    void build(bool offerDump);
    void restorePosition(const ombrel::Ombrel &ini);

    const int m_index;
    QPlainTextEdit *m_log = nullptr;
    QPlainTextEdit *m_status = nullptr;
    QLabel *m_state = nullptr;
    std::unique_ptr<ui::TrayIcon> m_tray;
    bool m_wasShown = false;
};

} // namespace qm::scanner::app

#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace qm::packetbuf {

// The window "Trebusk": a small panel, minimised right after it is shown. The
// intake and the drain threads run behind it; it shows their messages, the
// count of dead letters with the last reason, and a storage that refuses all.
// Its context menu offers the dead letters to the adapter again.
class TFormMain : public QWidget {
    Q_OBJECT

  public:
    explicit TFormMain(QWidget *parent = nullptr);

    // A message box without owner; empty caption: the program's own.
    void showProblem(const QString &text, const QString &caption, bool information);
    void Timer1Timer();
    void showDeadLetters(int count, const QString &lastReason);
    void showStorageRefusing(bool refusing, const QString &why);
    QString statusText() const { return status_->text(); }

  signals:
    void offerDeadLettersRequested();
    void visibilityChanged(bool visible);
    void closed();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void showStatus();

    QTimer Timer1;
    QLabel *status_ = nullptr;
    QString deadLetters_;
    QString refusing_;
    bool minimisedOnce_ = false;
};

} // namespace qm::packetbuf

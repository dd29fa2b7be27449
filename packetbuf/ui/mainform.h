#pragma once

#include <QTimer>
#include <QWidget>

namespace qm::packetbuf {

// The window "Trebusk": a small panel, minimised right after it is shown. The
// intake and the drain threads run behind it; it shows their messages.
class TFormMain : public QWidget {
    Q_OBJECT

  public:
    explicit TFormMain(QWidget *parent = nullptr);

    // A message box without owner; empty caption: the program's own.
    void showProblem(const QString &text, const QString &caption, bool information);
    void Timer1Timer();

  signals:
    void visibilityChanged(bool visible);
    void closed();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    QTimer Timer1;
    bool minimisedOnce_ = false;
};

} // namespace qm::packetbuf

#pragma once

#include "packetbuf/packetbuffer.h"

#include <QLabel>
#include <QMap>
#include <QTimer>
#include <QWidget>

namespace qm::packetbuf {

// The window "Trebusk": a small panel, minimised right after it is shown. The
// intake and the drain threads run behind it; it shows their messages, the
// count of dead letters with the last reason, a storage that refuses all, the
// streams that wait long for the adapter, and a full ring, each with the time it
// cleared, and the set-aside letters that wait with when they go. Its context menu offers the dead letters to the adapter again.
class TFormMain : public QWidget {
    Q_OBJECT

  public:
    explicit TFormMain(QWidget *parent = nullptr);

    // Shows what the packet buffer tells of its rings and dead letters, and offers
    // the dead letters again when asked. Its problems are connected apart: they
    // come before the window.
    void watch(PacketBuffer &buffer);

    // A message box without owner; empty caption: the program's own.
    void showProblem(const QString &text, const QString &caption, bool information);
    void Timer1Timer();
    void showDeadLetters(int count, const QString &lastReason);
    // How many set-aside letters wait, and when they go to the adapter.
    void showSetAside(int waiting, const DrainThread::OfferPlan &plan);
    void showStorageRefusing(bool refusing, const QString &why);
    void showRingFull(Ring ring, bool full, int refused);
    void showStreamsWaiting(Ring ring, const QStringList &streams);
    QString statusText() const { return status_->text(); }

  signals:
    void offerDeadLettersRequested();
    void visibilityChanged(bool visible);
    void closed();

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void showStatus();
    void fitToText();

    QTimer Timer1;
    QLabel *status_ = nullptr;
    QString deadLetters_;
    QString refusing_;
    QMap<Ring, QString> ringFull_;
    QMap<Ring, QStringList> waiting_;
    // Each stream's end of waiting, the newest last.
    QStringList noLongerWaiting_;
    int setAside_ = 0;
    DrainThread::OfferPlan offerPlan_;
    int fitWidth_ = 0; // once it tells anything
    bool minimisedOnce_ = false;
};

} // namespace qm::packetbuf

#pragma once

#include "common/ringnotices.h"
#include "packetbuf/adapterlink.h"
#include "packetbuf/buf_thread.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
#include "packetbuf/ringfile.h"
#include "packetbuf/scn_buf_thread.h"
#include "packetbuf/storagewatch.h"
#include "platform/process/programkeeper.h"
#include "platform/winmsg/window.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace qm::packetbuf {

enum class Ring { Rtv, Scn };

// The packet buffer without its window: the ring files in the home folder, the
// intake of the window "Trebusk" and the two drain threads.
//
// A message is answered 0 only when it is stored in its ring (and on disk), −1
// when it is not: it does not fit a record, its tag is neither "RTV" nor "SCN",
// or it is a scanner packet and its ring is full (the scanner reads it again at
// its next poll). A device message that its full ring cannot take has its records
// saved to the dead-letter file and is answered PACKET_SET_ASIDE, so that the
// device is answered; the later messages of its device go behind them there until
// the drain has offered them, which it does itself. The drain threads free a record only after its content is
// delivered, so what the intake stored survives a crash or a stop.
class PacketBuffer : public QObject {
    Q_OBJECT

  public:
    struct Options {
        QString homeDir; // the ring files and the dead-letter file
        DrainSettings drain;
        std::chrono::milliseconds adapterStartWait{60000};
        // An adapter that ends while the packet buffer runs is started again (and
        // with it the network server it keeps), with or without traffic.
        process::ProgramKeeper::Pauses adapterRestart{};
    };

    explicit PacketBuffer(Options options, QObject *parent = nullptr);
    ~PacketBuffer() override;

    // Start-up: the adapter, started when it is missing; both ring files, made or
    // checked; the start positions; the drain threads, not yet draining; the
    // window "Trebusk". False (after a problem) when the program must end.
    bool FormCreate();
    // Draining begins, and the adapter is kept running.
    void FormShow();
    // The window goes, draining stops and the adapter is left alone. True when both threads ended within
    // `grace`; a send to the adapter in progress may hold one longer.
    bool FormClose(std::chrono::milliseconds grace);

    std::int32_t StoreIncomingMessage(const winmsg::Message &message);

    // 0 before FormCreate and after FormClose.
    winmsg::Window *window() const { return window_.get(); }
    int RingWriteIndex(Ring ring) const;
    // -1 for a ring that is not drained.
    int RingReadIndex(Ring ring) const;
    QString ringPath(Ring ring) const;
    QString deadLetterPath() const { return deadLetters_.path(); }
    DeadLetters::Summary deadLetterSummary() const { return deadLetters_.summary(); }
    // The dead letters go to the adapter again, from a drain thread.
    void offerDeadLetters();

  signals:
    // A message box for the operator (empty caption: the program's own). Also
    // emitted from the drain threads.
    void problem(const QString &text, const QString &caption, bool information);
    // The adapter started refusing every packet (why), or stores again. Told by the
    // drain threads, emitted on the buffer's thread.
    void storageRefusing(bool refusing, const QString &why);
    // The dead-letter file changed. From any thread.
    void deadLettersChanged();
    // A ring was found full, or takes messages again; how many it did not take
    // while it was full. A ring still full after a restart is told again at FormShow.
    void ringFull(Ring ring, bool full, int refused);
    // The streams of a ring (a pipe's or a device's records of one letter) that
    // have waited longer than the settings allow, by name; empty when none does
    // any more. Told by the drain threads, emitted on the buffer's thread.
    void streamsWaiting(Ring ring, const QStringList &streams);
    // When the set-aside letters go to the adapter, whenever that changes; emitted on
    // the buffer's thread.
    void offerPlanned(const DrainThread::OfferPlan &plan);

  private:
    // One ring file as the intake writes it.
    struct Intake {
        explicit Intake(RingLayout ringLayout) : layout(ringLayout) {}

        RingLayout layout;
        std::optional<RingFile> file;
        std::atomic<int> RingWriteIndex{0};
        int refused = 0; // messages refused since the ring was last found full
        bool fullAtStart = false; // still full from a run before; told at FormShow
    };

    bool openRing(Intake &intake, int &readIndex, std::optional<RingFile> &drainFile);
    std::int32_t store(Intake &intake, const std::optional<QByteArray> &content, const winmsg::Message &message);
    std::int32_t refuseForFullRing(Intake &intake, const winmsg::Message &message);
    void noteTakesAgain(Intake &intake);
    void watchRoom();
    bool setAside(const QByteArray &deviceMessage, const QString &why);
    std::optional<std::int32_t> queueBehindSetAside(const winmsg::Message &message);
    DrainThread *offeringDrain() const;
    Ring ringOf(const Intake &intake) const;
    void tellWaitingStreams(Ring ring, DrainThread &drain);
    Intake *intakeOfTag(std::uint32_t dwData);
    void restoreFullNotice(Intake &intake, const QByteArray &flags, int writeIndex);

    Options options_;
    AdapterLink adapter_;
    process::ProgramKeeper adapterKeeper_;
    DeadLetters deadLetters_;
    RingNotices notices_;
    StorageWatch storage_;
    Intake rtv_;
    Intake scn_;
    std::unique_ptr<TBuf_Thread> rtvThread_;
    std::unique_ptr<TScn_Buf_Thread> scnThread_;
    std::unique_ptr<winmsg::Window> window_;
    QTimer roomWatch_;
};

} // namespace qm::packetbuf

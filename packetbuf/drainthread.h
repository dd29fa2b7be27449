#pragma once

#include "packetbuf/adapterlink.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
#include "packetbuf/ringfile.h"
#include "packetbuf/storagewatch.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace qm::packetbuf {

// What both drain threads share.
struct DrainContext {
    DrainSettings settings;
    AdapterLink &adapter;
    DeadLetters &deadLetters;
    StorageWatch &storage;
};

// Empties one ring file into the adapter, one record at a time in ring order. A
// record stays used until its content is delivered: stored by the adapter, or
// saved to the dead-letter file when the adapter refuses it while it stores
// others. So a record whose delivery a stop or a crash cut short is delivered
// again after the next start.
//
// While the adapter stores nothing at all, the record at the front is held: it
// is offered again after a pause that grows to a cap, and the ring fills behind
// it. At the end of each pause the next waiting record is offered once too, so
// that a front record the adapter can never take does not stop the ring while
// the storage works.
class DrainThread {
  public:
    // What became of a used record: delivered (it is freed), left for the next
    // start, to be taken again a moment later, or held while nothing is stored.
    enum class Delivery { Done, Stopped, Again, Held };
    enum class Sent { Stored, GivenUp, Stopped, NotSaved, Held };
    using Deliver = std::function<Delivery(const QByteArray &record)>;

    // `writeIndex` is the intake's RingWriteIndex of the same file: a free record
    // that the writer has passed is a gap left by an earlier program, not the end
    // of the messages.
    DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context);
    ~DrainThread();
    DrainThread(const DrainThread &) = delete;
    DrainThread &operator=(const DrainThread &) = delete;

    // Sets DrainEnabled: the thread runs until requestStop().
    void start(Deliver deliver);
    // Clears DrainEnabled; a send in progress is waited for, a pause is cut short.
    void requestStop();
    // True when the thread has ended (or never ran) within the time.
    bool waitEnded(std::chrono::milliseconds timeout);

    // The dead letters are offered to the adapter again, on this thread before
    // its next record.
    void requestOffer() { offerRequested_.store(true); }

    int RingReadIndex() const { return readIndex_.load(); }
    QString ringName() const { return file_.fileName(); }
    const DrainSettings &settings() const { return context_.settings; }

    // For the deliverers, on the thread. A packet to the adapter's window, sent
    // up to three times while it is not stored. Still refused, it is given up to
    // the dead-letter file when other packets were stored after its first
    // refusal and before its last send, and held otherwise. A missing adapter is waited for without limit.
    Sent sendWithRetries(std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);
    // How a packet's outcome ends the delivery of its ring record early; nothing
    // when the next packet may follow.
    static std::optional<Delivery> endsDelivery(Sent sent);
    // A ring record that does not read as a message, to the dead-letter file.
    Delivery saveUnreadable(const QByteArray &record);
    // False when the thread is to stop.
    bool pause(std::chrono::milliseconds duration);

  private:
    void Execute(std::stop_token stop);
    void drainStep();
    void holdFront(int index);
    void offerNextWaiting(int front);
    struct Offered {
        int stored = 0;
        int refused = 0; // and saved again
        int kept = 0;    // no packets
        int waiting = 0; // for the next offer
    };
    void offerDeadLetters();
    bool offerLines(Offered &offered);
    // Runs `work` for a packet offered aside of the front record.
    template <typename Work> auto aside(Work &&work);
    Sent giveUp(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);
    void reportSteppedOver();
    bool releaseRecord(int index);
    void advance();
    winmsg::Hwnd adapterWindow();

    RingFile file_;
    std::atomic<int> readIndex_;
    const std::atomic<int> &writeIndex_;
    DrainContext context_;
    Deliver deliver_;
    winmsg::Hwnd adapter_ = 0; // as last found
    int steppedOver_ = 0;      // free records among waiting ones, left by an earlier program
    int firstSteppedOver_ = 0;
    // When the first refusal of the front record's packet came back, and of a
    // packet offered aside of it (the waiting record offered after a held front,
    // a dead letter offered again).
    std::optional<StorageWatch::Clock::time_point> firstRefusal_;
    std::optional<StorageWatch::Clock::time_point> firstAsideRefusal_;
    bool offeringAside_ = false;
    std::atomic<bool> offerRequested_{false};
    std::chrono::milliseconds heldPause_{0};
    std::stop_token stop_;
    std::mutex pauseMutex_;
    std::condition_variable_any pauseWake_;
    std::mutex endMutex_;
    std::condition_variable endWake_;
    bool ended_ = true;
    std::jthread thread_; // last: it ends before the members it uses go
};

} // namespace qm::packetbuf

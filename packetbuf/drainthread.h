#pragma once

#include "packetbuf/adapterlink.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
#include "packetbuf/ringfile.h"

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
};

// Empties one ring file into the adapter, one record at a time in ring order. A
// record stays used until its content is delivered: stored by the adapter, or
// saved to the dead-letter file after the last refused send. So a record whose
// delivery a stop or a crash cut short is delivered again after the next start.
class DrainThread {
  public:
    // What became of a used record: delivered (it is freed), left for the next
    // start, or to be taken again a moment later.
    enum class Delivery { Done, Stopped, Again };
    enum class Sent { Stored, GivenUp, Stopped, NotSaved };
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

    int RingReadIndex() const { return readIndex_.load(); }
    QString ringName() const { return file_.fileName(); }
    const DrainSettings &settings() const { return context_.settings; }

    // For the deliverers, on the thread. A packet to the adapter's window, sent
    // up to three times while it is not stored; given up to the dead-letter file
    // after that. A missing adapter is waited for without limit.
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
    std::stop_token stop_;
    std::mutex pauseMutex_;
    std::condition_variable_any pauseWake_;
    std::mutex endMutex_;
    std::condition_variable endWake_;
    bool ended_ = true;
    std::jthread thread_; // last: it ends before the members it uses go
};

} // namespace qm::packetbuf

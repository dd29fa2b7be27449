#pragma once

#include "common/devicepacket.h"
#include "netserver/packetframer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace qm::callingin {

struct DeviceSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    DevicePacket::Header header;
    QByteArray kinds = "r";                       // record letters of the regular messages
    // Each regular message carries one record of each kind, stamped with today, the
    // last whole hour or the minute (a steady load); with `onlyNew`, the records of
    // those kinds the device has made since its message before, as a field device
    // sends them (recordTimesBetween), its first message those of the last day.
    bool onlyNew = false;
    int messages = 1;                             // regular messages before the device hangs up
    std::chrono::milliseconds interval{1000};     // between one answered message and the next regular one
    std::chrono::milliseconds replyTimeout{5000}; // no reply by then: the message goes again
    int sendLimit = 3;                            // sends of one message before it is given up
    // A call refused or cut off: the device calls again after this pause and sends
    // its unanswered message again. It gives up after `callLimit` calls in a row
    // that got no reply.
    std::chrono::milliseconds callPause{2000};
    int callLimit = 5;
    // The device's clock; it stamps its records with the clock's reading (common/wallclock.h).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The record of a kind and time in a regular message; unset: buildRecord's.
    // For records with the values of a particular day or hour.
    std::function<std::optional<QByteArray>(char letter, const QDateTime &time)> record;
};

// What a device did, for its report.
struct DeviceStats {
    int sent = 0;            // sends, repeats included
    int answered = 0;        // messages that got a valid reply
    int resent = 0;          // repeats after a missing reply
    int timedOut = 0;        // sends whose reply did not come within replyTimeout
    int lost = 0;            // messages given up: after sendLimit sends, or left when the calls failed
    int calledAgain = 0;     // calls after a refused or cut-off one
    int refused = 0;         // calls that ended before a reply came on them
    std::chrono::milliseconds longestRefusal{0}; // of those, the longest from calling to the end
    int badReplies = 0;      // replies that do not answer the message sent
    QList<QByteArray> tasks; // task blocks taken, in order
    bool hungUpByServer = false;
};

// A flow computer that calls in over TCP: it connects, sends its regular
// messages with records of the configured kinds, checks every reply against the
// message it answers and takes the task a reply carries. It answers a task at once
// with the records it asks for in the next messages, and sends a message again when
// no reply came in time. A call that is refused or cut off is made again after a
// pause, as a device calls back, and the message that got no reply goes again.
class CallingInDevice : public QObject {
    Q_OBJECT

  public:
    explicit CallingInDevice(DeviceSettings settings, QObject *parent = nullptr);
    ~CallingInDevice() override;

    void start();
    const DeviceSettings &settings() const { return settings_; }
    const DeviceStats &stats() const { return stats_; }
    bool isFinished() const { return finished_; }

    // Why a reply does not answer the message; empty when it does.
    static QString checkReply(const QByteArray &message, const QByteArray &reply);

  signals:
    void note(const QString &line);
    void finished();

  private:
    void call();
    void connected();
    void callLost(const QString &why);
    void sendNext();
    void send();
    std::optional<QByteArray> nextMessage();
    QList<QByteArray> regularRecords(const QDateTime &at) const;
    void readReplies();
    void takeReply(const QByteArray &reply);
    void replyMissing();
    void finish(bool byServer);

    DeviceSettings settings_;
    QTcpSocket socket_;
    QTimer replyTimer_;
    QTimer intervalTimer_;
    QTimer callTimer_;
    std::optional<netserver::PacketFramer> framer_;
    QByteArray current_; // the message waiting for its reply
    int sendsOfCurrent_ = 0;
    int regularSent_ = 0;
    QDateTime lastRegularAt_; // when the last regular message was made, with onlyNew
    int callsUnanswered_ = 0; // calls in a row without a reply
    netserver::PacketFramer::TimePoint calledAt_;
    bool answeredOnCall_ = false;
    QList<QByteArray> owed_;  // records that tasks asked for, not sent yet
    DeviceStats stats_;
    bool finished_ = false;
};

} // namespace qm::callingin

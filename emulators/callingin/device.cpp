/*
 * Plays one flow computer on a TCP connection, driven by socket signals and three timers. start()
 * calls the server; once connected, sendNext() makes a message and send() writes it, and a good
 * reply in takeReply() clears it and starts the interval that leads to the next one. current_ is
 * the single message waiting for its reply and is empty when there is none; owed_ holds records
 * not yet put into a message. A lost connection goes to callLost(), which calls again with
 * current_ kept or gives up.
 */
#include "emulators/callingin/device.h"

#include "common/crc16.h"
#include "common/wallclock.h"
#include "emulators/callingin/records.h"

#include <algorithm>

namespace qm::callingin {

namespace {

namespace Packet = DevicePacket;

netserver::PacketFramer::TimePoint now()
{
    return netserver::PacketFramer::Clock::now();
}

// The readings a regular message stamps its records with: today's day, the last
// whole hour, or the minute of the reading `at`.
QDateTime regularTime(char letter, const QDateTime &at)
{
    switch (letter) {
    case 'd':
        return wallClock(at.date(), QTime(0, 0));
    case 'r':
        // One hour back from the hour that has begun: 10:20 gives 09:00, and 00:30 gives 23:00 of
        // the day before.
        return wallClock(at.date(), QTime(at.time().hour(), 0)).addSecs(-3600);
    default:
        return wallClock(at.date(), QTime(at.time().hour(), at.time().minute()));
    }
}

} // namespace

CallingInDevice::CallingInDevice(DeviceSettings settings, QObject *parent)
    : QObject(parent), settings_(std::move(settings))
{
    replyTimer_.setSingleShot(true);
    intervalTimer_.setSingleShot(true);
    // callLost() takes an active callTimer_ for a call already planned, so the timer has to go
    // inactive once it fires.
    callTimer_.setSingleShot(true);
    connect(&replyTimer_, &QTimer::timeout, this, &CallingInDevice::replyMissing);
    connect(&intervalTimer_, &QTimer::timeout, this, &CallingInDevice::sendNext);
    connect(&callTimer_, &QTimer::timeout, this, &CallingInDevice::call);
    connect(&socket_, &QTcpSocket::connected, this, &CallingInDevice::connected);
    connect(&socket_, &QTcpSocket::readyRead, this, &CallingInDevice::readReplies);
    connect(&socket_, &QTcpSocket::disconnected, this,
            [this] { callLost(QStringLiteral("connection closed by the server")); });
    // An error on a socket that is still connected is left to the disconnected signal.
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_.state() != QAbstractSocket::ConnectedState)
            callLost(QStringLiteral("connection failed: %1").arg(socket_.errorString()));
    });
}

// The socket outlives the timers and says it disconnected as it is destroyed: a
// device that goes away on the line must not take that for a lost call.
CallingInDevice::~CallingInDevice()
{
    socket_.disconnect(this);
}

void CallingInDevice::start()
{
    call();
}

void CallingInDevice::call()
{
    // A reply is one frame: its bytes come together, so the reply deadline bounds both waits.
    calledAt_ = now();
    answeredOnCall_ = false;
    // A new framer for each call, so that half a reply from the last connection is not joined to
    // the bytes of this one.
    framer_.emplace(Packet::kReplyStart, settings_.replyTimeout, settings_.replyTimeout, calledAt_);
    socket_.abort();
    socket_.connectToHost(settings_.host, settings_.port);
}

void CallingInDevice::connected()
{
    if (current_.isEmpty())
        sendNext();
    else
        send(); // the message the last call left unanswered
}

void CallingInDevice::callLost(const QString &why)
{
    // One loss can arrive through both socket handlers; the first starts callTimer_ and the second
    // stops here. The test also ignores the disconnect that finish() itself causes.
    if (finished_ || callTimer_.isActive())
        return;
    replyTimer_.stop();
    intervalTimer_.stop();
    if (!answeredOnCall_) {
        ++stats_.refused;
        stats_.longestRefusal = std::max(
            stats_.longestRefusal, std::chrono::duration_cast<std::chrono::milliseconds>(now() - calledAt_));
    }
    // takeReply() sets the count back to zero, so only losses without a good reply in between add
    // up to the limit.
    if (++callsUnanswered_ >= settings_.callLimit) {
        // Regular messages never made plus the one in flight: with 10 asked for, 3 made and the
        // third unanswered, 7 + 1 = 8 are given up.
        const int unsent = std::max(0, settings_.messages - regularSent_) + (current_.isEmpty() ? 0 : 1);
        stats_.lost += unsent;
        emit note(QStringLiteral("%1; %2 calls without a reply: %3 messages given up")
                      .arg(why)
                      .arg(callsUnanswered_)
                      .arg(unsent));
        finish(true);
        return;
    }
    ++stats_.calledAgain;
    emit note(QStringLiteral("%1; calling again in %2 ms").arg(why).arg(settings_.callPause.count()));
    callTimer_.start(settings_.callPause);
}

QList<QByteArray> CallingInDevice::regularRecords(const QDateTime &at) const
{
    QList<QByteArray> records;
    for (const char letter : settings_.kinds) {
        const QList<QDateTime> times = settings_.onlyNew ? recordTimesBetween(letter, lastRegularAt_, at)
                                                         : QList<QDateTime>{regularTime(letter, at)};
        for (const QDateTime &time : times) {
            // settings_.record, when set, takes the place of buildRecord(); a time for which the
            // one in use gives nothing is left out.
            if (const std::optional<QByteArray> record =
                    settings_.record ? settings_.record(letter, time) : buildRecord(letter, time, settings_.header))
                records.append(*record);
        }
    }
    return records;
}

// The records that tasks asked for first; a regular message when none is owed. A
// regular message with more than one message holds leaves the rest owed; one
// with nothing new is sent all the same: the server hands its tasks over in replies.
std::optional<QByteArray> CallingInDevice::nextMessage()
{
    if (owed_.isEmpty()) {
        if (regularSent_ >= settings_.messages)
            return std::nullopt;
        ++regularSent_;
        const QDateTime at = wallClock(settings_.clock());
        owed_ = regularRecords(at);
        // Moved on only after regularRecords() has used the old value, and to the same reading, so
        // that the next message starts where this one ended.
        lastRegularAt_ = at;
    }
    QByteArray records;
    // What does not fit stays in owed_ and goes into the next message, which then does not count
    // as a new regular one.
    while (!owed_.isEmpty() && Packet::kMinLength + records.size() + owed_.first().size() <= Packet::kMaxLength)
        records += owed_.takeFirst();
    return Packet::buildMessage(settings_.header, records);
}

void CallingInDevice::sendNext()
{
    if (finished_)
        return;
    const std::optional<QByteArray> message = nextMessage();
    if (!message) {
        finish(false);
        return;
    }
    current_ = *message;
    sendsOfCurrent_ = 0;
    send();
}

void CallingInDevice::send()
{
    socket_.write(current_);
    ++stats_.sent;
    // The count runs on over calls, so an unanswered message written again on a new connection is
    // a resend.
    if (++sendsOfCurrent_ > 1)
        ++stats_.resent;
    emit note(QStringLiteral("sent %1 bytes%2")
                  .arg(current_.size())
                  .arg(sendsOfCurrent_ > 1 ? QStringLiteral(" again (%1)").arg(sendsOfCurrent_) : QString()));
    replyTimer_.start(settings_.replyTimeout);
}

void CallingInDevice::readReplies()
{
    QByteArray bytes = socket_.readAll();
    while (!bytes.isEmpty()) {
        // One read can hold the end of one reply and the start of another, so the framer says how
        // many bytes it took and the rest is fed again.
        const netserver::PacketFramer::Step step = framer_->feed(bytes, now());
        bytes.remove(0, step.consumed);
        if (step.frame)
            takeReply(*step.frame);
    }
}

void CallingInDevice::takeReply(const QByteArray &reply)
{
    framer_->restart(now(), settings_.replyTimeout);
    const QString problem =
        current_.isEmpty() ? QStringLiteral("no message waits for it") : checkReply(current_, reply);
    // A bad reply leaves current_ and the reply timer alone, so the deadline still decides about
    // sending again. A second reply to a message sent twice can find current_ empty and count as
    // bad too.
    if (!problem.isEmpty()) {
        ++stats_.badReplies;
        emit note(QStringLiteral("bad reply: %1").arg(problem));
        return;
    }
    replyTimer_.stop();
    ++stats_.answered;
    answeredOnCall_ = true;
    callsUnanswered_ = 0;
    current_.clear();
    if (reply[Packet::kTaskFlagAt] == 1) {
        const QByteArray block = reply.mid(Packet::kPayloadAt, reply.size() - Packet::kMinLength);
        stats_.tasks.append(block);
        const std::optional<QList<QByteArray>> records =
            recordsForTask(block, wallClock(settings_.clock()), settings_.header);
        if (records)
            owed_ += *records;
        emit note(QStringLiteral("reply with task %1: %2 records owed")
                      .arg(QString::fromLatin1(block.toHex()))
                      .arg(owed_.size()));
    } else {
        emit note(QStringLiteral("reply"));
    }
    // What a task asked for goes at once, while the device is on the line.
    intervalTimer_.start(owed_.isEmpty() ? settings_.interval : std::chrono::milliseconds(0));
}

// With a limit of 3 and a deadline of 5000 ms, the sends go out at 0, 5000 and 10000 ms and the
// message is given up at 15000. Its records are not put back into owed_.
void CallingInDevice::replyMissing()
{
    ++stats_.timedOut;
    if (sendsOfCurrent_ < settings_.sendLimit) {
        send();
        return;
    }
    ++stats_.lost;
    emit note(QStringLiteral("no reply after %1 sends: message given up").arg(sendsOfCurrent_));
    current_.clear();
    intervalTimer_.start(settings_.interval);
}

void CallingInDevice::finish(bool byServer)
{
    if (finished_)
        return;
    // Set before the socket is closed, because the disconnect that follows runs into callLost(),
    // which must see it.
    finished_ = true;
    replyTimer_.stop();
    intervalTimer_.stop();
    callTimer_.stop();
    stats_.hungUpByServer = byServer;
    if (!byServer) {
        socket_.disconnectFromHost();
        emit note(QStringLiteral("done, hung up"));
    }
    emit finished();
}

// Returns an empty text when the reply is right. The size is tested first, as the later checks
// read at fixed offsets that a shorter reply does not have.
QString CallingInDevice::checkReply(const QByteArray &message, const QByteArray &reply)
{
    if (reply.size() < Packet::kMinLength || Packet::lengthField(reply) != reply.size() || !HasValidCrc16(reply))
        return QStringLiteral("not a sound frame");
    if (std::uint8_t(reply[Packet::kStartAt]) != Packet::kReplyStart)
        return QStringLiteral("start byte 0x%1").arg(std::uint8_t(reply[0]), 2, 16, QLatin1Char('0'));
    if (reply.mid(1, 3) != message.mid(1, 3))
        return QStringLiteral("bytes 1..3 are not the message's");
    const int copiedFrom = Packet::kFirmwareAt;
    if (reply.mid(copiedFrom, Packet::kTaskFlagAt - copiedFrom) !=
        message.mid(copiedFrom, Packet::kTaskFlagAt - copiedFrom))
        return QStringLiteral("header bytes 6..30 are not the message's");
    switch (reply[Packet::kTaskFlagAt]) {
    case 0:
        return reply.size() == Packet::kMinLength ? QString() : QStringLiteral("bytes after the header without a task");
    case 1:
        return isTaskBlock(reply.mid(Packet::kPayloadAt, reply.size() - Packet::kMinLength))
                   ? QString()
                   : QStringLiteral("task block not understood");
    default:
        return QStringLiteral("task flag %1").arg(int(reply[Packet::kTaskFlagAt]));
    }
}

} // namespace qm::callingin

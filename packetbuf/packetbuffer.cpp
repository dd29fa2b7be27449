/*
 * Takes messages that other programs hand to a window, puts them in one of two ring files by their
 * tag and answers the sender, while a drain thread for each ring passes the records on. FormCreate
 * opens the rings, builds the drains and makes the window; FormShow starts the threads; FormClose
 * removes the window, then stops them. The intake moves RingWriteIndex, which the drain reads, and
 * a record's flag in the file tells whether it is used. Device messages that find their ring full,
 * or earlier records of their streams set aside, go to the dead-letter file instead.
 */
#include "packetbuf/packetbuffer.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/netrecord.h"
#include "common/packetanswers.h"
#include "packetbuf/log.h"
#include "packetbuf/ringpositions.h"
#include "packetbuf/ringrecords.h"
#include "packetbuf/texts.h"
#include "platform/tsan/handover.h"

#include <QDir>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace qm::packetbuf {

namespace {

constexpr std::int32_t kStored = PACKET_STORED;
constexpr std::int32_t kNotStored = PACKET_NOT_STORED;
// While a ring is full, its writer's record is looked at this often, so the notice that it has
// room comes at most about half a second late.
constexpr std::chrono::milliseconds kRoomWatchEvery(500);

// dwData's bytes as text, up to the first zero: "RTV" for a device message.
QByteArray tagText(std::uint32_t dwData)
{
    // The fixed byte order makes the lowest byte the first character on every machine: 0x00565452
    // gives 52 54 56 00, which reads "RTV". A tag without a zero byte keeps all four characters.
    char bytes[4];
    qToLittleEndian(dwData, bytes);
    const QByteArray text(bytes, 4);
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

QString nameOf(const RingLayout &layout)
{
    return QString::fromLatin1(layout.fileName);
}

// A stream as the operator knows it: a device and its record letter, or a flow
// computer, its run and the letter.
QString streamName(Ring ring, DrainThread::Stream stream)
{
    // The record letter is the lowest byte and the device number the bits above it: 315969 is 1234
    // * 256 + 65, so device 1234, letter A.
    if (ring == Ring::Rtv)
        return QString::fromUtf16(Text::DeviceStream).arg(stream >> 8).arg(QLatin1Char(char(stream & 0xFF)));
    const PacketKey key = PacketKey::unpack(std::uint32_t(stream));
    return QString::fromUtf16(Text::PipeStream).arg(key.number).arg(key.run).arg(QLatin1Char(key.letter));
}

} // namespace

// The adapter link may call back from a drain thread or from this object's own. On its own thread
// the signal goes out at once, so a problem met in FormCreate is told before the event loop runs;
// a posted call would wait for that loop.
PacketBuffer::PacketBuffer(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options)),
      adapter_(options_.adapterStartWait,
               [this](const QString &text, const QString &caption, bool information) {
                   // A drain thread's message reaches the window's thread as a queued call,
                   // in texts the drain thread keeps no share of.
                   if (QThread::currentThread() == thread())
                       emit problem(text, caption, information);
                   else
                       postCall(this, [this, text = tsan::unshared(text), caption = tsan::unshared(caption),
                                       information] { emit problem(text, caption, information); });
               }),
      adapterKeeper_(QStringLiteral("the adapter"), QString::fromUtf16(Caption::Adapter),
                     [this] { return adapter_.launchAdapter(); }, options_.adapterRestart, lcPacketBuffer()),
      deadLetters_(QDir(options_.homeDir).filePath(QString::fromLatin1(DeadLetters::kFileName))),
      notices_(options_.homeDir), rtv_{kRtvRing},
      scn_{kScnRing}
{
    // Only set up here; FormShow starts the timer and FormClose stops it.
    roomWatch_.setInterval(kRoomWatchEvery);
    connect(&roomWatch_, &QTimer::timeout, this, &PacketBuffer::watchRoom);
    storage_.setNotice([this](bool refusing, const QString &why) {
        postCall(this, [this, refusing, why = tsan::unshared(why)] { emit storageRefusing(refusing, why); });
    });
    // Emitted on whichever thread calls the notice, without a posted call; an automatic connection
    // queues it for a receiver that lives on another thread.
    deadLetters_.setNotice([this] { emit deadLettersChanged(); });
}

// The device ring's drain comes first, and the scanner ring's stands in only when the other has
// none. Null before FormCreate has built a drain, or when neither ring could be opened for
// draining. FormCreate turns on the offers of the drain chosen here, and an operator's request
// must reach that same one.
DrainThread *PacketBuffer::offeringDrain() const
{
    if (rtvThread_)
        return &rtvThread_->drain();
    return scnThread_ ? &scnThread_->drain() : nullptr;
}

// Only leaves a request with the drain; the round begins on the drain's thread at its next step,
// so nothing has been offered yet when this returns.
void PacketBuffer::offerDeadLetters()
{
    if (DrainThread *offering = offeringDrain())
        offering->requestOffer();
    else
        qCWarning(lcPacketBuffer) << "no ring is drained; the dead letters cannot be offered again";
}

PacketBuffer::~PacketBuffer() = default;

QString PacketBuffer::ringPath(Ring ring) const
{
    return QDir(options_.homeDir).filePath(nameOf(ring == Ring::Rtv ? kRtvRing : kScnRing));
}

int PacketBuffer::RingWriteIndex(Ring ring) const
{
    return (ring == Ring::Rtv ? rtv_ : scn_).RingWriteIndex.load();
}

// −1 stands for a ring without a drain, as no record has that index.
int PacketBuffer::RingReadIndex(Ring ring) const
{
    if (ring == Ring::Rtv)
        return rtvThread_ ? rtvThread_->drain().RingReadIndex() : -1;
    return scnThread_ ? scnThread_->drain().RingReadIndex() : -1;
}

// Builds everything but starts no thread. The window comes last, since from then on messages can
// arrive and both rings must be open to take them. On false the caller is to end the program; the
// reasons are logged or told on the way.
bool PacketBuffer::FormCreate()
{
    if (adapter_.EnsureAdapterWindow(true) == 0)
        return false;
    int scnRead = 0;
    int rtvRead = 0;
    std::optional<RingFile> scnDrain;
    std::optional<RingFile> rtvDrain;
    // A ring that cannot take messages ends the start. One that only lacks its second handle does
    // not: its drain file stays empty and no thread is made for it below.
    if (!openRing(scn_, scnRead, scnDrain) || !openRing(rtv_, rtvRead, rtvDrain))
        return false;
    const DrainContext context{options_.drain, adapter_, deadLetters_, storage_, options_.homeDir};
    if (rtvDrain) {
        // The drain keeps a reference to the intake's RingWriteIndex, not a copy, so it sees each
        // later move of the writer; the intake must therefore outlive the thread.
        rtvThread_ = std::make_unique<TBuf_Thread>(std::move(*rtvDrain), rtvRead, rtv_.RingWriteIndex, context);
        tellWaitingStreams(Ring::Rtv, rtvThread_->drain());
    }
    if (scnDrain) {
        scnThread_ = std::make_unique<TScn_Buf_Thread>(std::move(*scnDrain), scnRead, scn_.RingWriteIndex, context);
        tellWaitingStreams(Ring::Scn, scnThread_->drain());
    }
    // One drain offers the dead letters: the calling-in ring's, whose streams the
    // set-aside letters are of.
    if (DrainThread *offering = offeringDrain()) {
        // With the device ring's drain a letter waits while that ring holds a packet of its
        // stream. When the scanner ring's drain stands in, the letters are not of its streams, so
        // the ring is not searched for them.
        offering->offerDeadLetters(rtvThread_ != nullptr);
        offering->setOfferNotice([this](const DrainThread::OfferPlan &plan) {
            postCall(this, [this, plan] { emit offerPlanned(plan); });
        });
    }

    window_ = std::make_unique<winmsg::Window>(QStringLiteral("TFormMain"), QString::fromUtf16(Caption::PacketBuffer));
    if (window_->hwnd() == 0) {
        qCWarning(lcPacketBuffer) << "cannot make the window Trebusk; no program could hand in messages";
        return false;
    }
    // The value returned here is the answer to the message, so for WM_COPYDATA the result of
    // StoreIncomingMessage tells whether the message was taken.
    window_->setHandler([this](const winmsg::Message &message) -> std::int32_t {
        if (message.msg == WM_COPYDATA)
            return StoreIncomingMessage(message);
        return window_->defaultHandler(message);
    });
    // Told once the event loop runs: the box waits for the operator, the road does not.
    if (const QStringList found = deadLetters_.startProblems(); !found.isEmpty())
        postCall(this, [this, found] { emit problem(found.join(QLatin1Char('\r')), QString(), false); });
    return true;
}

// Must be called before the drain starts, as the notice is set without a lock. The names are made
// on the drain's thread and moved into the posted call, so the two threads share no list.
void PacketBuffer::tellWaitingStreams(Ring ring, DrainThread &drain)
{
    drain.setWaitingNotice([this, ring](const QList<DrainThread::Stream> &streams) {
        QStringList names;
        for (const DrainThread::Stream stream : streams)
            names.append(streamName(ring, stream));
        postCall(this, [this, ring, names = std::move(names)] { emit streamsWaiting(ring, names); });
    });
}

// Opens the file twice: one handle for the intake, one for the drain's thread. False means that
// the ring cannot take messages. True with an empty `drainFile` means that it takes them but
// nothing empties it in this run, which the operator is told.
bool PacketBuffer::openRing(Intake &intake, int &readIndex, std::optional<RingFile> &drainFile)
{
    const QString name = nameOf(intake.layout);
    const QString path = QDir(options_.homeDir).filePath(name);
    const RingPrepared prepared = prepareRingFile(path, intake.layout);
    if (!prepared.movedAside.isEmpty())
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("%1 had the wrong size; moved aside to %2 and made anew with its %3 whole records; %4 "
                              "used records were not whole and are lost")
                   .arg(path, prepared.movedAside)
                   .arg(prepared.saved)
                   .arg(prepared.lost);
    QString error = prepared.error;
    if (prepared.ok)
        intake.file = RingFile::open(path, intake.layout.recordSize, &error);
    // Copies left by a move that was cut short are settled before the flags are read; otherwise
    // the positions would be worked out from flags that still count a record twice. Each step runs
    // only if the one before succeeded, so a single test of `flags` covers them all.
    const std::optional<int> settled = intake.file ? intake.file->settleMovedCopies() : std::nullopt;
    const std::optional<QByteArray> flags = settled ? intake.file->readFlags() : std::nullopt;
    if (!flags) {
        qCWarning(lcPacketBuffer).noquote() << QStringLiteral("cannot open %1: %2").arg(path, error);
        emit problem(QString::fromUtf16(Text::CannotOpenRing).arg(name), QString(), false);
        return false;
    }
    if (*settled > 0)
        qCInfo(lcPacketBuffer).noquote()
            << QStringLiteral("%1: %2 records whose move up the ring a stop cut short are kept once").arg(name).arg(*settled);
    const RingPositions positions = FindRingPositions(*flags, intake.file->writerPlace());
    // The writer goes on where the flags and its kept place put it, not at record 0, so waiting
    // records keep their order ahead of new ones.
    intake.RingWriteIndex.store(positions.write);
    readIndex = positions.read;
    if (positions.runs > 0)
        qCInfo(lcPacketBuffer).noquote()
            << QStringLiteral("%1 holds waiting messages in %2 run(s): draining from record %3, new messages from record %4")
                   .arg(name)
                   .arg(positions.runs)
                   .arg(positions.read)
                   .arg(positions.write);
    restoreFullNotice(intake, *flags, positions.write);

    drainFile = RingFile::open(path, intake.layout.recordSize, &error);
    if (!drainFile) {
        qCWarning(lcPacketBuffer).noquote() << QStringLiteral("cannot open %1 for draining: %2").arg(path, error);
        emit problem(QString::fromUtf16(Text::CannotOpenRingInThread).arg(name), QString(), false);
    }
    return true;
}

// A ring that was full when the program stopped and still is goes on counting what
// it does not take; one that has room since is not told full.
void PacketBuffer::restoreFullNotice(Intake &intake, const QByteArray &flags, int writeIndex)
{
    const QString name = nameOf(intake.layout);
    const int refused = notices_.notTaken(name);
    if (refused <= 0)
        return;
    // A used record at the writer's place means that there is no free one to write, which is how
    // store() tells a full ring too.
    if (flags.at(writeIndex) != 0) {
        // The count goes on from the kept one: with 12 kept, the next message not taken makes it
        // 13.
        intake.refused = refused;
        // No signal is sent yet, because the form is connected only after FormCreate; FormShow
        // sends it.
        intake.fullAtStart = true;
    } else {
        notices_.keepTakesAgain(name);
    }
}

// To be called once, after FormCreate and after the signals are connected: the full notices kept
// from the last run go out first, then the threads start and may send their own.
void PacketBuffer::FormShow()
{
    for (Intake *intake : {&rtv_, &scn_}) {
        if (std::exchange(intake->fullAtStart, false) && intake->refused > 0)
            emit ringFull(ringOf(*intake), true, intake->refused);
    }
    adapterKeeper_.keep();
    roomWatch_.start();
    if (rtvThread_)
        rtvThread_->start();
    if (scnThread_)
        scnThread_->start();
}

// Gives both drains together `grace` to end. False means that a thread is still in a send;
// destroying its drain would join that thread and wait for the send, so the caller must leave
// without running the destructors.
bool PacketBuffer::FormClose(std::chrono::milliseconds grace)
{
    // Stopped first, so that an adapter that ends during the shutdown is not started again.
    adapterKeeper_.stop();
    roomWatch_.stop();
    // Without the window no message can be accepted while the drains stop.
    window_.reset();
    std::vector<DrainThread *> drains;
    if (rtvThread_)
        drains.push_back(&rtvThread_->drain());
    if (scnThread_)
        drains.push_back(&scnThread_->drain());
    // All are asked before any is waited for, so they wind down side by side.
    for (DrainThread *drain : drains)
        drain->requestStop();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    bool ended = true;
    for (DrainThread *drain : drains) {
        // One deadline serves both: with a grace of 2 s, a first drain that takes 1.5 s leaves the
        // second 0.5 s. Once it has passed, a wait of zero only asks whether the thread has ended.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!drain->waitEnded(std::max(left, std::chrono::milliseconds(0)))) {
            qCWarning(lcPacketBuffer).noquote() << "a send to the adapter from" << drain->ringName()
                                                << "is still in progress; its record stays in the ring";
            ended = false;
        }
    }
    return ended;
}

// The name may stand anywhere in the tag, in capitals. Four bytes cannot hold both names, so the
// order of the tests does not matter. Null means that the message is for neither ring.
PacketBuffer::Intake *PacketBuffer::intakeOfTag(std::uint32_t dwData)
{
    const QByteArray text = tagText(dwData);
    if (text.contains("RTV"))
        return &rtv_;
    if (text.contains("SCN"))
        return &scn_;
    return nullptr;
}

std::int32_t PacketBuffer::StoreIncomingMessage(const winmsg::Message &message)
{
    Intake *intake = intakeOfTag(message.dwData);
    if (!intake) {
        qCWarning(lcPacketBuffer).nospace() << "a message with the tag 0x" << Qt::hex << message.dwData << Qt::dec
                                            << " from process " << message.senderPid
                                            << " is for neither ring; refused";
        return kNotStored;
    }
    if (intake == &rtv_)
        return store(rtv_, RtvRecordContent(message.data), message);
    // A scanner record is made from wParam as well as the data; a device record needs the data
    // alone.
    return store(scn_, ScnRecordContent(message.wParam, message.data), message);
}

// Answers kStored only once the content is written and synced. The flag is checked before the
// write and the index moves after it, so a used record is not overwritten and the drain does not
// see the writer pass an unwritten one. `content` is empty when the message does not fit a record.
std::int32_t PacketBuffer::store(Intake &intake, const std::optional<QByteArray> &content,
                                 const winmsg::Message &message)
{
    const QString name = nameOf(intake.layout);
    if (!content) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("a message of %1 bytes from process %2 does not fit a record of %3; refused")
                   .arg(message.data.size())
                   .arg(message.senderPid)
                   .arg(name);
        return kNotStored;
    }
    const int index = intake.RingWriteIndex.load();
    const std::optional<std::uint8_t> flag = intake.file->readFlag(index);
    if (!flag) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("cannot read record %1 of %2; a message is refused").arg(index).arg(name);
        return kNotStored;
    }
    // The writer has come round to a record that the drain has not freed yet, so the whole ring is
    // in use.
    if (*flag != 0)
        return refuseForFullRing(intake, message);
    // This must come before the ring is written: a set-aside letter waits while the ring holds a
    // packet of its stream, so a later message put there would reach the adapter first.
    if (&intake == &rtv_) {
        if (const std::optional<std::int32_t> queued = queueBehindSetAside(message))
            return *queued;
    }
    const RingFile::Filled filled = intake.file->fill(index, *content);
    // The index stays where it is, so the next message tries the same record.
    if (filled == RingFile::Filled::Failed) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("cannot write record %1 of %2; a message is refused").arg(index).arg(name);
        return kNotStored;
    }
    // A filled record is delivered even when it may not have reached the disk;
    // its sender, told it is not stored, sends it again.
    intake.RingWriteIndex.store((index + 1) % kRingRecords);
    if (filled == RingFile::Filled::NotSynced) {
        qCWarning(lcPacketBuffer).noquote() << "record" << index << "of" << name
                                            << "may not have reached the disk; its message counts as not stored";
        return kNotStored;
    }
    noteTakesAgain(intake);
    return kStored;
}

// Does nothing unless messages were turned away, so store() can call it after each stored message.
// A notice that cannot be cleared on disk is only logged; the signal still goes out.
void PacketBuffer::noteTakesAgain(Intake &intake)
{
    if (intake.refused == 0)
        return;
    qCInfo(lcPacketBuffer).noquote() << QStringLiteral("%1 takes messages again; %2 were not taken while it was full")
                                            .arg(nameOf(intake.layout))
                                            .arg(intake.refused);
    if (!notices_.keepTakesAgain(nameOf(intake.layout)))
        qCWarning(lcPacketBuffer).noquote() << "cannot clear the full notice of" << nameOf(intake.layout) << "in"
                                            << notices_.path();
    // Hands the old count to the signal and sets it to 0 in one step: after 5 messages not taken
    // the signal carries 5, and the next full spell counts from 1.
    emit ringFull(ringOf(intake), false, std::exchange(intake.refused, 0));
}

// A full ring is told free as soon as its writer's record is, not only at the next
// message.
void PacketBuffer::watchRoom()
{
    for (Intake *intake : {&rtv_, &scn_}) {
        // The count is tested first, so the file is read only while a ring is told full. A flag
        // that cannot be read gives an empty optional, which does not equal 0, and the ring goes
        // on being told full.
        if (intake->refused > 0 && intake->file &&
            intake->file->readFlag(intake->RingWriteIndex.load()) == std::uint8_t(0))
            noteTakesAgain(*intake);
    }
}

// Every record of the ring holds a message not yet stored. A scanner packet is
// refused: the scanner reads it again at its next poll. A device message is kept in
// the dead-letter file, so that the device, answered, is not left to call in vain;
// one that cannot be kept there either is refused and not counted as kept, so that
// nothing tells its device answered.
std::int32_t PacketBuffer::refuseForFullRing(Intake &intake, const winmsg::Message &message)
{
    const QString name = nameOf(intake.layout);
    const bool keeps = &intake == &rtv_;
    // Keeping comes before counting, and a failure leaves at once with neither count nor notice
    // changed.
    if (keeps && !setAside(message.data, QString::fromUtf16(Text::RingFullReason).arg(name)))
        return kNotStored;
    // Only the first message of a full spell is logged; the later ones just raise the count.
    if (intake.refused++ == 0)
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("%1 is full: every record holds a message not yet stored; its messages are %2 until "
                              "the oldest is delivered")
                   .arg(name, keeps ? QStringLiteral("kept in the dead-letter file") : QStringLiteral("refused"));
    // Written at each message, so that after a stop restoreFullNotice can go on from the last
    // count.
    if (!notices_.keepFull(name, intake.refused))
        qCWarning(lcPacketBuffer).noquote() << "cannot keep the full notice of" << name << "in" << notices_.path();
    emit ringFull(ringOf(intake), true, intake.refused);
    return keeps ? PACKET_SET_ASIDE : kNotStored;
}

namespace {

// One device message can hold several packets, and each gets a line of its own with the same
// reason, so that each can be offered and finished separately.
QList<QByteArray> deadLetterLines(const QList<NetRecordPacket> &packets, const QString &why)
{
    QList<QByteArray> lines;
    for (const NetRecordPacket &packet : packets)
        lines.append(DeadLetters::lineOf(why, packet.wParam(), packet.serial, packet.data()));
    return lines;
}

} // namespace

// A device whose set-aside records wait has its later messages queued behind them,
// so that its table gets them in the order it sent them. Kept on disk, and offered
// by the drain itself, the message is stored as far as its sender is concerned.
std::optional<std::int32_t> PacketBuffer::queueBehindSetAside(const winmsg::Message &message)
{
    // An empty result sends the caller on to the ring; a value is the final answer to the sender.
    // The test for waiting letters spares messages of other streams the work of making lines.
    const QList<Stream> streams = TBuf_Thread::streamsOfMessage(message.data);
    if (streams.isEmpty() || !deadLetters_.waitsAny(streams))
        return std::nullopt;
    const QList<QByteArray> lines =
        deadLetterLines(NetRecordPacket::ofMessage(message.data), QString::fromUtf16(Text::BehindItsStreamReason));
    // The drain's thread may finish the waiting letters after the test above, so this call has
    // three outcomes: empty, and the message takes the ring; true, kept behind the others; false,
    // not saved. A message that was not saved is refused rather than put in the ring, where it
    // would pass the earlier ones.
    const std::optional<bool> kept = deadLetters_.keepBehind(streams, lines);
    if (kept && !*kept) {
        qCWarning(lcPacketBuffer).noquote() << "cannot queue a message of serial"
                                            << DevicePacket::headerOf(message.data).serial << "in"
                                            << deadLetters_.path() << "behind its set-aside records; refused";
        return kNotStored;
    }
    return kept ? std::optional<std::int32_t>(kStored) : std::nullopt;
}

// All packets of the message go to the file in one call, and the answer is for the message as a
// whole.
bool PacketBuffer::setAside(const QByteArray &deviceMessage, const QString &why)
{
    if (deadLetters_.keep(deadLetterLines(NetRecordPacket::ofMessage(deviceMessage), why)))
        return true;
    qCWarning(lcPacketBuffer).noquote() << "cannot save a message of serial"
                                        << DevicePacket::headerOf(deviceMessage).serial << "to" << deadLetters_.path();
    return false;
}

// Told by address, so it holds only for references to the two members; a copy of `rtv_` would read
// as the scanner ring.
Ring PacketBuffer::ringOf(const Intake &intake) const
{
    return &intake == &rtv_ ? Ring::Rtv : Ring::Scn;
}

} // namespace qm::packetbuf

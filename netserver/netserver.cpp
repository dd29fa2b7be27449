/*
 * Runs the server on one event loop: callers get a slot, wait for one or are refused, and window
 * messages bring task requests and slot releases. A completed message is checked, marked when its
 * serial is in doubt, and stored by the packet buffer on a second thread. The outcome is posted
 * back here, where the reply is built with a queued task if one may go. A connection reads nothing
 * more until resume(), so each path that ends a message's handling with the connection alive must
 * call it. Slots, tasks and grid are touched on the server's own thread, without locks.
 */
#include "netserver/netserver.h"

#include "common/captions.h"
#include "common/devicepacket.h"
#include "netserver/log.h"
#include "netserver/texts.h"
#include "platform/tsan/handover.h"

#include <QDir>
#include <QTcpSocket>

#include <limits>

#include <unistd.h>

namespace qm::netserver {

namespace {

constexpr char kWindowClass[] = "TFormMain";
constexpr std::chrono::milliseconds kBufferRoomWatchEvery(1000);
// Devices call all at once after a network outage: the kernel keeps this many
// connections (at most net.core.somaxconn) until the event loop takes them, so
// that each gets its slot or is refused at once, none left waiting for an accept.
constexpr int kListenBacklog = 4096;
// A caller beyond the slots waits this long for one to free, as a device waits for
// its reply, rather than being refused at once and calling again seconds later.
constexpr std::chrono::milliseconds kSlotWait(2000);
// Bounds the sockets held open without a slot; a caller beyond it is refused at once.
constexpr std::size_t kMostWaiting = 1000;
constexpr std::chrono::milliseconds kWaitingCheck(100); // a slot may also free by a connection falling silent

QString taskName(const TaskRow &row)
{
    return QStringLiteral("task '%1' of serial %2 run %3")
        .arg(QLatin1Char(row.letter))
        .arg(row.serial)
        .arg(row.line + 1);
}

// Why a connection gives way to a new one.
QString idleness(const ClientConnection &client, PacketFramer::TimePoint now)
{
    const auto secondsSince = [now](PacketFramer::TimePoint since) {
        return std::chrono::duration_cast<std::chrono::seconds>(now - since).count();
    };
    const std::optional<PacketFramer::TimePoint> receiving = client.receivingSince();
    const QString dripping =
        receiving ? QStringLiteral(" and has been dripping a message for %1 s").arg(secondsSince(*receiving)) : QString();
    // This case returns first because lastDealtWith() holds no real time until a message was
    // completed.
    if (!client.hasCompletedMessage())
        return QStringLiteral("completed no message") + dripping;
    return QStringLiteral("has completed no message for %1 s").arg(secondsSince(client.lastDealtWith())) + dripping;
}

} // namespace

NetServer::NetServer(ombrel::Ombrel ini, Options options, QObject *parent)
    : QObject(parent), ini_(std::move(ini)), options_(std::move(options)), settings_(readServSettings(ini_)),
      window_(QString::fromLatin1(kWindowClass), QString::fromUtf16(Caption::NetServer)),
      addresses_(settings_.silence()), receipts_(QDir(options_.homeDir).filePath(QString::fromLatin1(ReceiptLog::kFolderName))),
      buffer_(options_.bufferTimes, [this](const QString &text, const QString &caption,
                                           bool information) { emit problem(text, caption, information); }),
      bufferRings_(options_.homeDir),
      bufferKeeper_(QStringLiteral("the packet buffer"), QString::fromUtf16(Caption::PacketBuffer),
                    [this] { return buffer_.startBuffer(); }, options_.bufferRestart, lcNetServer()),
      forwardContext_(new QObject)
{
    clients_.setPeerLimit(settings_.peerLimit);
    clients_.setMessageGrace(options_.messageGrace);
    if (!receipts_.makeFolder())
        qCWarning(lcNetServer).noquote() << "cannot make the folder" << receipts_.folder();

    // A task request is handled inside the handler call, and its result is what the handler
    // returns. A slot release carries the slot in wParam, as posted in admit().
    window_.setHandler([this](const winmsg::Message &message) -> std::int32_t {
        switch (message.msg) {
        case WM_COPYDATA:
            return AcceptTaskRequest(message);
        case WM_USER:
            ReleaseClientSlot(message);
            return 0;
        default:
            return window_.defaultHandler(message);
        }
    });
    connect(&listener_, &QTcpServer::newConnection, this, &NetServer::onNewConnection);
    // Single shot: refusals for a full table are gathered over one period, then tellFullTable()
    // logs them together.
    fullTableTimer_.setSingleShot(true);
    connect(&fullTableTimer_, &QTimer::timeout, this, &NetServer::tellFullTable);
    waitingWatch_.setSingleShot(true);
    connect(&waitingWatch_, &QTimer::timeout, this, &NetServer::admitWaiting);
    bufferRoomWatch_.setInterval(kBufferRoomWatchEvery);
    connect(&bufferRoomWatch_, &QTimer::timeout, this, &NetServer::watchBufferRoom);

    // Calls posted to this object run on the forwarding thread, so waiting for the packet buffer
    // does not hold up the event loop. Qt moves only objects without a parent, so it has none and
    // is deleted through finished instead.
    forwardContext_->moveToThread(&forwardThread_);
    connect(&forwardThread_, &QThread::finished, forwardContext_, &QObject::deleteLater);
    forwardThread_.start();
}

NetServer::~NetServer()
{
    // The timer will not fire any more, so refusals gathered in an unfinished period are logged
    // now.
    tellFullTable();
    CloseAllClients();
    // quit() takes effect once the thread is back in its event loop, so wait() lasts through a
    // forward in progress. Without it that call would go on using buffer_ after the server is
    // gone.
    forwardThread_.quit();
    forwardThread_.wait();
}

bool NetServer::EnsureBufferWindow()
{
    if (buffer_.EnsureBufferWindow() == 0)
        return false;
    // Reached only when the window was found or came up; a failed start does not set the keeper
    // going.
    bufferKeeper_.keep();
    return true;
}

bool NetServer::listen()
{
    // Without a configured address the server listens on all interfaces. Text that is no IP
    // address gives a null QHostAddress, which is tested separately because the listener is then
    // never asked and has no error text to offer.
    const QHostAddress address =
        settings_.listenAddress.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(settings_.listenAddress);
    // Has to come before listen(), which hands the size to the kernel.
    listener_.setListenBacklogSize(kListenBacklog);
    if (!address.isNull() && listener_.listen(address, quint16(settings_.port)))
        return true;
    const QString reason =
        address.isNull() ? QStringLiteral("no such address %1").arg(settings_.listenAddress) : listener_.errorString();
    qCWarning(lcNetServer).noquote() << "cannot listen on port" << settings_.port << ":" << reason;
    emit problem(QString::fromUtf16(Text::CannotListen).arg(settings_.port).arg(reason), QString(), false);
    return false;
}

void NetServer::stopListening()
{
    listener_.close();
}

void NetServer::onNewConnection()
{
    while (QTcpSocket *socket = listener_.nextPendingConnection()) {
        const PacketFramer::TimePoint now = PacketFramer::Clock::now();
        // Only a full table makes a caller wait. With 150 of the 200 slots taken, a peer held back
        // by its own limit is refused at once, as is a caller who finds kMostWaiting others
        // queued.
        if (const std::optional<int> slot = clients_.slotFor(socket->peerAddress(), now))
            admit(socket, *slot, now);
        else if (clients_.count() == ClientTable<ClientConnection>::kSlots && waiting_.size() < kMostWaiting)
            waitForSlot(socket, now);
        else
            refuse(socket, QStringLiteral("no free connection slot for %1"));
    }
}

void NetServer::admit(QTcpSocket *socket, int slot, PacketFramer::TimePoint now)
{
    // slotFor() may name a slot that is still occupied. Its connection has to be dropped before
    // take() overwrites the entry, or nothing would close it or forget its serials.
    if (ClientConnection *idle = clients_.at(slot)) {
        peerLog_.note(QStringLiteral("the connection from %1 in slot %2 %3; it gives way to one from %4")
                          .arg(idle->peer().toString())
                          .arg(slot)
                          .arg(idleness(*idle, now))
                          .arg(socket->peerAddress().toString()),
                      PeerLog::Clock::now());
        dropClient(slot);
    }
    auto *client = new ClientConnection(socket, slot, settings_, this);
    clients_.take(slot, client, client->peer());
    // The connection is both the sender and the captured pointer, so the pointer is valid whenever
    // the lambda runs.
    connect(client, &ClientConnection::messageReceived, this,
            [this, client](const QByteArray &message) { onMessage(client, message); });
    // The signal comes from inside the connection's own method, so the release is posted to our
    // window and handled later. If posting fails, the slot is released directly, which works
    // because dropClient() deletes through deleteLater().
    connect(client, &ClientConnection::serviceEnded, this, [this, client](int ended) {
        peerLog_.serviceEnded(client->peer(), ended, client->drops(), PeerLog::Clock::now());
        if (!winmsg::PostMessage(window_.hwnd(), WM_USER, std::uint32_t(ended), 1))
            releaseSlot(ended); // without a window of our own, nobody else could ask
    });
    connect(client, &ClientConnection::socketError, this,
            [this](int code) { emit problem(QString::fromUtf16(Text::ClientError).arg(code), QString(), false); });
    emit clientCountChanged(clients_.count());
}

// The text in why must hold a %1, which takes the caller's address.
void NetServer::refuse(QTcpSocket *socket, const QString &why)
{
    peerLog_.note(why.arg(socket->peerAddress().toString()), PeerLog::Clock::now());
    socket->close();
    socket->deleteLater();
}

void NetServer::waitForSlot(QTcpSocket *socket, PacketFramer::TimePoint now)
{
    // Each caller gets the same wait from a steady clock, so the queue is ordered by deadline and
    // its front runs out first.
    waiting_.push_back({socket, now + kSlotWait});
    if (!waitingWatch_.isActive())
        waitingWatch_.start(kWaitingCheck);
}

void NetServer::admitWaiting()
{
    const PacketFramer::TimePoint now = PacketFramer::Clock::now();
    while (!waiting_.empty()) {
        QTcpSocket *socket = waiting_.front().socket;
        // Expiry is tested before the slots: a caller past its time is refused even if a slot has
        // just become free.
        if (now > waiting_.front().until) {
            refuse(socket, QStringLiteral("no connection slot freed in time for %1"));
        } else if (socket->state() != QAbstractSocket::ConnectedState) {
            socket->deleteLater(); // the caller gave up
        } else {
            const std::optional<int> slot = clients_.slotFor(socket->peerAddress(), now);
            // The first caller without a slot ends the pass, so those behind it do not overtake
            // it, even where a peer limit is what holds it back.
            if (!slot)
                break;
            // This may drop an idle connection, but close() ends that service without a signal. No
            // release follows from it, and this entry is not served twice before pop_front().
            admit(socket, *slot, now);
        }
        waiting_.pop_front();
    }
    if (waiting_.empty())
        waitingWatch_.stop();
    else
        waitingWatch_.start(kWaitingCheck);
}

std::optional<QString> NetServer::refusalOf(const QByteArray &message) const
{
    const DevicePacket::Header header = DevicePacket::headerOf(message);
    // A serial above the int range, such as 3000000000, turns negative in this conversion. The
    // test below returns before anything is read from such a section.
    const ombrel::SectionReader<ombrel::Kind::Qor> section = ini_.snapshot().qor(int(header.serial));
    // A computer that is not configured is the adapter's to drop.
    if (header.serial > std::uint32_t(std::numeric_limits<int>::max()) || !section.exists())
        return std::nullopt;
    const int run = header.line + 1;
    const int runs = section.read(ombrel::qor::nrun);
    if (run <= runs)
        return std::nullopt;
    return QStringLiteral("a message of serial %1 names run %2, but the computer has runs 1..%3")
        .arg(header.serial)
        .arg(run)
        .arg(runs);
}

void NetServer::onMessage(ClientConnection *client, const QByteArray &message)
{
    if (const std::optional<QString> refusal = refusalOf(message)) {
        peerLog_.note(QStringLiteral("%1 from %2; refused, not answered").arg(*refusal, client->peer().toString()),
                      PeerLog::Clock::now());
        // The connection has stopped reading and its silence clock since it handed the message
        // over. Without this call it would hold its slot and neither read on nor time out.
        client->resume();
        return;
    }
    // Comes after the refusal, so a message naming an impossible run does not become evidence of
    // where the serial calls from.
    const QList<QHostAddress> others = addresses_.noteMessage(client, DevicePacket::headerOf(message).serial,
                                                              client->peer(), PacketFramer::Clock::now());
    // Only the copy for the packet buffer carries the mark; the reply is built from the message as
    // it arrived.
    const QByteArray marked = DevicePacket::withDoubt(message, !others.isEmpty());
    // Becomes null if the connection is deleted while its message is being stored. It is looked
    // into only back on this thread, where the deletion happens too.
    const QPointer<ClientConnection> guard(client);
    // The message goes back with the answer: the forwarding thread keeps no reference
    // to it that this thread, or Qt on it, could let go unordered.
    postCall(forwardContext_, [this, guard, message, marked, others]() mutable {
        const BufferLink::Forwarded forwarded = buffer_.ForwardToBuffer(marked);
        postCall(this, [this, guard = std::move(guard), message = std::move(message), others = std::move(others),
                        forwarded] {
            onForwarded(guard.data(), message, others, forwarded);
        });
    });
}

void NetServer::onForwarded(ClientConnection *client, const QByteArray &message, const QList<QHostAddress> &others,
                            BufferLink::Forwarded forwarded)
{
    // The connection may have ended meanwhile: the device sends again.
    const bool answered = client && forwarded != BufferLink::Forwarded::NotStored && SendReply(client, message, others);
    // Done before the test for a lost connection, because the state of the ring counts even when
    // nobody is left to answer.
    noteBufferFull(forwarded, answered);
    if (!client)
        return;
    if (forwarded == BufferLink::Forwarded::NotStored) {
        const DevicePacket::Header header = DevicePacket::headerOf(message);
        qCWarning(lcNetServer) << "the packet buffer did not store a message of serial" << header.serial << "run"
                               << header.line + 1 << "; the device is not answered";
    }
    // Also follows a missing or failed reply, so the device can send again on the same connection;
    // an ended one ignores it.
    client->resume();
}

// Only messages whose devices had their reply are told kept and answered.
void NetServer::noteBufferFull(BufferLink::Forwarded forwarded, bool answered)
{
    if (forwarded == BufferLink::Forwarded::SetAside && !answered) {
        qCWarning(lcNetServer) << "a message kept in the packet buffer's dead-letter file was not answered; its "
                                  "device sends it again";
    } else if (forwarded == BufferLink::Forwarded::SetAside) {
        // Only the first message of a full spell is logged, while the signal carries the running
        // count: the third one emits bufferFull(true, 3).
        if (setAside_++ == 0)
            qCWarning(lcNetServer) << "the packet buffer's ring is full: messages are kept in its dead-letter file and "
                                      "their devices answered";
        bufferRoomWatch_.start();
        emit bufferFull(true, setAside_);
    } else if (forwarded == BufferLink::Forwarded::Stored && setAside_ > 0) {
        noteBufferTakesAgain();
    }
}

void NetServer::tellBufferFullFromBefore()
{
    const int notTaken = bufferRings_.notTaken(QString::fromLatin1(RingNotices::kCallingInRing));
    if (notTaken <= 0)
        return;
    qCWarning(lcNetServer) << "the packet buffer's ring is still full from before this start;" << notTaken
                           << "messages were kept in its dead-letter file";
    // Taking the earlier count over continues that spell: with 7 from before, the next message set
    // aside is reported as 8 and the warning is not repeated.
    setAside_ = notTaken;
    // The ring has already been seen full, so the first check that finds room may end the spell.
    bufferToldFull_ = true;
    bufferRoomWatch_.start();
    emit bufferFull(true, setAside_);
}

// The ring gets room without a message from here when the adapter stores again: the
// packet buffer then no longer tells it full.
void NetServer::watchBufferRoom()
{
    // The spell ends here only after a check has seen the ring full. noteBufferFull() starts the
    // watch without setting the flag, so a check made before the packet buffer tells its ring full
    // does not end the spell at once.
    if (bufferRings_.isFull(QString::fromLatin1(RingNotices::kCallingInRing)))
        bufferToldFull_ = true;
    else if (bufferToldFull_)
        noteBufferTakesAgain();
}

void NetServer::noteBufferTakesAgain()
{
    qCInfo(lcNetServer) << "the packet buffer's ring takes messages again;" << setAside_
                        << "were kept in its dead-letter file while it was full";
    bufferRoomWatch_.stop();
    bufferToldFull_ = false;
    // The count is zeroed before receivers run, so a message set aside from then on opens a new
    // spell at 1.
    emit bufferFull(false, std::exchange(setAside_, 0));
}

// Returns whether the reply was sent, with or without a task in it. A task leaves the table once
// its reply is sent or its last try is spent.
bool NetServer::SendReply(ClientConnection *client, const QByteArray &message, const QList<QHostAddress> &others)
{
    const DevicePacket::Header header = DevicePacket::headerOf(message);
    const std::optional<int> found = tasks_.FindTask(header.serial, header.line);
    const bool withheld = found && !others.isEmpty();
    if (withheld)
        tellTaskWithheld(header.serial, client->peer(), others);
    // A withheld task stays queued and costs no try; the device still gets a reply, only without a
    // task block.
    const int row = withheld ? -1 : found.value_or(-1); // -1: no task goes
    const QByteArray reply = DevicePacket::buildReply(message, row >= 0 ? tasks_.row(row).taskBlock() : QByteArray());
    const ClientConnection::ReplyOutcome outcome = client->send(reply);
    const bool sent = outcome == ClientConnection::ReplyOutcome::Sent;
    // A skipped reply was never tried, so the task keeps its tries as well as its place.
    if (row < 0 || outcome == ClientConnection::ReplyOutcome::Skipped)
        return sent;
    // A copy, because the task is still named after spendTry() may have dropped it, and its serial
    // is needed after clearRow().
    const TaskRow task = tasks_.row(row);
    if (outcome == ClientConnection::ReplyOutcome::Failed) {
        if (tasks_.spendTry(row))
            qCWarning(lcNetServer).noquote()
                << taskName(task) << "dropped: its reply could not be sent" << TaskTable::kTries << "times";
        return false;
    }
    const QDateTime now = options_.clock();
    // The time goes into the grid first, since the receipt below is written from the grid's line.
    grid_.setCell(task.gridLine, TaskGrid::SentAt, timeText(now));
    if (settings_.writeReceipts && !receipts_.appendOut(now.date(), grid_.line(task.gridLine)))
        qCWarning(lcNetServer).noquote() << "cannot write" << receipts_.outPath(now.date());
    tasks_.clearRow(row);
    // If a later task of this serial is withheld, the operator is told again.
    toldWithheld_.erase(task.serial);
    return true;
}

void NetServer::tellTaskWithheld(std::uint32_t serial, const QHostAddress &peer, const QList<QHostAddress> &others)
{
    QStringList addresses{peer.toString()};
    for (const QHostAddress &other : others)
        addresses.append(other.toString());
    const QString line = QString::fromUtf16(Text::TaskWithheld)
                             .arg(timeText(options_.clock()))
                             .arg(serial)
                             .arg(addresses.join(QStringLiteral(", ")));
    peerLog_.note(line, PeerLog::Clock::now());
    // Once until a task of the serial leaves: a peer that keeps calling does not bury the operator.
    if (toldWithheld_.insert(serial).second) {
        qCWarning(lcNetServer).noquote() << line;
        emit problem(line, QString(), false);
    }
}

// Returns 0 for a stored task and a refused one alike, so the result does not tell the sender
// which it was; refusals show in the log.
std::int32_t NetServer::AcceptTaskRequest(const winmsg::Message &message)
{
    const std::variant<TaskRow, TaskRefusal> parsed = parseTaskRequest(message.wParam, message.dwData, message.data);
    if (const auto *refusal = std::get_if<TaskRefusal>(&parsed)) {
        qCWarning(lcNetServer).noquote() << QStringLiteral("task request of %1 bytes for serial %2 refused: %3")
                                                .arg(message.data.size())
                                                .arg(message.dwData)
                                                .arg(describe(*refusal));
        return 0;
    }
    TaskRow row = std::get<TaskRow>(parsed);
    // The place is settled before anything is written, so a refused task leaves no line in the
    // grid and no receipt.
    const std::variant<int, TaskRefusal> place = tasks_.placeFor(row);
    if (const auto *refusal = std::get_if<TaskRefusal>(&place)) {
        // The same task already queued is what the sender asked for: nothing to tell.
        if (*refusal == TaskRefusal::TableFull)
            noteFullTable(row);
        else if (*refusal != TaskRefusal::Duplicate)
            qCWarning(lcNetServer).noquote() << taskName(row) << "refused:" << describe(*refusal);
        return 0;
    }
    const QDateTime now = options_.clock();
    const TaskGrid::Line cells = {QString(),
                                  QLatin1Char(' ') + timeText(now),
                                  QStringLiteral(" %1").arg(row.serial),
                                  QStringLiteral("   %1").arg(row.line + 1),
                                  QLatin1Char(' ') + taskText(row),
                                  QString()};
    // The row must know its grid line before it is stored, because SendReply() later uses it to
    // find the line to stamp.
    row.gridLine = grid_.addLine(cells);
    tasks_.store(std::get<int>(place), row);
    if (settings_.writeReceipts && !receipts_.appendIn(now.date(), cells))
        qCWarning(lcNetServer).noquote() << "cannot write" << receipts_.inPath(now.date());
    return 0;
}

void NetServer::noteFullTable(const TaskRow &row)
{
    // start() on a running timer would begin the period anew, so it is called only when count()
    // returns true.
    if (fullTable_.count(row.serial, options_.clock()))
        fullTableTimer_.start(options_.refusalPeriod);
}

void NetServer::tellFullTable()
{
    for (const QString &line : fullTable_.close(tasks_))
        qCWarning(lcNetServer).noquote() << line;
}

void NetServer::ReleaseClientSlot(const winmsg::Message &message)
{
    // Only our own connections end their service.
    if (message.senderPid != ::getpid()) {
        qCWarning(lcNetServer) << "slot release from process" << message.senderPid << "ignored";
        return;
    }
    // wParam is unsigned, so one comparison bounds it: 199 is the last slot accepted. The 1 in
    // lParam is what admit() posts.
    if (message.lParam != 1 || message.wParam >= std::uint32_t(ClientTable<ClientConnection>::kSlots))
        return;
    releaseSlot(int(message.wParam));
}

void NetServer::releaseSlot(int slot)
{
    ClientConnection *client = clients_.at(slot);
    // A slot whose connection is still served was taken again since.
    if (!client || client->isActive())
        return;
    dropClient(slot);
    emit clientCountChanged(clients_.count());
    // The longest waiting caller gets the slot now rather than at the next check.
    admitWaiting();
}

// The slot must be occupied, as the pointer is used untested. Callers announce the new count
// themselves, so replacing or closing many connections sends one signal.
void NetServer::dropClient(int slot)
{
    ClientConnection *client = clients_.at(slot);
    // The serials are filed under this pointer. They have to go before the object does, since a
    // later connection could get the same address and inherit them.
    addresses_.connectionEnded(client, PacketFramer::Clock::now());
    client->close();
    client->deleteLater();
    clients_.release(slot);
}

void NetServer::CloseAllClients()
{
    // The queue is emptied before the slots, or the waiting watch would admit these callers to the
    // slots freed below.
    for (const Waiting &waiting : std::exchange(waiting_, {}))
        refuse(waiting.socket, QStringLiteral("the connection from %1 waiting for a slot is closed with all"));
    waitingWatch_.stop();
    if (clients_.count() == 0)
        return;
    for (int slot = 0; slot < ClientTable<ClientConnection>::kSlots; ++slot) {
        if (clients_.at(slot))
            dropClient(slot);
    }
    emit clientCountChanged(0);
}

void NetServer::applySettings(const ServSettings &settings)
{
    const bool newPort = settings.port != settings_.port;
    // Connections hold a reference to settings_, so its fields change in place: a new tmWait
    // reaches an open connection at its next resume(), a new btWait only later connections. The
    // listen address and the peer limit are not taken over.
    settings_.port = settings.port;
    settings_.tmWait = settings.tmWait;
    // Follows the change of tmWait, so that the addresses get the wait now in force.
    addresses_.setWait(settings_.silence());
    settings_.btWait = settings.btWait;
    settings_.writeReceipts = settings.writeReceipts;
    if (!newPort)
        return;
    // The old port is closed before the clients, and each of them is dropped, since they called on
    // a port no longer served.
    stopListening();
    CloseAllClients();
    emit portChanged(settings_.port);
    listen();
}

void NetServer::clearTasks()
{
    // The log needs the rows, so it comes before the clearing. Grid and table are emptied together
    // because each task row refers to its grid line.
    dropPendingTasks("cleared by the operator");
    grid_.clear();
    tasks_.clear();
}

void NetServer::TimerClearTimer()
{
    if (!hourlyClearing_.tick(options_.clock().time(), grid_.taskLines() > 0))
        return;
    dropPendingTasks("hourly clearing");
    grid_.clear();
    tasks_.clear();
}

// Only logs the tasks and resets what was told; emptying the table is left to the caller.
void NetServer::dropPendingTasks(const char *why)
{
    for (int i = 0; i < TaskTable::kRows; ++i) {
        const TaskRow &row = tasks_.row(i);
        if (!row.isFree())
            qCWarning(lcNetServer).noquote() << taskName(row) << "dropped:" << why;
    }
    // With the tasks gone, the next one withheld from a serial is news to the operator again.
    toldWithheld_.clear();
}

void NetServer::saveFormSize(int width, int height)
{
    if (!writeFormSize(ini_, width, height))
        qCWarning(lcNetServer).noquote() << "cannot write the window size to" << ini_.path();
}

QString NetServer::timeText(const QDateTime &at)
{
    // MM is the month and mm the minute; with no AM/PM mark in the format, hh runs from 00 to 23.
    return at.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

} // namespace qm::netserver

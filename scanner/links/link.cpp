/*
 * Opens, reuses and closes the channel's connection and runs single exchanges over a serial port
 * or a TCP socket. Connect chooses the way by the computer's connect kind and keeps what is open
 * in the channel's connection state. LinkExchange builds the bytes to send and takes the port or
 * the socket path; both log and dump what went out, then read through a ReplySource into the
 * channel's reply frame. The result is the number of bytes received, and 0 stands for silence,
 * failure and stop alike.
 */
#include "scanner/links/link.h"

#include "platform/codepage/codepage.h"
#include "platform/tcp/address.h"
#include "scanner/channel/channel.h"
#include "scanner/links/hexdump.h"
#include "scanner/links/datalink.h"
#include "scanner/links/lineadapter.h"
#include "scanner/links/linktexts.h"
#include "scanner/links/modem.h"
#include "scanner/links/radiomodem.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

namespace qm::scanner {

using namespace std::chrono_literals;

namespace {

constexpr std::uint8_t kPreambleByte = 0xFF;
// A dumped byte takes three characters, so 341 bytes make 1023, the same length as the text limit
// below.
constexpr int kHexDumpLimit = 341;
constexpr int kTextDumpLimit = 1023;
constexpr auto kDirectDelay = 5000ms;
constexpr auto kTcpConnectedDelay = 1000ms;

// The start byte a reply must have follows from that of the request: 0xAA expects 0x55, 0xBB
// expects 0x66, and any other value expects 0x33.
std::uint8_t expectedStart(std::uint8_t requestStart)
{
    if (requestStart == 0xAA)
        return 0x55;
    if (requestStart == 0xBB)
        return 0x66;
    return 0x33;
}

// Modem and adapter answers as text; their line ends and other control bytes
// become blanks, so that a device cannot write lines of its own into the log.
QString textDump(const std::uint8_t *bytes, int count)
{
    QString text = codepage::fromCp866(QByteArray(reinterpret_cast<const char *>(bytes), count));
    for (QChar &ch : text) {
        // "OK" with a carriage return and line feed becomes "OK" and two blanks, so the length of
        // the text stays the same.
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    }
    return text;
}

// Serial replies: a head byte waits the whole reply wait, the rest goes by the
// port's read time-outs.
class SerialSource : public ReplySource {
public:
    explicit SerialSource(serial::SerialPort &port) : m_port(port) {}
    ReplyStep readHeadByte(std::uint8_t *into) override { return read(into, 1); }
    ReplyStep readRest(std::uint8_t *into, int count) override { return read(into, count); }

private:
    ReplyStep read(std::uint8_t *into, int count)
    {
        const serial::IoResult got = m_port.read(into, static_cast<std::size_t>(count));
        // A time-out is not reported as a status of its own: the default status stays and the
        // count is smaller than asked for, which the reader has to check.
        ReplyStep step;
        step.count = static_cast<int>(got.count);
        if (got.status == serial::IoResult::Status::Stopped)
            step.status = ReplyStep::Status::Stopped;
        else if (got.status == serial::IoResult::Status::Failed)
            step.status = ReplyStep::Status::Failed;
        return step;
    }

    serial::SerialPort &m_port;
};

// Socket replies: a reply that does not begin within the wait fails the read;
// after its first byte, a head byte that does not come ends it, as on a port.
// The announced rest is taken exactly, within the wait, as far as it comes.
class SocketSource : public ReplySource {
public:
    SocketSource(tcp::TcpSocket &socket, std::chrono::milliseconds wait) : m_socket(socket), m_wait(wait) {}
    ReplyStep readHeadByte(std::uint8_t *into) override
    {
        // The deadline is taken anew at each call, so the wait applies to each head byte and to
        // the rest separately; a slow reply can last longer than one wait in all.
        ReplyStep step = convert(m_socket.receiveSome(into, 1, tcp::Clock::now() + m_wait));
        // m_received tells silence from a reply that broke off. It starts false because a new
        // source is made for each reply.
        if (step.status == ReplyStep::Status::Done && step.count == 0 && !m_received)
            step.status = ReplyStep::Status::Failed;
        m_received = m_received || step.count > 0;
        return step;
    }
    ReplyStep readRest(std::uint8_t *into, int count) override
    {
        return convert(m_socket.receiveExactly(into, static_cast<std::size_t>(count), tcp::Clock::now() + m_wait));
    }

private:
    static ReplyStep convert(const tcp::IoResult &got)
    {
        ReplyStep step;
        step.count = static_cast<int>(got.count);
        switch (got.status) {
        case tcp::IoResult::Status::Done:
        // Running out of time is no error at this level; the short count shows it, and
        // readHeadByte decides what an empty one means.
        case tcp::IoResult::Status::TimedOut:
            break;
        case tcp::IoResult::Status::PeerClosed:
            step.status = ReplyStep::Status::PeerClosed;
            break;
        case tcp::IoResult::Status::Stopped:
            step.status = ReplyStep::Status::Stopped;
            break;
        case tcp::IoResult::Status::Failed:
            step.status = ReplyStep::Status::Failed;
            break;
        }
        return step;
    }

    tcp::TcpSocket &m_socket;
    std::chrono::milliseconds m_wait;
    bool m_received = false;
};

} // namespace

// The bytes of one send: preamble and frame, and where the reply must start.
struct ChannelLink::Outgoing {
    QByteArray bytes;
    // Offsets of the password bytes within the bytes sent, the preamble included, so that the dump
    // hides the right ones.
    FrameSecrets secrets;
    LinkMode mode = LinkMode::DeviceFrameToLogFile;
    // False for a pure read, which neither purges the port nor touches RTS.
    bool sends = false;
    // Start and address are filled in for device frames only; a command's answer is taken without
    // looking for either.
    std::uint8_t start = 0;
    std::uint8_t address = 0;
};

ChannelLink::ChannelLink(CChannel &channel) : m_channel(channel) {}

bool ChannelLink::Connect()
{
    m_channel.output().stateText(text::kConnecting.toString());
    const LinkSettings &link = m_channel.settings().link;
    // This only reports the cap; preambleLength applies it at each exchange.
    if (link.preamble > kMaxPreamble)
        m_channel.PrintLog(text::kPreambleCapped.toString().arg(link.preamble).arg(kMaxPreamble));
    ConnectionState &connection = m_channel.connection();
    const ConnectKind open = connection.openKind;
    // A connect may go ahead when nothing is open or when what is open can be reused. Phone and
    // PhoneAdapter accept each other, as both run through the modem; Direct while an Adapter
    // connection is open is turned down.
    const auto openIs = [open](std::initializer_list<ConnectKind> kinds) {
        return open == ConnectKind::None || std::find(kinds.begin(), kinds.end(), open) != kinds.end();
    };
    // This value stands when no branch below tries to connect, so an initiative controller counts
    // as connected without opening anything.
    bool connected = m_channel.IsInitiativeController();
    switch (link.connect) {
    case ConnectKind::Direct:
        if (openIs({ConnectKind::Direct}))
            connected = ConnectDirect();
        break;
    case ConnectKind::Phone:
        if (openIs({ConnectKind::Phone, ConnectKind::PhoneAdapter}))
            connected = ConnectPhone(m_channel);
        break;
    case ConnectKind::Adapter:
        if (openIs({ConnectKind::Adapter}))
            connected = ConnectAdapter(m_channel);
        break;
    case ConnectKind::PhoneAdapter:
        if (openIs({ConnectKind::PhoneAdapter, ConnectKind::Phone}))
            connected = ConnectPhoneAdapter(m_channel);
        break;
    case ConnectKind::RadioPad:
        if (openIs({ConnectKind::RadioPad}))
            connected = ConnectRadio(m_channel);
        break;
    case ConnectKind::Moscad:
        if (openIs({ConnectKind::Moscad}))
            connected = StartLinkProgram(m_channel);
        break;
    case ConnectKind::Tcp:
        // A socket that is still connected is reused; tcpConnected is cleared when the socket is
        // closed, which brings the next request to ConnectTcp.
        if (openIs({ConnectKind::Tcp}))
            connected = connection.tcpConnected || ConnectTcp();
        break;
    case ConnectKind::None:
        break;
    }
    // The kind is noted only when none was open: a PhoneAdapter connect on top of an open Phone
    // connection leaves Phone in place. ClosePort and CloseSocket set it back to None.
    if (connected && connection.openKind == ConnectKind::None)
        connection.openKind = link.connect;
    // Done on each connect, since StartLinkProgram looks the window up afresh and the program may
    // have been started again with another one.
    if (connection.openKind == ConnectKind::Moscad)
        m_channel.SetLinkProgram(connection.linkWindow);
    // A stopped connect is no fault of the link: the computer's requests stay.
    if (!connected && !m_channel.stopSignal().requested())
        m_channel.environment().dispatcher->DropComputerRequests(m_channel.computerNumber());
    return connected;
}

ChannelLink::PortOpen ChannelLink::OpenComPort()
{
    const LinkSettings &link = m_channel.settings().link;
    if (m_port.isOpen())
        return m_channel.connection().openBaud == link.baud ? PortOpen::OpenWithThisBaud : PortOpen::OpenWithOtherBaud;
    const QString device = m_channel.environment().ini.serialDevice(link.com);
    // The port gets the stop descriptor so that a stop can end its blocking reads and writes,
    // which then report Stopped.
    if (!m_port.open(device, m_channel.stopSignal().descriptor())) {
        m_channel.PrintLog(text::kPortCannotOpen.toString().arg(device));
        return PortOpen::Failed;
    }
    m_portDevice = device;
    m_channel.PrintLog(text::kPortOpened.toString().arg(device));
    m_port.lines().setDtr(!link.rs232);
    return PortOpen::Opened;
}

bool ChannelLink::SetPortState()
{
    const int baud = m_channel.settings().link.baud;
    if (!m_port.setState({baud, serial::Framing::Bits8NoParity})) {
        m_channel.PrintLog(text::kRateNotSet.toString().arg(portName()).arg(baud));
        // A port without the wanted rate is not kept: once it is closed, the next OpenComPort
        // opens it anew and the rate is tried again.
        ClosePort();
        return false;
    }
    // Noted only after the port took the rate, because OpenComPort answers OpenWithThisBaud from
    // this value and callers then skip SetPortState.
    m_channel.connection().openBaud = baud;
    m_channel.PrintLog(text::kRateSet.toString().arg(portName()).arg(baud));
    return true;
}

void ChannelLink::PurgePort() { m_port.purge(); }

void ChannelLink::ClosePort()
{
    // With no port open this must do nothing, or it would clear the kind of a connection that runs
    // over something else.
    if (!m_port.isOpen())
        return;
    m_port.close();
    m_channel.connection().openKind = ConnectKind::None;
    m_channel.PrintLog(text::kPortClosed.toString().arg(m_channel.settings().link.com));
}

bool ChannelLink::ConnectDirect()
{
    switch (OpenComPort()) {
    case PortOpen::Failed:
        return false;
    case PortOpen::Opened:
        if (!SetPortState())
            return false;
        // The Tarvenix family needs a while on a freshly opened line.
        if (m_channel.IsTarvenix()) {
            m_channel.PrintLog(text::kDirectDelay.toString());
            // The result is ignored: a stop shortens the pause, but the port is open at its rate
            // and the connect still succeeds. The exchange that follows checks for the stop
            // itself.
            pause(kDirectDelay);
        }
        return true;
    case PortOpen::OpenWithOtherBaud:
        // The line was already open here, so only the rate changes and the long delay is left out.
        return SetPortState();
    case PortOpen::OpenWithThisBaud:
        return true;
    }
    return false;
}

bool ChannelLink::ConnectTcp()
{
    const LinkSettings &link = m_channel.settings().link;
    const QString portText = QString::number(link.tcpPort);
    // A name or port that does not resolve is shown at once, yet the function goes on, so that the
    // failure is logged and cleaned up in the common place below.
    const tcp::ResolvedAddress resolved = tcp::ResolveAddress(link.ipAddress, portText);
    if (resolved.status == tcp::ResolvedAddress::Status::UnknownHost)
        m_channel.output().messageBox(text::kUnknownHost.toString().arg(link.ipAddress), QString());
    else if (resolved.status == tcp::ResolvedAddress::Status::UnknownService)
        m_channel.output().messageBox(text::kUnknownService.toString().arg(portText), QString());

    const int previous = m_socket.descriptor();
    if (m_socket.create(m_channel.stopSignal().descriptor()) != 0) {
        m_channel.PrintLog(text::kSocketCallFailed.toString());
        return false;
    }
    m_socketNumber = m_socket.descriptor();
    // The peer line is logged only when the descriptor differs from the one before, so repeated
    // attempts on the same number do not fill the log.
    if (m_socketNumber != previous)
        m_channel.PrintLog(text::kSocketPeer.toString().arg(m_socketNumber).arg(link.ipAddress).arg(link.tcpPort));
    ConnectionState &connection = m_channel.connection();
    // Cleared before the attempt, so that after a failure the next Connect does not take the old
    // connection for a live one.
    connection.tcpConnected = false;
    int error = 0;
    // Errors found before the connect get an errno value too, so the log line below has the same
    // form for them as for a refused connect.
    if (resolved.status != tcp::ResolvedAddress::Status::Ok)
        error = EDESTADDRREQ;
    else if (resolved.address.sin_addr.s_addr == htonl(INADDR_ANY))
        error = EADDRNOTAVAIL; // "0.0.0.0" is no peer; this system would take it for itself
    else
        error = m_socket.connect(resolved.address, tcp::Clock::now() + std::chrono::milliseconds(link.connectWait));
    if (error != 0) {
        m_channel.PrintLog(text::kConnectFailed.toString().arg(error));
        m_socket.close();
        return false;
    }
    connection.tcpConnected = true;
    m_channel.PrintLog(text::kConnected.toString());
    // As on a direct line, a stop only shortens this pause; the connection is kept and the result
    // stays true.
    pause(kTcpConnectedDelay);
    return true;
}

void ChannelLink::CloseSocket()
{
    const bool wasOpen = m_socket.isOpen();
    m_socket.close();
    m_channel.connection().tcpConnected = false;
    // The kind is cleared only if a socket was really open, since otherwise it may belong to a
    // serial or data-link connection.
    if (wasOpen)
        m_channel.connection().openKind = ConnectKind::None;
}

// A length of 0 means read only. In the device frame modes the frame must still point at the
// request, because its first two bytes give the start and address expected in the reply. The pause
// and the interval are used on a port only; a socket goes by the wait alone.
int ChannelLink::LinkExchange(const std::uint8_t *frame, int length, std::chrono::milliseconds pauseBefore,
                              std::chrono::milliseconds interval, std::chrono::milliseconds wait, LinkMode mode)
{
    Outgoing out;
    out.mode = mode;
    out.sends = length > 0;
    const bool deviceFrame = mode != LinkMode::CommandText;
    // Commands go out without a preamble, which is put before device frames only.
    const int preamble = deviceFrame ? preambleLength() : 0;
    out.bytes = QByteArray(preamble, static_cast<char>(kPreambleByte));
    out.bytes.append(reinterpret_cast<const char *>(frame), std::max(length, 0));
    // The marks belong to the channel's send frame, so they are used only when that very buffer is
    // sent. They move with the preamble: after 4 preamble bytes a password at offset 10 is found
    // at 14.
    if (frame == m_channel.GetSendFrame())
        out.secrets = m_channel.sendFrameSecrets().shifted(preamble);
    if (deviceFrame) {
        out.start = expectedStart(frame[0]);
        out.address = frame[1];
    }
    if (m_channel.settings().link.connect == ConnectKind::Tcp)
        return exchangeOverSocket(out, wait);
    return exchangeOverPort(out, pauseBefore, interval, wait);
}

int ChannelLink::exchangeOverSocket(const Outgoing &out, std::chrono::milliseconds wait)
{
    const int socket = m_socketNumber;
    if (out.sends) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(out.bytes.constData());
        const tcp::IoResult sent =
            m_socket.send(bytes, static_cast<std::size_t>(out.bytes.size()), tcp::Clock::now() + wait);
        if (sent.status == tcp::IoResult::Status::Stopped)
            return 0;
        // A send that ends without error but moved no bytes counts as failed too, so no reply is
        // waited for.
        if (!sent.done() || sent.count == 0) {
            // A timed-out send is logged as ETIMEDOUT, so that the line names the cause as an
            // errno value like the others.
            const int error = sent.status == tcp::IoResult::Status::TimedOut ? ETIMEDOUT : sent.error;
            m_channel.PrintLog(text::kSocketWriteFailed.toString().arg(timeStamp()).arg(socket).arg(error));
            return 0;
        }
        m_channel.PrintLog(text::kSocketSent.toString().arg(timeStamp()).arg(socket).arg(sent.count));
        DumpBytes(bytes, static_cast<int>(sent.count), out.mode, out.secrets);
    }
    const ReplyRead read = ReadSocketReply(out, wait);
    if (read.status == ReplyStep::Status::Stopped)
        return 0;
    if (read.status == ReplyStep::Status::Failed) {
        m_channel.PrintLog(text::kSocketReadFailed.toString().arg(timeStamp()).arg(socket));
        return 0;
    }
    m_channel.PrintLog(text::kSocketReceived.toString().arg(timeStamp()).arg(socket).arg(read.count));
    if (read.count > 0)
        DumpBytes(m_channel.GetReplyFrame(), read.count, out.mode);
    // The peer is gone: the next request connects anew.
    if (read.status == ReplyStep::Status::PeerClosed)
        CloseSocket();
    // Bytes that came before the peer closed are still handed to the caller; the close affects the
    // next request only.
    return read.count;
}

int ChannelLink::exchangeOverPort(const Outgoing &out, std::chrono::milliseconds pauseBefore,
                                  std::chrono::milliseconds interval, std::chrono::milliseconds wait)
{
    const QString name = portName();
    if (!m_port.setTimeouts({.interval = interval, .totalConstant = wait})) {
        m_channel.PrintLog(text::kTimeoutsNotSet.toString().arg(name));
        return 0;
    }
    // A read that follows a wait reply keeps what came meanwhile.
    if (out.sends)
        PurgePort();
    // With a pause of 0 this is still the check for a stop, so a stopped channel sends nothing
    // more.
    if (!pause(pauseBefore))
        return 0;
    if (out.sends) {
        // RS-485 drivers send while RTS is up; it drops once the last bit has left,
        // before anything else, so that the reply is not missed.
        const bool holdsRts = !m_channel.settings().link.rs232;
        if (holdsRts)
            m_port.lines().setRts(true);
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(out.bytes.constData());
        const serial::IoResult sent = m_port.write(bytes, static_cast<std::size_t>(out.bytes.size()));
        if (holdsRts) {
            // Write may return while bytes are still queued in the driver. Lowering RTS before
            // they have left would cut off the end of the frame.
            m_port.drain();
            m_port.lines().setRts(false);
        }
        // The result is judged only after RTS is down, so a stopped or failed write does not leave
        // the line held against the device.
        if (sent.status == serial::IoResult::Status::Stopped)
            return 0;
        if (!sent.done()) {
            m_channel.PrintLog(text::kPortWriteFailed.toString().arg(timeStamp(), name));
            return 0;
        }
        m_channel.PrintLog(text::kPortSent.toString().arg(timeStamp(), name).arg(sent.count));
        DumpBytes(bytes, static_cast<int>(sent.count), out.mode, out.secrets);
    }
    const ReplyRead read = ReadSerialReply(out);
    if (read.status == ReplyStep::Status::Stopped)
        return 0;
    if (read.status == ReplyStep::Status::Failed) {
        m_channel.PrintLog(text::kPortReadFailed.toString().arg(timeStamp(), name));
        return 0;
    }
    m_channel.PrintLog(text::kPortReceived.toString().arg(timeStamp(), name).arg(read.count));
    if (read.count > 0)
        DumpBytes(m_channel.GetReplyFrame(), read.count, out.mode);
    return read.count;
}

ReplyRead ChannelLink::ReadSerialReply(const Outgoing &out)
{
    SerialSource source(m_port);
    return readReply(source, out);
}

ReplyRead ChannelLink::ReadSocketReply(const Outgoing &out, std::chrono::milliseconds wait)
{
    SocketSource source(m_socket, wait);
    return readReply(source, out);
}

// A device frame is searched for; a command's answer is what comes within the wait.
ReplyRead ChannelLink::readReply(ReplySource &source, const Outgoing &out)
{
    std::uint8_t *reply = m_channel.GetReplyFrame();
    if (out.mode != LinkMode::CommandText)
        return CollectReply(source, reply, CChannel::kReplyFrameSize, out.start, out.address);
    // The whole buffer is asked for because the length of an answer is not known; the time-out
    // ends the read. Silence comes back as a count of 0 and not as a failure, on a socket too,
    // since readHeadByte is not involved.
    const ReplyStep step = source.readRest(reply, CChannel::kReplyFrameSize);
    return {step.status, step.count};
}

void ChannelLink::DumpBytes(const std::uint8_t *bytes, int count, LinkMode mode, const FrameSecrets &secrets)
{
    switch (mode) {
    case LinkMode::DeviceFrameToLogFile:
        // The log file text gets its line end here, while the lines given to PrintLog go without
        // one.
        m_channel.output().logFileText(hexDump(bytes, std::min(count, kHexDumpLimit), secrets)
                                       + QLatin1String("\r\n"));
        break;
    case LinkMode::CommandText:
        m_channel.PrintLog(textDump(bytes, std::min(count, kTextDumpLimit)));
        break;
    case LinkMode::DeviceFrameToLogBox:
        m_channel.PrintLog(hexDump(bytes, std::min(count, kHexDumpLimit), secrets));
        break;
    }
}

int ChannelLink::preambleLength() const { return std::min(m_channel.settings().link.preamble, kMaxPreamble); }

QString ChannelLink::portName() const { return QStringLiteral("COM%1").arg(m_channel.settings().link.com); }

QString ChannelLink::timeStamp() const { return m_channel.environment().clock().toString(QStringLiteral("hh:mm:ss")); }

bool ChannelLink::pause(std::chrono::milliseconds duration) const
{
    // A zero or negative duration does not reach the environment's pause but reports a stop all
    // the same, so callers can treat the result alike for any duration.
    if (duration <= 0ms)
        return !m_channel.stopSignal().requested();
    return m_channel.environment().pause(m_channel.stopSignal(), duration);
}

} // namespace qm::scanner

#pragma once

#include "platform/serial/serialport.h"
#include "platform/tcp/tcpsocket.h"
#include "scanner/channel/channelstate.h"
#include "scanner/links/replyreader.h"

#include <QString>

#include <chrono>
#include <cstdint>

// A channel's link to its flow computers: the serial port or TCP socket it opened,
// kept open between requests, and the byte exchange over it. Every line goes to
// the channel's log box.
//
//   if (!channel.link().Connect()) return;                // opens or reuses the link
//   int got = channel.link().LinkExchange(channel.GetSendFrame(), n, 0ms,
//                                         interval, wait, LinkMode::DeviceFrameToLogBox);
//
// Telephone modems, line adapters, radio modems and the data-link program have
// dialogues of their own (modem.h, lineadapter.h, radiomodem.h, datalink.h).
namespace qm::scanner {

class CChannel;

// How an exchange treats its bytes (the channel's dump mode picks 0 or 2).
enum class LinkMode {
    DeviceFrameToLogFile = 0, // preamble, frame search, dumps to the log file only
    CommandText = 1,          // a command for a modem, adapter or radio modem: no preamble, no search, dumped as text
    DeviceFrameToLogBox = 2,  // as 0, dumps into the log box
};

// The longest run of 0xFF bytes sent ahead of a frame.
inline constexpr int kMaxPreamble = 25;

class ChannelLink {
public:
    enum class PortOpen { Failed = 0, Opened = 1, OpenWithOtherBaud = 2, OpenWithThisBaud = 3 };

    explicit ChannelLink(CChannel &channel);
    ChannelLink(const ChannelLink &) = delete;
    ChannelLink &operator=(const ChannelLink &) = delete;

    // Opens or reuses the link that the computer's connect kind needs, when the
    // kind of the connection already open allows it. A failure (not a stop) tells
    // the dispatcher to drop the computer's queued requests.
    bool Connect();

    // Sends `length` bytes of `frame` (none: only receives) and collects the reply
    // into the channel's reply frame. The number of bytes received; 0 when nothing
    // came, on a failure and on a stop. Passwords of the send frame stay masked in
    // the dumps.
    int LinkExchange(const std::uint8_t *frame, int length, std::chrono::milliseconds pause,
                     std::chrono::milliseconds interval, std::chrono::milliseconds wait, LinkMode mode);

    PortOpen OpenComPort();
    bool SetPortState();
    // Discards what both buffers of the port hold.
    void PurgePort();
    void ClosePort();
    bool ConnectDirect();
    bool ConnectTcp();
    void CloseSocket();

    // A dump of an exchange: hex bytes into the log file (0) or the log box (2),
    // or text into the log box (1). Bytes that `secrets` covers are masked.
    void DumpBytes(const std::uint8_t *bytes, int count, LinkMode mode, const FrameSecrets &secrets = {});

    bool isPortOpen() const { return m_port.isOpen(); }
    // The serial device the port was opened on.
    const QString &portDevice() const { return m_portDevice; }
    serial::SerialPort &port() { return m_port; }
    bool isSocketOpen() const { return m_socket.isOpen(); }
    int socketDescriptor() const { return m_socket.descriptor(); }

private:
    struct Outgoing;

    int preambleLength() const;
    QString portName() const;
    QString timeStamp() const;
    bool pause(std::chrono::milliseconds duration) const;
    int exchangeOverSocket(const Outgoing &out, std::chrono::milliseconds wait);
    int exchangeOverPort(const Outgoing &out, std::chrono::milliseconds pause, std::chrono::milliseconds interval,
                         std::chrono::milliseconds wait);
    ReplyRead ReadSerialReply(const Outgoing &out);
    ReplyRead ReadSocketReply(const Outgoing &out, std::chrono::milliseconds wait);
    ReplyRead readReply(ReplySource &source, const Outgoing &out);

    CChannel &m_channel;
    serial::SerialPort m_port;
    QString m_portDevice;
    tcp::TcpSocket m_socket;
    int m_socketNumber = 0; // of the last socket, for the lines, also once it is closed
};

} // namespace qm::scanner

/*
 * Relays one request at a time between a window and a TCP connection, driven by window messages,
 * two timers and the socket's readyRead. A WM_COPYDATA frame goes through takeFrame to relay, at
 * once or after a run of "still trying" answers; readReply gathers the computers' bytes, and
 * answer sends them back. m_busy marks a request in hand and is what the later steps check, since
 * an abort can come between any two of them. A final answer and an abort both end the request
 * through drop. run checks the arguments, builds the object and enters the event loop.
 */
#include "emulators/datalink/datalinkstandin.h"

#include "common/captions.h"
#include "common/messages.h"
#include "emulators/standins/standin.h"
#include "platform/process/usage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace qm::datalink {

namespace {

using namespace std::chrono_literals;

// The tag of the scanner's request frames.
constexpr std::uint32_t kFrameTag = 200;
constexpr auto kTryingInterval = 50ms;
constexpr auto kAnswerWait = 10000ms;

// The frame without the 0xFF bytes that some computers need ahead of it.
QByteArray withoutPreamble(const QByteArray &bytes)
{
    qsizetype start = 0;
    // The cast matters where char is signed: 0xFF would read as -1 and never match. A frame of
    // nothing but 0xFF bytes comes out empty.
    while (start < bytes.size() && static_cast<std::uint8_t>(bytes.at(start)) == 0xFF)
        ++start;
    return bytes.mid(start);
}

} // namespace

DataLinkStandIn::DataLinkStandIn(const Options &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_window(QString::fromUtf16(Caption::DataLinkClass), QString::fromUtf16(Caption::DataLink))
{
    m_window.setUserValue(options.com);
    m_window.setHandler([this](const winmsg::Message &message) { return handle(message); });
    m_replyWait.setSingleShot(true);
    connect(&m_replyWait, &QTimer::timeout, this, [this] { answer(kFailed); });
    m_tryingTimer.setInterval(kTryingInterval);
    connect(&m_tryingTimer, &QTimer::timeout, this, &DataLinkStandIn::reportTrying);
    connect(&m_device, &QTcpSocket::readyRead, this, &DataLinkStandIn::readReply);
    // Connecting goes on in the background. A frame written before the connection stands waits in
    // the socket's buffer, and if no connection comes, m_replyWait still ends the request with
    // kFailed.
    m_device.connectToHost(options.host, options.port);
}

std::int32_t DataLinkStandIn::handle(const winmsg::Message &message)
{
    record(message);
    switch (message.msg) {
    case WM_COPYDATA:
        return takeFrame(message);
    case WM_LINK_ABORT:
        drop();
        return 0;
    case WM_CLOSE:
    case WM_QUIT:
        QCoreApplication::exit(0);
        return 0;
    default:
        return m_window.defaultHandler(message);
    }
}

// A frame is taken while none is in hand; it is passed on once the handler has
// answered, so that the scanner does not wait for the flow computers here.
std::int32_t DataLinkStandIn::takeFrame(const winmsg::Message &message)
{
    // 0 tells the sender that the frame was not taken, 1 below that it was. A second frame during
    // a request is refused, not queued.
    if (message.dwData != kFrameTag || m_busy)
        return 0;
    m_busy = true;
    m_replyTo = message.wParam;
    m_frame = withoutPreamble(message.data);
    m_reply.clear();
    m_tryingLeft = m_options.trying;
    // Any nonzero count starts the timer, -1 included. With 2, "still trying" goes out after about
    // 50 and 100 ms and the frame is relayed at about 150 ms.
    if (m_tryingLeft != 0)
        m_tryingTimer.start();
    else
        QTimer::singleShot(0, this, &DataLinkStandIn::relay);
    return 1;
}

void DataLinkStandIn::reportTrying()
{
    if (!m_busy) {
        m_tryingTimer.stop();
        return;
    }
    answer(kStillTrying);
    // A count of -1 is never above zero, so it is not counted down and the timer runs until drop
    // stops it.
    if (m_tryingLeft > 0 && --m_tryingLeft == 0) {
        m_tryingTimer.stop();
        // As the real program, the reply comes a while after the last "still trying".
        QTimer::singleShot(kTryingInterval, this, &DataLinkStandIn::relay);
    }
}

void DataLinkStandIn::relay()
{
    // The request may have been dropped between the scheduling of this call and its run.
    if (!m_busy)
        return;
    m_device.readAll(); // what a dropped request left behind
    m_device.write(m_frame);
    // The wait is counted from the write, so the time spent on "still trying" answers does not
    // shorten it.
    m_replyWait.start(m_options.replyWait);
}

void DataLinkStandIn::readReply()
{
    // The socket is emptied even with no request waiting; such bytes go no further, as takeFrame
    // clears m_reply for the next request.
    m_reply += m_device.readAll();
    // TCP may deliver a reply in pieces. Byte 2 holds the length of the whole frame: with 12
    // there, nothing is sent on until 12 bytes are in.
    if (!m_busy || !m_replyWait.isActive())
        return;
    // The computers answer with one frame: start, address, length, ...
    if (m_reply.size() < 3 || m_reply.size() < static_cast<std::uint8_t>(m_reply.at(2)))
        return;
    m_replyWait.stop();
    answer(kDone, m_reply);
}

void DataLinkStandIn::answer(std::uint32_t status, const QByteArray &data)
{
    const winmsg::Hwnd replyTo = m_replyTo;
    // A final status frees the object before the send, so that a next frame sent in response to
    // this answer is not refused as busy. "Still trying" keeps the request in hand.
    if (status != kStillTrying)
        drop();
    winmsg::SendCopyData(replyTo, m_window.hwnd(), status, data, kAnswerWait);
}

void DataLinkStandIn::drop()
{
    m_busy = false;
    m_tryingTimer.stop();
    m_replyWait.stop();
}

void DataLinkStandIn::record(const winmsg::Message &message) const
{
    // Opening in append mode for each message keeps earlier lines, those of former runs included.
    if (m_options.record.isEmpty())
        return;
    QFile file(m_options.record);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(standin::recordLine(message).toUtf8() + '\n');
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Flow computers at host:port."),
                                    QStringLiteral("host:port"));
    const QCommandLineOption trying(QStringLiteral("trying"),
                                    QStringLiteral("\"Still trying\" answers before each reply; -1: until aborted."),
                                    QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption replyWait(QStringLiteral("reply-wait"),
                                       QStringLiteral("How long the computers may take to reply."),
                                       QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("File the messages are appended to."),
                                    QStringLiteral("path"));
    parser.addOptions({device, trying, replyWait, record});
    parser.addPositionalArgument(QStringLiteral("com"), QStringLiteral("The COM number this instance serves."));
    parser.setApplicationDescription(QStringLiteral(
        "The outside data-link program in small: passes the scanner's request frames for one COM number to\n"
        "emulated flow computers over TCP and sends their replies back.\n\n"
        "  datalinkemu --device 127.0.0.1:4001 [--trying N] [--reply-wait MS] [--record PATH] COM"));
    if (process::asksForHelp(arguments)) {
        process::printUsage(parser.helpText());
        return 0;
    }
    // parse, unlike process, does not end the program on an error, so the exit code stays with
    // this function. It expects a program name first, which the arguments come without.
    const bool parsed = parser.parse(QStringList{QStringLiteral("datalinkemu")} + arguments);
    const QStringList address = parser.value(device).split(QLatin1Char(':'));
    Options options;
    bool comOk = false;
    bool portOk = false;
    // A missing --device splits into one empty part and fails the size check; the two flags then
    // stay false and lead to the usage error.
    if (parsed && parser.positionalArguments().size() == 1 && address.size() == 2) {
        options.com = parser.positionalArguments().first().toInt(&comOk);
        options.host = address.first();
        options.port = address.last().toUShort(&portOk);
    }
    if (!comOk || !portOk || options.com < 1) {
        std::fputs("datalinkemu: needs --device host:port and a COM number\n", stderr);
        return 64;
    }
    // Text that is no number reads as 0 here and in the reply wait.
    options.trying = parser.value(trying).toInt();
    options.replyWait = std::chrono::milliseconds(parser.value(replyWait).toInt());
    options.record = parser.value(record);
    DataLinkStandIn standIn(options);
    if (!standIn.isReady())
        return 1;
    return QCoreApplication::exec();
}

} // namespace qm::datalink

#pragma once

#include "platform/winmsg/window.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <cstdint>

// datalinkemu: the outside data-link program in small. It registers the window of
// class TZoltraneForm captioned "Zoltrane" for one COM number, takes the
// scanner's request frames, passes each to emulated flow computers over TCP and
// sends the reply back to the window named in the message, with the status word
// 0 (done); 0x0100 (still trying) as often as told before it, and 0x0200
// (failed) when the computers keep silent. WM_LINK_ABORT drops the request in
// hand; WM_CLOSE ends the program.
//
//   datalinkemu --device 127.0.0.1:4001 [--trying N] [--reply-wait MS] [--record PATH] COM
//
// --trying      "still trying" answers before each reply; -1: until aborted.
// --record      appends one line per message received (as standin records them).
namespace qm::datalink {

// Status words of the answers.
inline constexpr std::uint32_t kDone = 0x0000;
inline constexpr std::uint32_t kStillTrying = 0x0100;
inline constexpr std::uint32_t kFailed = 0x0200;

struct Options {
    int com = 0;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    int trying = 0;
    std::chrono::milliseconds replyWait{2000};
    QString record;
};

class DataLinkStandIn : public QObject {
    Q_OBJECT

public:
    explicit DataLinkStandIn(const Options &options, QObject *parent = nullptr);
    // False when the window could not be made.
    bool isReady() const { return m_window.hwnd() != 0; }

private:
    std::int32_t handle(const winmsg::Message &message);
    std::int32_t takeFrame(const winmsg::Message &message);
    void reportTrying();
    void relay();
    void readReply();
    void answer(std::uint32_t status, const QByteArray &data = {});
    void drop();
    void record(const winmsg::Message &message) const;

    const Options m_options;
    winmsg::Window m_window;
    QTcpSocket m_device;
    QTimer m_replyWait;
    QTimer m_tryingTimer;
    bool m_busy = false;
    winmsg::Hwnd m_replyTo = 0;
    QByteArray m_frame;
    QByteArray m_reply;
    int m_tryingLeft = 0;
};

// Runs the program with its arguments (without the program name); the exit code.
int run(const QStringList &arguments);

} // namespace qm::datalink

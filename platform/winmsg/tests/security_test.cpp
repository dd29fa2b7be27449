// Only programs of the same user are heard.
#include "platform/winmsg/frame.h"
#include "platform/winmsg/localsocket.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QFileInfo>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::winmsg::test {
namespace {

using SecurityTest = MessagesTest;

// This process holds both ends of the pair, so the peer seen from one end must be the process
// itself. The made-up uid + 1 shows that the comparison can also fail.
TEST(PeerCheck, CredentialsComeFromTheSocket)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const std::optional<net::PeerCredentials> peer = net::peerCredentials(pair[0]);
    ::close(pair[0]);
    ::close(pair[1]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->pid, ::getpid());
    EXPECT_TRUE(net::isSameUser(*peer));
    EXPECT_FALSE(net::isSameUser({peer->pid, peer->uid + 1}));
}

// In a forked child that has become another user: connect to the window's
// program and send it a message. Only system calls here.
[[noreturn]] void sendAsAnotherUser(const sockaddr_un &address, const QByteArray &frame)
{
    // The group changes first, because without root's user id the process could no longer change
    // it. Setting the real, effective and saved ids leaves no way back to root.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
        ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Exit codes 10 to 13 tell the parent which step failed; 0 is left for a refusal.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        ::_exit(11);
    if (::write(fd, frame.constData(), std::size_t(frame.size())) != frame.size())
        ::_exit(12);
    // End of stream gives 0 and a reset gives -1, and both count as refused. A single byte of
    // answer makes the exit code 13.
    char answer[64];
    // Refused: the connection is closed (or reset) without an answer.
    ::_exit(::read(fd, answer, sizeof answer) <= 0 ? 0 : 13);
}

TEST_F(SecurityTest, AProgramOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user takes root; PeerCheck covers the check";
    Window window(QStringLiteral("Guarded"), QStringLiteral("Guarded"));
    int handled = 0;
    window.setHandler([&](const Message &) { return ++handled; });

    Frame frame;
    frame.kind = FrameKind::Send;
    frame.hwnd = window.hwnd();
    frame.msg = WM_USER;
    // Encoded before the fork, as is the address below, so the child finds both ready in its copy
    // of the memory.
    const QByteArray bytes = encodeFrame(frame);
    const QString socket = registry::socketPath(registry::folder(), registry::currentProcess());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    // Strictly less leaves room for the closing zero, which the zeroed address already holds.
    ASSERT_LT(std::size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));

    // Let the other user reach the socket, so that only the peer check stands.
    const QByteArray run = QFile::encodeName(runtimeDir());
    const QByteArray top = QFile::encodeName(QFileInfo(runtimeDir()).path());
    // 0711 lets others pass through a folder without listing it. The socket itself needs write
    // permission, since connecting asks for it.
    ASSERT_EQ(::chmod(top.constData(), 0711), 0);
    ASSERT_EQ(::chmod(run.constData(), 0711), 0);
    ASSERT_EQ(::chmod(native.constData(), 0777), 0);
    const pid_t child = ::fork();
    if (child == 0)
        sendAsAnotherUser(address, bytes);
    int status = 0;
    // WNOHANG returns at once while the child runs, so the event loop keeps turning. A blocking
    // wait would stop the loop, and then an unhandled message would prove nothing.
    pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10s);
    ::chmod(run.constData(), 0700);
    ::chmod(top.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    // Both checks are needed: the exit code shows that the child connected, wrote its frame and
    // got no answer, and the count shows that the handler never ran.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 0);
}

} // namespace
} // namespace qm::winmsg::test

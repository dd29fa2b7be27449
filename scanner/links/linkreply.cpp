/*
 * Hands answers that arrive as WM_COPYDATA on a channel's window over to the worker waiting for
 * that channel. The window's handler calls Deliver, which stores the answer and makes an eventfd
 * readable; the worker calls Expect, sends its frame, then calls WaitForReply and TakeReply. The
 * mutex guards the expected process id and the stored answer, while the waiting itself is done
 * without it.
 */
#include "scanner/links/linkreply.h"

#include "common/messages.h"
#include "platform/winmsg/window.h"
#include "scanner/channel/stopsignal.h"
#include "scanner/links/dialoguetexts.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::scanner {

namespace {

// The channel windows are dialogs.
constexpr char16_t kChannelWindowClass[] = u"#32770";

} // namespace

LinkReplySlot::LinkReplySlot() : m_event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_event < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

LinkReplySlot::~LinkReplySlot() { ::close(m_event); }

void LinkReplySlot::Expect(pid_t program)
{
    const std::lock_guard lock(m_mutex);
    m_program = program;
    m_reply.reset();
    resetEvent();
}

bool LinkReplySlot::Deliver(pid_t sender, std::uint32_t status, const QByteArray &data)
{
    const std::lock_guard lock(m_mutex);
    // A process id of 0 means that no program is expected yet, so nothing is taken before the
    // first Expect.
    if (m_program == 0 || sender != m_program)
        return false;
    // A second answer before TakeReply replaces the first. The eventfd then counts 2, but one read
    // brings it back to 0.
    m_reply = LinkReply{status, data};
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_event, &one, sizeof one);
    return true;
}

LinkReplySlot::Wait LinkReplySlot::WaitForReply(const StopSignal &stop, std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a poll cut short by a signal goes round again without
    // lengthening the wait.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (stop.requested())
            return Wait::Stopped;
        pollfd fds[] = {{m_event, POLLIN, 0}, {stop.descriptor(), POLLIN, 0}};
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as timed out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1 << 30))); // EINTR: look again
        // A stop wins over an answer that came together with it. The event stays set here;
        // TakeReply or Expect resets it.
        if (fds[0].revents & POLLIN)
            return stop.requested() ? Wait::Stopped : Wait::Answered;
    }
}

std::optional<LinkReply> LinkReplySlot::TakeReply()
{
    const std::lock_guard lock(m_mutex);
    resetEvent();
    return std::exchange(m_reply, std::nullopt);
}

void LinkReplySlot::resetEvent()
{
    std::uint64_t count = 0;
    // Reading takes the whole count at once; the descriptor is non-blocking, so an unset event
    // cannot hang the caller, which holds the mutex.
    [[maybe_unused]] const ssize_t read = ::read(m_event, &count, sizeof count); // EAGAIN when not set
}

LinkReplies::LinkReplies() = default;

LinkReplies::~LinkReplies() = default;

bool LinkReplies::OpenEndpoints()
{
    bool opened = true;
    for (int index = static_cast<int>(m_windows.size()); index < kScannerChannels; ++index) {
        auto window = std::make_unique<winmsg::Window>(QString::fromUtf16(kChannelWindowClass),
                                                       text::kChannelCaption.toString().arg(index + 1), index);
        // A window that failed is still stored and the loop goes on, because endpoint() relies on
        // the position in m_windows being the channel index.
        opened = opened && window->hwnd() != 0;
        LinkReplySlot &replySlot = slot(index);
        // Only the program's answers; every other message is left alone, so that
        // no WM_CLOSE to a channel window can end the scanner.
        window->setHandler([&replySlot](const winmsg::Message &message) -> std::int32_t {
            if (message.msg != WM_COPYDATA)
                return 0;
            return replySlot.Deliver(message.senderPid, message.dwData, message.data) ? 1 : 0;
        });
        m_windows.push_back(std::move(window));
    }
    return opened;
}

winmsg::Hwnd LinkReplies::endpoint(int channel) const
{
    if (channel < 0 || channel >= static_cast<int>(m_windows.size()))
        return 0;
    return m_windows[static_cast<std::size_t>(channel)]->hwnd();
}

} // namespace qm::scanner

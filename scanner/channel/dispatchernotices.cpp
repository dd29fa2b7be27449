/*
 * Turns the channels' notices into window messages for the dispatcher's window, through one
 * stateless object shared by all callers.
 */
#include "scanner/channel/dispatchernotices.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/winmsg.h"

#include <QString>

namespace qm::scanner {

namespace {

class WindowMessageNotices : public DispatcherNotices {
public:
    void DropComputerRequests(int number) override
    {
        send(WM_DROP_COMPUTER_REQUESTS, static_cast<std::uint32_t>(number), 0);
    }
    void RequestDone(std::uint32_t request) override { send(WM_REQUEST_DONE, 0, request); }

private:
    static void send(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
    {
        // The window is looked up for each message, so a dispatcher started later is still
        // reached; handle 0 means no window, and the message is dropped.
        const winmsg::Hwnd dispatcher = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Dispatcher));
        if (dispatcher != 0)
            winmsg::SendMessage(dispatcher, message, wParam, lParam);
    }
};

} // namespace

std::shared_ptr<DispatcherNotices> windowMessageNotices()
{
    static const auto notices = std::make_shared<WindowMessageNotices>();
    return notices;
}

} // namespace qm::scanner

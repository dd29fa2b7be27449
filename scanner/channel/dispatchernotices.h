#pragma once

#include <cstdint>
#include <memory>

// What the channels tell the dispatcher "Teskar". The scanner sends window
// messages; tests put in a recorder.
namespace qm::scanner {

class DispatcherNotices {
public:
    virtual ~DispatcherNotices() = default;
    // WM_DROP_COMPUTER_REQUESTS: the link to computer `number` could not be made;
    // its queued requests go.
    virtual void DropComputerRequests(int number) = 0;
    // WM_REQUEST_DONE with its lParam: letter + run × 256 + address × 65536.
    virtual void RequestDone(std::uint32_t request) = 0;
};

// Window messages to "Teskar"; nothing happens while it does not run.
std::shared_ptr<DispatcherNotices> windowMessageNotices();

} // namespace qm::scanner

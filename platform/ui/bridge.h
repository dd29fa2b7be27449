#pragma once

#include "common/language.h"
#include "platform/ui/messagebox.h"

#include <functional>
#include <memory>
#include <optional>

class QDialog;

// The way a worker thread has the UI thread do something for it (make a window,
// start a timer, show a dialog or a message box) and waits for the answer. Every
// wait also wakes on the worker's stop descriptor: a file descriptor that is
// readable while a stop is requested (-1 when the worker cannot be stopped).
// Dialogs open without a modal loop, so that several workers can each have one
// open at once and the operator can close them in any order.
//
//   UiBridge bridge;                                   // made on the UI thread
//   // on a worker:
//   const std::optional<int> result =
//       bridge.showDialog([&] { return new CycleDialog(window); }, stop.descriptor());
//   if (!result) return;                               // stopped, or the program closes
namespace qm::ui {

class UiBridge {
public:
    UiBridge();
    // Closes the dialogs still open and releases every waiting worker.
    ~UiBridge();
    UiBridge(const UiBridge &) = delete;
    UiBridge &operator=(const UiBridge &) = delete;

    // Runs `task` on the UI thread and waits until it has run; on the UI thread
    // itself it runs at once. False when the task did not run because the stop
    // came first or the bridge closed; a task already running is waited for.
    bool run(std::function<void()> task, int stopDescriptor = -1);

    // From a worker: shows the dialog that `make` builds on the UI thread (the
    // bridge deletes it once closed), offset from the bridge's other open dialogs,
    // and waits for its result code. A stop rejects the dialog. No result when
    // stopped, when the bridge closed, when `make` gave no dialog, or when called
    // on the UI thread, which must never wait on itself.
    std::optional<int> showDialog(std::function<QDialog *()> make, int stopDescriptor = -1);

    // From a worker: a message box of messagebox.h, answered as showDialog is.
    std::optional<int> messageBox(const MessageBoxRequest &request, UiLanguage language, int stopDescriptor = -1);

private:
    class Call;
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qm::ui

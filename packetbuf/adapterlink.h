#pragma once

#include "platform/winmsg/winmsg.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

#include <sys/types.h>

namespace qm::packetbuf {

// Finds the database adapter's window "KALMET", for the start and for both
// drain threads at once.
class AdapterLink {
  public:
    // A message for the operator: text, caption, and whether it informs (rather
    // than reports an error). Called on the thread that looked for the adapter.
    using Report = std::function<void(const QString &text, const QString &caption, bool information)>;

    // `startWait`: how long a started adapter may take to show its window.
    AdapterLink(std::chrono::milliseconds startWait, Report report);

    // The adapter's window, or 0. With start allowed a missing adapter is started
    // and waited for; without, a missing adapter is reported once until its
    // window is found again.
    winmsg::Hwnd EnsureAdapterWindow(bool startAllowed);

    // Starts the adapter without waiting for it: its process, or 0 (logged) when it
    // cannot be started.
    pid_t launchAdapter();

  private:
    winmsg::Hwnd startAdapter();

    std::chrono::milliseconds startWait_;
    Report report_;
    std::atomic<bool> AdapterMissingShown{false};
};

} // namespace qm::packetbuf

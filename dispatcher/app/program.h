#pragma once

#include <functional>

namespace qm::dispatcher::app {

class PollMainDialog;

// The dispatcher program once its command line is read: a second start brings the
// running dispatcher forward and ends; the first shows the main dialog, starts the
// partners and runs until the dialog ends (its close button, SIGINT or SIGTERM).
// `started`, when given, gets the dialog once the partners are started.
int RunDispatcher(const std::function<void(PollMainDialog &)> &started = {});

} // namespace qm::dispatcher::app

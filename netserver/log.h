#pragma once

#include <QLoggingCategory>

namespace qm::netserver {

// The network server's own log: refused and dropped tasks, messages that the
// packet buffer did not store, settings it could not use.
Q_DECLARE_LOGGING_CATEGORY(lcNetServer)

} // namespace qm::netserver

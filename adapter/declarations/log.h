#pragma once

#include <QLoggingCategory>

namespace qm::adapter {

// The adapter's log: failed starts of partner programs, failed table upgrades,
// settings it could not apply.
Q_DECLARE_LOGGING_CATEGORY(lcAdapter)

} // namespace qm::adapter

#pragma once

#include <QLoggingCategory>

namespace qm::viewer {

// The viewer's log: failed restores and extractions, with the reasons that its
// messages do not show.
Q_DECLARE_LOGGING_CATEGORY(lcViewer)

} // namespace qm::viewer

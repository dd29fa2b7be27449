/*
 * Defines the logging category through which the viewer's messages are filtered.
 */
#include "viewer/core/log.h"

namespace qm::viewer {

Q_LOGGING_CATEGORY(lcViewer, "qm.viewer")

} // namespace qm::viewer

/*
 * Defines the logging category through which the adapter's messages are filtered and written.
 */
#include "adapter/declarations/log.h"

namespace qm::adapter {

Q_LOGGING_CATEGORY(lcAdapter, "qm.adapter")

} // namespace qm::adapter

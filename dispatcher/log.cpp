/*
 * Defines the logging category that the dispatcher's sources write to.
 */
#include "dispatcher/log.h"

namespace qm::dispatcher {

Q_LOGGING_CATEGORY(lcDispatcher, "qm.dispatcher")

} // namespace qm::dispatcher

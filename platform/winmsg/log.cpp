/*
 * Defines the logging category under which window message warnings appear.
 */
#include "platform/winmsg/log.h"

namespace qm::winmsg {

Q_LOGGING_CATEGORY(lcWinmsg, "qm.winmsg")

} // namespace qm::winmsg

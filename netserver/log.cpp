/*
 * Defines the logging category that the server's sources share.
 */
#include "netserver/log.h"

namespace qm::netserver {

Q_LOGGING_CATEGORY(lcNetServer, "qm.netserver")

} // namespace qm::netserver

/*
 * Defines the logging category qm.packetbuf that the packet buffer logs under.
 */
#include "packetbuf/log.h"

namespace qm::packetbuf {

Q_LOGGING_CATEGORY(lcPacketBuffer, "qm.packetbuf")

} // namespace qm::packetbuf

#pragma once

#include <QLoggingCategory>

namespace qm::packetbuf {

// The packet buffer's log: refused messages, ring files moved aside, records
// given up to the dead-letter file, waits for a missing adapter.
Q_DECLARE_LOGGING_CATEGORY(lcPacketBuffer)

} // namespace qm::packetbuf

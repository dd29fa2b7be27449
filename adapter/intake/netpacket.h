#pragma once

#include "adapter/declarations/packetcontext.h"

#include <QByteArray>

#include <cstdint>

// A record that a flow computer sent over the network, as the packet buffer hands
// it on: its header and the record behind it must tell the same kind.
namespace qm::adapter {

// The context of the record: letter, run, serial number (also the pipe key),
// family 2, firmware, board and model code from the header. Throws
// std::runtime_error when the data is shorter than the header.
PacketContext networkContext(std::uint32_t serial, QByteArray data);

// Throws std::runtime_error when the header's letter is not the kind of the
// record's type byte, or when the record is not as long as its kind.
void checkNetworkRecord(const PacketContext &context);

} // namespace qm::adapter

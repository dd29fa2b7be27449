#pragma once

#include "adapter/intake/decoder.h"

// The daily record of a flow computer that calls in over the network: one row of
// sut38 with its run in Nitka, and the units, pressure type, meter kind and
// contract hour that the record tells into the run's ident row.
//
// The decoder is given the whole packet as its record: the 5-byte network header,
// then the device record from its type byte, without the CRC. A record of 76 bytes
// (its 124-byte check failed) fills the fields that lie inside it.
namespace qm::adapter::daily {

class SytkiZMC : public Decoder {
  public:
    int bytesRead(const PacketContext &context) const override;
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override;
};

} // namespace qm::adapter::daily

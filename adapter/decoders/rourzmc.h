#pragma once

#include "adapter/intake/decoder.h"

// The hourly record of a flow computer that calls in over the network: one row of
// rour for the hour the record was made in, with its run in Nitka, and the units,
// pressure type and meter kind that the record tells into the run's ident row.
//
// The decoder is given the whole packet as its record: the 5-byte network header,
// then the device record from its type byte, without the CRC. The context holds
// the run's ident items (Nak, Schet), which choose where volume and differential
// pressure are read.
namespace qm::adapter::period {

class RourZMC : public Decoder {
  public:
    int bytesRead(const PacketContext &context) const override;
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override;
};

// The volume is the accumulated reading (offset 25) from firmware 38 when the run
// accumulates (ident Nak = 1), and always from firmware 45; else offset 9.
int volumeOffset(const PacketContext &context);
// The differential pressure is the counter's reading (offset 21) from firmware 38
// on an accumulating counter-type run (ident Schet = 1, Nak = 1); else offset 5.
int differentialOffset(const PacketContext &context);

} // namespace qm::adapter::period

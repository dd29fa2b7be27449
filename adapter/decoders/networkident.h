#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/intake/packettables.h"

#include <QTime>

#include <cstdint>
#include <optional>

// What the daily and hourly records of a calling-in flow computer tell of their run
// in their flag byte: the units, the pressure type and whether the meter is a
// counter, kept in the run's ident row.
namespace qm::adapter {

// Updates the ident row of the packet's serial number and run, with the contract
// hour (KontrH) when one is given; a run without a row is left alone.
void updateRunIdent(PacketTables &tables, const PacketContext &context, std::uint8_t flags,
                    std::optional<QTime> contractHour = std::nullopt);

} // namespace qm::adapter

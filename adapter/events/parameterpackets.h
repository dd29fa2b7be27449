#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/intake/intake.h"

#include <optional>

// What the dispatcher stores itself of the parameter packets, and the row limit of
// the cycle table:
//   'f' of family 2 (channelLimits): the limits of the measurement channels of the
//       run into its ident row, and the meter type into ombrel.ini [qor<N>] count_type<k>;
//   'S', 'y' of family 1 (sleepFlag): the sleep flag into the pipe's stat row;
//   'S', 'y' of family 2 (periodAndContractHour) and 4 (contractHour): the period
//       and the contract hour into the pipe's ident row;
//   'k': before the cycle records are stored, the pipe's oldest rows of `cykl` go so
//       that it keeps [view] Cykl rows.
//
//   registerParameterPackets(decoders, setup);
namespace qm::adapter {

// Which ident fields an 'f' packet of a family 2 device fills, and from where: the
// float at offsets[i] (plus 4 × run where perRun) goes into column i of
// KalibSch, MaxRSch, MinRSch, VerxP, VerxDP, NizP, VerxT, NizT (−1: not written).
struct ChannelLimitCase {
    const char *condition;
    int offsets[8];
    bool perRun;
    // The meter type of the run, 40 bytes from offset 69, goes to count_type<k>.
    bool meterType;
};

// The first case that holds for the pipe's firmware, board, Schet and B153, or
// nothing (firmware 38..44 with bit 5 of B153 clear, or 25..36 with it set).
const ChannelLimitCase *channelLimitCase(const PacketContext &context);

void registerParameterPackets(Decoders &decoders, const IntakeSetup &setup);

} // namespace qm::adapter

#pragma once

#include "adapter/intake/decoder.h"

// The gas composition decoder: one `gasfxp` row per record.
//
//   registerGasDecoders(decoders);
namespace qm::adapter {

// gasFXP.
void registerGasDecoders(Decoders &decoders);

} // namespace qm::adapter

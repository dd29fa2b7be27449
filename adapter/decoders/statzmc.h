#pragma once

#include "adapter/intake/decoder.h"
#include "common/config/ombrel.h"

#include <memory>

namespace qm::adapter {

// statZMC: the static record of a flow computer that calls in over the network, read
// from the first byte of the network header. Its rows take the device's reading time,
// or the context's record time (set by the network intake) when that does not decode.
// The network intake runs the steps of the letter before it, as the local intake does.
std::unique_ptr<Decoder> makeStatZMC(ombrel::Ombrel ombrel);

} // namespace qm::adapter

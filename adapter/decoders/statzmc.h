#pragma once

#include "adapter/decoder.h"
#include "common/config/ombrel.h"

#include <memory>

namespace qm::adapter {

// statZMC: the static record of a flow computer that calls in over the network.
std::unique_ptr<Decoder> makeStatZMC(ombrel::Ombrel ombrel);

} // namespace qm::adapter

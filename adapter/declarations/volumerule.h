#pragma once

#include "adapter/declarations/dispatchtable.h"
#include "adapter/decoders/periodlayouts.h"

#include <optional>

// How the rows of a route hold their volume (Rasx), read from the record layout
// its decoder declares: the daily layouts' Rasx number, the period layouts' volume,
// the monthly layouts (thousands unless the run carries condensate) and the
// network records (as read). Programs that read the live tables learn from it in
// which unit a row was stored.
namespace qm::adapter {

using VolumeRule = period::Volume;

// The rule of the route's decoder for a letter of daily, operative, hourly, cycle or
// monthly data; nothing when the route stores nothing or its rows hold no volume.
std::optional<VolumeRule> volumeRule(const Route &route, char letter);

} // namespace qm::adapter

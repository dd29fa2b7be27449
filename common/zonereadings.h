#pragma once

#include <QDateTime>

// Wall-clock readings (common/wallclock.h) as the machine's time zone shows them.
namespace qm {

// How many moments the machine's time zone shows `reading` at (to the second): 1
// for most readings, 2 in the hour that the change to winter time repeats (more
// where a zone turned its clocks back further), 0 in the hour that the change to
// summer time skips.
int timesTheZoneShows(const QDateTime &reading);

} // namespace qm

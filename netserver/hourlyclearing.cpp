/*
 * Decides tick by tick whether to clear; a tick on an empty grid does not use up the skipped
 * clearing.
 */
#include "netserver/hourlyclearing.h"

namespace qm::netserver {

bool HourlyClearing::tick(const QTime &now, bool gridHasLines)
{
    if (!gridHasLines || now.minute() < 40 || now.minute() > 49)
        return false;
    if (skipFirstClear_) {
        skipFirstClear_ = false;
        return false;
    }
    return true;
}

} // namespace qm::netserver

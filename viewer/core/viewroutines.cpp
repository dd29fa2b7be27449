/*
 * Runs a registered routine synchronously, so true comes back only after it has returned.
 */
#include "viewer/core/viewroutines.h"

namespace qm::viewer {

bool ViewRoutines::run(const QString &name) const
{
    const auto found = routines_.constFind(name);
    if (found == routines_.constEnd())
        return false;
    found.value()();
    return true;
}

} // namespace qm::viewer

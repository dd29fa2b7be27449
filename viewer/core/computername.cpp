/*
 * Supplies the computer's name, asking the system through a lookup the caller can replace.
 */
#include "viewer/core/computername.h"

#include <unistd.h>

#include <climits>

namespace qm::viewer {

std::optional<QString> systemHostName()
{
    // One byte more than gethostname may fill, so a cut name still ends in zero.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(name);
}

QString LocalComputerName(HostNameLookup lookup)
{
    const std::optional<QString> name = lookup();
    return name && !name->isEmpty() ? *name : QStringLiteral("Comp1");
}

} // namespace qm::viewer

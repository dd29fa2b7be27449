#pragma once

#include <QString>

#include <optional>

namespace qm::viewer {

// The host name of this computer, or nullopt when the system cannot tell it.
std::optional<QString> systemHostName();

// The name of this computer, which the viewer's request file is named after:
// "Comp1" when it cannot be read.
using HostNameLookup = std::optional<QString> (*)();
QString LocalComputerName(HostNameLookup lookup = systemHostName);

} // namespace qm::viewer

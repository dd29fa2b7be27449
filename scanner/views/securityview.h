#pragma once

#include "scanner/views/dialogcontext.h"

#include <QString>

// The security archive list of every family: accesses, attempts of unregistered
// users, access to the digital converter, the housing opened and closed, changes
// refused for the access level.
namespace qm::scanner {

// The event's text; "[%.3d]" for a code without one.
QString SecurityEventText(int code);

QDialog *makeSecurityArchive(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner

/*
 * Declares the logging category that the window message sources share.
 */
#pragma once

#include <QLoggingCategory>

namespace qm::winmsg {

Q_DECLARE_LOGGING_CATEGORY(lcWinmsg)

} // namespace qm::winmsg

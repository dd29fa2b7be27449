/*
 * Declares the logging category that the dispatcher's sources share.
 */
#pragma once

#include <QLoggingCategory>

namespace qm::dispatcher {

Q_DECLARE_LOGGING_CATEGORY(lcDispatcher)

} // namespace qm::dispatcher

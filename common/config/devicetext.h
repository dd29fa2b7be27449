#pragma once

#include <QString>

namespace qm {

// Text from a device or the network made safe for an ini file, a table or a log:
// control characters are dropped and at most `maxChars` characters are kept.
QString sanitizeDeviceText(const QString &text, int maxChars);

} // namespace qm

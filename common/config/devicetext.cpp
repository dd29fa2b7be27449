/*
 * Copies text up to a limit that counts only kept characters, so dropped control characters use up
 * none of it.
 */
#include "common/config/devicetext.h"

namespace qm {

QString sanitizeDeviceText(const QString &text, int maxChars)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (clean.size() >= maxChars)
            break;
        if (c.category() != QChar::Other_Control)
            clean.append(c);
    }
    return clean;
}

} // namespace qm

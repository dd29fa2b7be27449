/*
 * Puts the rejected value or the file path into fixed English sentences, whatever the interface
 * language.
 */
#include "configurator/texts.h"

namespace qm::configurator {

QString conversionMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString writeFailedMessage(const QString &path)
{
    return QStringLiteral("Unable to write to %1").arg(path);
}

} // namespace qm::configurator

/*
 * Converts device bytes to text by two routes, letter by letter or by whole code page, which share
 * the cut at the zero byte and the final sanitizing.
 */
#include "adapter/decoders/dosletters.h"

#include "common/config/devicetext.h"
#include "platform/codepage/codepage.h"

namespace qm::adapter {

namespace {

QByteArray upToZero(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    // A field filled to its end has no zero byte and is taken whole.
    return (end < 0 ? bytes : bytes.first(end)).toByteArray();
}

} // namespace

QString dosToWinText(QByteArrayView bytes, int maxChars)
{
    QByteArray text = upToZero(bytes);
    for (char &byte : text)
        byte = codepage::dosToWinLetter(byte);
    return sanitizeDeviceText(codepage::fromCp1251(text), maxChars);
}

QString dosText(QByteArrayView bytes, int maxChars)
{
    return sanitizeDeviceText(codepage::fromCp866(upToZero(bytes)), maxChars);
}

} // namespace qm::adapter

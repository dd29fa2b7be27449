#pragma once

#include <QByteArrayView>
#include <QString>

// Names that devices send are in code page 866; the tables and ombrel.ini hold code
// page 1251. The adapter has always moved only the Cyrillic letters across, byte by
// byte (codepage::dosToWinLetter), and the viewer matches the names stored that way.
namespace qm::adapter {

// A device text as the tables and ini files keep it: the bytes up to the first zero
// byte through codepage::dosToWinLetter, read as code page 1251, without control
// characters, at most `maxChars` characters.
QString dosToWinText(QByteArrayView bytes, int maxChars);

// The same text through the full code-page conversion from 866 (Delvane devices,
// whose names the adapter always converted that way).
QString dosText(QByteArrayView bytes, int maxChars);

} // namespace qm::adapter

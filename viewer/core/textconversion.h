#pragma once

#include <QString>

// Small conversions of texts and letters.
namespace qm::viewer {

// One letter of code page 866 to code page 1251 and back, by the byte rule of
// codepage::dosToWinLetter and codepage::winToDosLetter; a result of 0 becomes a
// blank.
char DosToWinChar(char byte);
char WinToDosChar(char byte);

// The leading blanks of the text replaced by "0", up to its first other character.
QString BlanksToZeros(QString text);

// Every "/" replaced by ".", so that dates written with a locale's separator read
// with points.
QString SlashesToDots(QString text);

} // namespace qm::viewer

/*
 * Converts single letters between two code pages, with a blank for a zero result, and tidies
 * leading blanks and slashes in texts.
 */
#include "viewer/core/textconversion.h"

#include "platform/codepage/codepage.h"

namespace qm::viewer {

namespace {

char blankForZero(char byte) { return byte == '\0' ? ' ' : byte; }

} // namespace

char DosToWinChar(char byte) { return blankForZero(codepage::dosToWinLetter(byte)); }

char WinToDosChar(char byte) { return blankForZero(codepage::winToDosLetter(byte)); }

QString BlanksToZeros(QString text)
{
    for (QChar &ch : text) {
        // Blanks further in stay as they are: "  7 5" becomes "007 5".
        if (ch != QLatin1Char(' '))
            break;
        ch = QLatin1Char('0');
    }
    return text;
}

QString SlashesToDots(QString text) { return text.replace(QLatin1Char('/'), QLatin1Char('.')); }

} // namespace qm::viewer

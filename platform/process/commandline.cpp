/*
 * Cuts a command line into words in one pass. Backslashes are only counted until the character
 * after them shows whether they escape a quote; the word so far, the open-quote state and whether
 * a word has begun carry over from character to character.
 */
#include "platform/process/process.h"

namespace qm::process {

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    int backslashes = 0;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            inWord = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // 2n backslashes and a quote: n backslashes, the quote groups;
            // 2n+1 backslashes and a quote: n backslashes and a literal quote.
            word += QString(backslashes / 2, QLatin1Char('\\'));
            if (backslashes % 2)
                word += c;
            else
                quoted = !quoted;
            backslashes = 0;
            // A pair of quotes begins a word even with nothing inside, so "" gives an empty word.
            inWord = true;
            continue;
        }
        word += QString(backslashes, QLatin1Char('\\'));
        backslashes = 0;
        if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    // No quote follows these, so all are kept; a quote still open ends with the line.
    word += QString(backslashes, QLatin1Char('\\'));
    if (inWord)
        words.append(word);
    return words;
}

} // namespace qm::process

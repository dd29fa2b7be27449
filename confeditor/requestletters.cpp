/*
 * Translates between a group's letter string and the check boxes, with box i standing for row i of
 * text::RequestLetters.
 */
#include "confeditor/requestletters.h"

namespace qm::confeditor {

QString letterListName(QChar letter)
{
    for (const auto &known : text::RequestLetters) {
        if (letter == QLatin1Char(known.letter))
            return QString::fromUtf16(known.listName);
    }
    return QString(letter);
}

LetterChecks checksFromParamLetters(const QString &letters)
{
    LetterChecks checks{};
    for (int i = 0; i < kRequestLetterCount; ++i)
        checks[i] = letters.contains(QLatin1Char(text::RequestLetters[i].letter));
    return checks;
}

QString paramLettersFromChecks(const LetterChecks &checks)
{
    QString letters;
    // Table order rules and repeats collapse: "dii" ticks two boxes and comes back as "id".
    for (int i = 0; i < kRequestLetterCount; ++i) {
        if (checks[i])
            letters += QLatin1Char(text::RequestLetters[i].letter);
    }
    return letters;
}

} // namespace qm::confeditor

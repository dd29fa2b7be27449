#pragma once

#include "confeditor/pollgrouptexts.h"

#include <QString>

#include <array>

// The request letters of a poll group ([gr<N>] `param`) as the group editor shows
// them: by name in the group's list, by check box in the letters dialog.
namespace qm::confeditor {

inline constexpr int kRequestLetterCount = int(text::RequestLetters.size());

// One box per letter of text::RequestLetters, in its order.
using LetterChecks = std::array<bool, kRequestLetterCount>;

// The name of the letter in a group's list; a letter the editor does not offer is
// shown as itself.
QString letterListName(QChar letter);

// The boxes of the letters that `letters` holds.
LetterChecks checksFromParamLetters(const QString &letters);

// The ticked letters in the order of text::RequestLetters, whatever order the
// group had; empty when no box is ticked.
QString paramLettersFromChecks(const LetterChecks &checks);

} // namespace qm::confeditor

#pragma once

#include <QString>

class QPlainTextEdit;

namespace qm::scanner::app {

// A box keeps at most about this many characters (line breaks counted as CR LF)...
inline constexpr int kBoxCharacterLimit = 16000;
// ...and sheds this many of its first lines when it holds more.
inline constexpr int kBoxLinesShed = 100;
// Longest line a box takes; the rest is cut.
inline constexpr int kLineCharacterLimit = 1023;

// Appends one line to a channel's log or status box, as text: nothing in it is a
// format. On the UI thread.
void AppendLog(QPlainTextEdit &box, const QString &line);

} // namespace qm::scanner::app

/*
 * Appends lines to a plain-text box while keeping its size bounded. The size is checked before the
 * insertion, so a box may pass the limit by one line until the next call sheds its oldest lines.
 */
#include "scanner/app/appendlog.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qm::scanner::app {

namespace {

// What the box holds, counted as the original's edit box counts: CR LF per break.
int heldCharacters(const QTextDocument &document)
{
    // Qt counts one character per break plus a final one. "ab\ncd\n" gives 7 characters and 3
    // blocks: 7 - 1 + 3 - 1 = 8, two per break.
    return document.characterCount() - 1 + document.blockCount() - 1;
}

void shedFirstLines(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    // Blocks count from 0, so this is the 101st line. Sixteen lines of 1023 characters already
    // pass the limit with only 17 blocks, and then the whole box is emptied.
    const QTextBlock firstKept = document.findBlockByNumber(kBoxLinesShed);
    if (firstKept.isValid())
        cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

void AppendLog(QPlainTextEdit &box, const QString &line)
{
    QTextDocument &document = *box.document();
    if (heldCharacters(document) > kBoxCharacterLimit)
        shedFirstLines(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line.left(kLineCharacterLimit) + QLatin1Char('\n'));
    box.setTextCursor(cursor);
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
}

} // namespace qm::scanner::app

/*
 * Turns report lines into numbered page files. WriteReportLine encodes a line, writes it behind
 * the margin and counts it; once the count reaches the page's limit, pageBreak writes the footer,
 * opens the next file and sends the page head, and the column header while rows follow, back
 * through WriteReportLine. Footers and the extra dash line go straight to writeBytes and so are
 * not counted.
 */
#include "viewer/reports/textpagewriter.h"

#include "platform/codepage/codepage.h"
#include "viewer/core/textconversion.h"

#include <algorithm>

namespace qm::viewer {

namespace {

const QByteArray kMargin(kPageMargin, ' ');
const QByteArray kLineEnd("\r\n");

QString centredText(const QString &text)
{
    // An empty text becomes 47 blanks; from 92 characters on a single blank is left.
    const int blanks = std::max(1, kCentreColumn - static_cast<int>(text.size()) / 2);
    return QString(blanks, QLatin1Char(' ')) + text;
}

QByteArray toDos(QByteArray bytes)
{
    for (char &byte : bytes)
        byte = WinToDosChar(byte);
    return bytes;
}

} // namespace

QString dashLine()
{
    return QString(kDashLineLength, QLatin1Char('-'));
}

QString padded(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

TextPageWriter::TextPageWriter(TextReportPages pages, TextPageFormat format, int linesOnPage)
    : pages_(std::move(pages)), format_(std::move(format)), linesOnPage_(linesOnPage)
{
    openPage();
}

void TextPageWriter::openPage()
{
    file_.setFileName(pages_.pagePath(pages_.count));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TextReportError(file_.fileName() + QStringLiteral(": ") + file_.errorString());
}

void TextPageWriter::writeBytes(const QByteArray &line)
{
    if (file_.write(kMargin + line + kLineEnd) < 0)
        throw TextReportError(file_.fileName() + QStringLiteral(": ") + file_.errorString());
}

void TextPageWriter::WriteReportLine(const QString &text, bool centred)
{
    // After a break the count equals the size of the page head exactly when the next line is the
    // first below it.
    if (dashUnderPageHead_ && linesOnPage_ == static_cast<int>(format_.pageHead.size()))
        writeBytes(codepage::toCp1251(dashLine()));
    const QByteArray body = codepage::toCp1251(centred ? centredText(text) : text);
    writeBytes(format_.dosCode ? toDos(body) : body);
    // The line that fills a page breaks it at once, so a report ending there leaves a last page
    // with its head alone.
    if (++linesOnPage_ >= format_.linesPerPage)
        pageBreak();
}

void TextPageWriter::pageBreak()
{
    linesOnPage_ = 0;
    writeBytes(codepage::toCp1251(dashLine()));
    writeBytes(codepage::toCp1251(format_.pageFooterText + QString::number(pages_.count)));
    close();
    ++pages_.count;
    openPage();
    // These lines are counted too: linesPerPage must exceed the head and the column header
    // together, or each break would cause another.
    for (const QString &line : format_.pageHead)
        WriteReportLine(line);
    if (rowsFollow_)
        for (const QString &line : columnHeader_)
            WriteReportLine(line);
}

void TextPageWriter::BeginRows(QStringList columnHeader)
{
    columnHeader_ = std::move(columnHeader);
    rowsFollow_ = true;
}

void TextPageWriter::EndRows()
{
    columnHeader_.clear();
    rowsFollow_ = false;
}

void TextPageWriter::close()
{
    if (!file_.isOpen())
        return;
    // Buffered bytes may fail only now, on a full disk for instance; flushing first lets that be
    // reported.
    if (!file_.flush()) {
        const QString message = file_.fileName() + QStringLiteral(": ") + file_.errorString();
        file_.close();
        throw TextReportError(message);
    }
    file_.close();
}

} // namespace qm::viewer

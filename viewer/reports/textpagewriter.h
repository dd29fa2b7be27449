#pragma once

#include "viewer/core/textpages.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

// The line writer of the text reports: one page file a page, lines in code page 1251
// (or 866 on request) with CR LF, a margin of 5 blanks, a fixed count of lines a
// page, and at each page break the two footer lines, the next page file, its head
// and the column header of the table whose rows are being written.
//
//   TextPageWriter writer({folder, baseName, 1}, format, 1);
//   writer.WriteReportLine(title, true);
namespace qm::viewer {

inline constexpr int kDashLineLength = 93;
inline constexpr int kCentreColumn = 47;

// A page file that cannot be made or written: the report stops, the pages written
// before stay.
class TextReportError : public std::runtime_error {
  public:
    explicit TextReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct TextPageFormat {
    int linesPerPage = 75;
    // Every line but the footer lines converted to code page 866.
    bool dosCode = false;
    // The page-number line without its number.
    QString pageFooterText;
    // The first lines of every page after the first.
    QStringList pageHead;
};

QString dashLine();
// Blanks appended up to `width` characters; a longer text stays as it is.
QString padded(const QString &text, int width);

class TextPageWriter {
  public:
    // Makes (or empties) page file `pages.count`, which counts `linesOnPage` lines so far.
    TextPageWriter(TextReportPages pages, TextPageFormat format, int linesOnPage);

    // One counted line; centred: behind 47 - length/2 blanks, at least one.
    void WriteReportLine(const QString &text, bool centred = false);
    void WriteDashLine() { WriteReportLine(dashLine()); }

    // The rows of a table section begin: after a page break, while a row of it is
    // still to come, its column header is written again under the page head.
    void BeginRows(QStringList columnHeader);
    void SetRowsFollow(bool follow) { rowsFollow_ = follow; }
    void EndRows();

    // The page words and head of the pipe being written (a summary changes them
    // from pipe to pipe).
    void SetFormat(TextPageFormat format) { format_ = std::move(format); }
    // While on, the first line under a page head is preceded by a dash line that is
    // not counted.
    void SetDashUnderPageHead(bool on) { dashUnderPageHead_ = on; }

    int LinesOnPage() const { return linesOnPage_; }
    // The page files so far: count is the number of the current page.
    const TextReportPages &pages() const { return pages_; }
    // Closes the current page file.
    void close();

  private:
    void openPage();
    void writeBytes(const QByteArray &line);
    void pageBreak();

    TextReportPages pages_;
    TextPageFormat format_;
    int linesOnPage_;
    QFile file_;
    QStringList columnHeader_;
    bool rowsFollow_ = false;
    bool dashUnderPageHead_ = false;
};

} // namespace qm::viewer

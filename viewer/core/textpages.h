#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The page files of a text report, as its writer leaves them for the page viewer:
// one text file a page, in code page 1251 with CR LF line ends as the complex's
// text files, named "<baseName><n>" (n = 1 .. count, no extension) in `folder`. The
// writer chooses the folder and the base name and hands them over; the viewer
// never makes up a name of its own, and touches no other file.
namespace qm::viewer {

struct TextReportPages {
    QString folder;
    QString baseName; // the whole base name, however long
    int count = 0;

    QString pagePath(int page) const;
};

// The lines of a page; none, with the reason in `error`, when its file cannot be read.
std::optional<QStringList> readTextPage(const TextReportPages &pages, int page, QString *error = nullptr);

// The writer ends each page with its page-number line: a footer prefix of 82 blanks
// and the page word, behind a page margin of 5 blanks, then the page number. The
// line in which "лист" stands there gets " из " and the page count appended; the
// footer of another language's page word gets nothing.
QStringList withPageCount(QStringList lines, int count);
inline constexpr int kFooterPrefixBlanks = 82;
inline constexpr int kPageMargin = 5;

// Deletes the page files 1 .. count that exist; false when one stays.
bool removeTextPages(const TextReportPages &pages);

} // namespace qm::viewer

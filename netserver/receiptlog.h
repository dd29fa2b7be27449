#pragma once

#include "netserver/taskgrid.h"

#include <QDate>
#include <QString>

namespace qm::netserver {

// The daily receipt logs of tasks taken in and tasks sent, in the folder
// "Receipt_files": rec_YYMMDD_in.txt and rec_YYMMDD_out.txt. Each line is
// appended in code page 1251 and ends with a carriage return alone; the file is
// opened for each line and closed after it.
class ReceiptLog {
  public:
    static constexpr char kFolderName[] = "Receipt_files";

    explicit ReceiptLog(QString folder);

    const QString &folder() const { return folder_; }
    // Creates the folder when it is missing; false when it cannot.
    bool makeFolder() const;

    QString inPath(const QDate &date) const;
    QString outPath(const QDate &date) const;

    static QString inLine(const TaskGrid::Line &line);
    static QString outLine(const TaskGrid::Line &line);

    // A line that cannot be written is skipped; false then.
    bool appendIn(const QDate &date, const TaskGrid::Line &line) const;
    bool appendOut(const QDate &date, const TaskGrid::Line &line) const;

  private:
    QString path(const QDate &date, const char *direction) const;
    static bool append(const QString &path, const QString &line);

    QString folder_;
};

} // namespace qm::netserver

#pragma once

#include "common/language.h"
#include "platform/process/process.h"
#include "platform/tables/database.h"
#include "viewer/core/busy.h"
#include "viewer/core/databases.h"
#include "viewer/core/feedback.h"
#include "viewer/core/tableproblem.h"
#include "viewer/core/tableref.h"

#include <QDate>
#include <QString>

// The month archives of the live tables, read back for the views: the archive of a
// table and month is extracted by the archiver ("Winrar.exe" of the programs
// folder) into ArcTempPath, where the views query the month copy.
//
//   MonthArchiveSearch archives(MonthArchives::fromSettings(ini), databases.arcTemp, language, busy, feedback);
//   if (archives.ArcSearch(QStringLiteral("sutki"), periodStart.date()))
//       ...  // the month copy of sutki is in databases.arcTemp
namespace qm::viewer {

// Runs the archiver ("Winrar.exe" of the programs folder) with `arguments` after its
// name, the password on its standard input, for at most ArchiverWait; meanwhile the
// viewer's windows are drawn and its window messages answered.
process::RunResult runArchiver(const MonthArchives &archives, const QStringList &arguments);
// Why a run of the archiver failed, for the log and the operator.
QString archiverFailure(const process::RunResult &result);
// Whether the programs folder has the archiver.
bool archiverPresent();

class MonthArchiveSearch {
  public:
    MonthArchiveSearch(MonthArchives archives, tables::Database arcTemp, UiLanguage language, ViewerBusy &busy,
                       Feedback &feedback);

    // The archive of a table (cut at its first ".") for the month of `date`:
    // "Sutki" and December 2009 give "Sutki_1209.rar".
    static QString archiveName(const QString &table, QDate date);

    // True when the month copy of the table was extracted into ArcTempPath and
    // opens. A missing archiver is told to the operator; a missing archive is not.
    // The archiver gets the password on its standard input and runs at most
    // ArchiverWait; while it runs the viewer is busy and shows the busy cursor, and
    // a failure, or a copy that does not open (damaged), is told to the operator:
    // once for the archive as it is, again only when it has changed.
    bool ArcSearch(const QString &table, QDate date);

    // The month copy of a table (cut at its first ".") in ArcTempPath.
    TableRef monthCopy(const QString &table) const;

  private:
    bool extract(const QString &archive, const QString &table);
    bool copyOpens(const QString &table, const QString &archive);

    MonthArchives archives_;
    tables::Database arcTemp_;
    UiLanguage language_;
    ViewerBusy &busy_;
    Feedback &feedback_;
    ToldProblems told_;
};

} // namespace qm::viewer

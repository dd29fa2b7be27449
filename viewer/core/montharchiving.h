#pragma once

#include "common/language.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "viewer/core/busy.h"
#include "viewer/core/databases.h"
#include "viewer/core/feedback.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// The monthly archiving: the rows of a month and of the fifteen months before it
// move out of sixteen live tables into month archives "<table>_MMYY.rar" of the
// archive folder, one table file each, written by the archiver ("Winrar.exe").
// Rows leave a live table only once the archive holding them was written and read
// back; an archive of that table and month that exists already gets the rows it
// lacks; exactly the rows copied are deleted and the table packed. The month
// tables are built as files in private folders that go when the pass ends, also
// when the live tables are on a table server; nothing else is deleted.
//
//   MonthArchiving archiving(databases.varpel, archives, folders.WorkDir, language, busy, feedback, progress);
//   archiving.Archiv(QDate(2005, 3, 1), pipe.ContractHour);   // March 2005 back to December 2003
namespace qm::viewer {

struct ArchivedTable {
    const char *name;
    const char16_t *russian; // the caption shown while the table is in work
    const char16_t *ukrainian;
};

// The sixteen live tables, in the order they are archived.
std::span<const ArchivedTable> archivedTables();
QString archivingCaption(const ArchivedTable &table, UiLanguage language);

inline constexpr int kArchivedMonths = 16;

// Appends the rows of `rows` at `positions` to `table` of `target` in one
// transaction, field by field by name (a field `rows` lack stays blank): the way rows
// go between a table server and files, which the table layer does not copy between.
void appendRows(const tables::Query &rows, std::span<const qint64> positions, const tables::Database &target,
                const QString &table);

// The latest month that may be archived: the first day of the month two months
// before the month of `today`.
QDate LatestArchiveMonth(QDate today);

// A month's rows: from its first day at the contract hour to the first day of the
// next month at that hour.
struct MonthBounds {
    QDateTime start;
    QDateTime end;
};
MonthBounds monthBounds(QDate month, QTime contractHour);

// A table and month whose rows the pass moved out of the live table into its archive.
struct ArchivedRows {
    QString table;
    QDate month;
    qint64 rows = 0;
};

// A table and month that the pass left in the live table (or did not pack), and why.
struct ArchivingFailure {
    QString table;
    QDate month;
    QString reason;
};

class MonthArchiving {
  public:
    // What the dialog shows: the caption of the table in work (the pass lets the
    // window draw itself then), and the rows of the month done out of all.
    struct Progress {
        std::function<void(const QString &caption)> table;
        std::function<void(qint64 done, qint64 total)> rows;
    };

    enum class Outcome {
        Done,       // every table and month was tried; failures() lists what was left
        NoArchiver, // nothing was tried
        Refused,    // the folders cannot be used: nothing was tried
    };

    // The private folders are made in `workFolder`.
    MonthArchiving(tables::Database base, MonthArchives archives, QString workFolder, UiLanguage language,
                   ViewerBusy &busy, Feedback &feedback, Progress progress = {});

    // The pass over `month` and the fifteen months before it. The operator is told
    // a missing archiver (in Russian), folders that cannot be used, and at the end in
    // one message every table and month moved with its rows and every one left and
    // why, or that no table held rows of these months. The viewer is busy meanwhile.
    Outcome Archiv(QDate month, QTime contractHour);

    // In the order of the pass: the latest month first, its tables in order.
    const std::vector<ArchivedRows> &archived() const { return archived_; }
    const std::vector<ArchivingFailure> &failures() const { return failures_; }

  private:
    class TablePass;

    std::optional<QString> folderRefusal() const;
    void archiveMonth(QDate month, QTime contractHour, const QString &scratch);
    void tellOutcome(QDate month);
    QStringList archivedLines(QDate month) const;
    QStringList failureLines() const;

    tables::Database base_;
    MonthArchives archives_;
    QString workFolder_;
    UiLanguage language_;
    ViewerBusy &busy_;
    Feedback &feedback_;
    Progress progress_;
    std::vector<ArchivedRows> archived_;
    std::vector<ArchivingFailure> failures_;
    int archivesWritten_ = 0;
};

} // namespace qm::viewer

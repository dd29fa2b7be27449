#pragma once

#include "adapter/tests/periodsupport.h"
#include "platform/tables/query.h"
#include "viewer/core/databases.h"
#include "viewer/core/feedback.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QStringList>

#include <vector>

// What the viewer's table tests share: home folders whose live tables the adapter's
// own decoders filled, the viewer's databases on them, month archives made from
// those tables, and the operator's feedback noted.
namespace qm::viewer::test {

inline const QString kPassword = QStringLiteral("_kQ_");

// Notes what the operator would be told and whether the busy cursor is on.
class FeedbackSpy : public Feedback {
  public:
    void inform(const QString &text) override { messages.append(text); }
    void waiting(bool busy) override { cursor.push_back(busy); }

    QStringList messages;
    std::vector<bool> cursor;
};

// The viewer's databases on a home folder, from its Tarvenix.ini; a busy table is
// reported after 200 ms.
Databases databasesOf(const QString &home);
MonthArchives monthArchivesOf(const QString &home);

// Moves the rows of the month of `month` from the live table into its month archive
// in `archiveFolder`, as the monthly archiving does.
void archiveMonth(const tables::Database &live, const QString &table, QDate month, const QString &archiveFolder);

// Points the programs folder at the folder "programs" of `home`, holding a stand-in
// "winrar" shell script of `script` (an empty script: no archiver at all).
void useArchiverStandIn(const QString &home, const QByteArray &script);

// Holds a transaction open on a table file from another process, the sqlite3
// program, until it is destroyed: a write transaction (others may still read) or an
// exclusive one (nobody else reads either).
class WriterElsewhere {
  public:
    enum class Lock { Write, Exclusive };
    explicit WriterElsewhere(const QString &file, Lock lock = Lock::Write);
    ~WriterElsewhere();
    WriterElsewhere(const WriterElsewhere &) = delete;
    WriterElsewhere &operator=(const WriterElsewhere &) = delete;

  private:
    QProcess sqlite_;
};

// The values of a column, row by row.
QList<QVariant> column(tables::Query &rows, const char *name);

// The daily and hourly records of a Tarvenix flow computer (computer 1, run 1)
// stored by the adapter's decoders, with the base folder "base", the reserve
// folder "rez" and the archive folder "arc" in the home folder.
class ViewerTablesTest : public adapter::test::PeriodIntakeTest {
  protected:
    static constexpr int kPipe = 11;

    void SetUp() override;

    // Daily records, one a day from `first` at the contract hour 09:00, with the
    // volumes 1, 2, 3, ...
    void storeDays(QDate first, int count);
    // Hourly records, one an hour from `first`, with the volumes 1, 2, 3, ...
    void storeHours(const QDateTime &first, int count);

    Databases databases() const { return databasesOf(homePath()); }
    MonthArchives monthArchives() const { return monthArchivesOf(homePath()); }
    QString archiveFolder() const { return inHome(QStringLiteral("arc")); }
};

} // namespace qm::viewer::test

#pragma once

#include "adapter/tests/currentsupport.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/busy.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/worktables.h"
#include "viewer/views/eventfill.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <ostream>

// Texts in the failure messages of the tests, readable.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// What the tests of the event views share: the adapter's intake with its event and
// controller decoders, which store the avar, vmesh, bezop, diag23 and audi23 rows the
// views read, small "Types" tables, and the viewer's state and searches on the same
// home folder.
namespace qm::viewer {

inline void PrintTo(const ViewRow &row, std::ostream *out)
{
    *out << '{' << row.caption.toStdString() << " | " << row.cells.join(QStringLiteral(" | ")).toStdString() << '}';
}

} // namespace qm::viewer

namespace qm::viewer::test {

// Pipes: computer × 10 + run 1.
inline constexpr int kTarvenixPipe = 51;
inline constexpr int kMireldaPipe = 71;   // firmware 30
inline constexpr int kMirelda45Pipe = 81; // firmware 45
inline constexpr int kCosvariPipe = 31;
inline constexpr int kControllerPipe = 61;

// 2025-06-<day> hh:mm:ss.
QDateTime juneAt(int day, int hour, int minute = 0, int second = 0);

// A diagnostic record of the chromatograph controller (its current value's bytes
// as the device sends them), and an intervention by the operator "OPER".
QByteArray controllerDiagnostic(const QDateTime &when, int code, int table, int field, QByteArray current = {});
QByteArray controllerIntervention(const QDateTime &when, int table, int field, int oldByte, int newByte, int unit);

// Russian regional settings: "dd.MM.yyyy", "HH:mm:ss" and a decimal comma.
class EventTablesTest : public adapter::test::CurrentIntakeTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override;

    // Sends the records of one packet of the pipe; asserts that they were stored.
    void send(char letter, int pipeKey, const QByteArray &records) const;

    // A "Types" table of its shipped layout with these rows (keys, then every text
    // column in each of its languages).
    void putTypes(const QString &table, const QList<QVariantList> &rows) const;
    tables::Database types() const;

    // The viewer's state for a pipe, the period the day from 09:00 of `day` in June
    // 2025, and the shown view `kind`.
    ViewerState stateFor(int pipeKey, FamilyCode family, int dataVersion, char kind, int day,
                         UiLanguage language = UiLanguage::Russian) const;

    // Runs a fill with `list` as the shown list.
    void fill(const std::function<void(EventFillParts &)> &routine, ViewerState &state, QList<ViewRow> &list);
    QList<ViewRow> fill(const std::function<void(EventFillParts &)> &routine, ViewerState &state);

    // The rows of a work table as the sqlite3 reader prints them ("|" between the
    // columns), in table order.
    QStringList workRows(const QString &table, const QString &columns) const;

    Databases databases() const { return databasesOf(homePath()); }

    FeedbackSpy feedback;
    ViewerBusy busy;
};

} // namespace qm::viewer::test

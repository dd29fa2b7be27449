#pragma once

#include "common/granic.h"
#include "common/language.h"
#include "platform/tables/database.h"
#include "viewer/core/worktables.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

// The live values window without its widgets: the work table mgnovName filled from
// the live table mgnov, the query the grid reads in the chosen order, the colour of
// each cell and its text, and what the window's pop-up items and its operative report
// decide. The window itself only shows and asks.
namespace qm::viewer::live {

inline const QColor kFuchsia{255, 0, 255};
inline const QColor kOlive{128, 128, 0};
inline const QColor kGreen{0, 128, 0};

// The reading is stale once more than twice the refresh period has passed since it.
QColor readingTimeColour(const QDateTime &reading, const QDateTime &now, int refreshSeconds);

// The colour of a value against a pair of limits: red outside, black inside; none
// when the pair is unset, so that the cell keeps its colour.
std::optional<QColor> limitColour(double value, const granic::Limits &limits);

// The limits a field of mgnovName (CurrSpend, StPress, Temp, GazPlotnNU, PerPress) or
// of Oper (Rasx1, Davl2, ...) is compared with; none for the other fields.
std::optional<granic::Limits> limitsOfField(const granic::PipeLimits &pipe, QStringView field);

// The limits of every pipe of Granic by N_QorNit; empty when Granic cannot be read.
using LimitsByPipe = QHash<int, granic::PipeLimits>;
LimitsByPipe readLimits(const tables::Database &work);

// A grid column of mgnovName.
struct LiveColumn {
    const char *field;
    ThreeLanguageText caption;
    int width; // in characters; 0: as wide as its content
};
std::span<const LiveColumn> liveColumns();

// The text of a grid cell: the volumes in thousands of m3 (in m3 with ShowInM3), the
// time with ".5" of a half second, the other values with their fixed decimals.
QString liveCellText(QStringView field, const QVariant &value, bool halfSecond, bool showInM3);

// Empties mgnovName (made when missing, kind 'm') and copies every mgnov row into
// it, with the name of its pipe's ident row (empty when the pipe has none).
void fillMgnovName(const tables::Database &live, WorkTables &work);

// The grid's query: "SELECT * FROM mgnovName ORDER BY <field>"; a field that is not a
// column of the table sorts by N_QorNit.
QString mgnovNameSql(const QString &sortField);
QString sortFieldOrDefault(const QString &field);

// The operative report asks first when a reading is more than ten minutes old.
bool readingsOutdated(const tables::Database &work, const QDateTime &now);

// The view routine that a pop-up item of the grid runs, by the item's name; none for
// another name. The alarm item hands a chromatograph controller to its own view.
std::optional<QString> popupRoutine(QStringView item, int deviceFamily);

} // namespace qm::viewer::live

#pragma once

#include "common/config/ombrel.h"
#include "common/language.h"
#include "platform/tables/database.h"
#include "viewer/core/worktables.h"
#include "viewer/views/livevalues.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <utility>

// The hourly values of every pipe's last two polls without the window: the work
// table Oper filled from the pipes' hourly table (rour, Hour1 where it has none),
// each volume turned from its stored unit into the shown one, and the colours of its
// cells. The fill keeps to its own pipe key: the selected pipe stays as it was.
namespace qm::viewer::operhour {

// The row of Oper of one pipe: the flow computer's key and the run digit (N_Nit).
using OperRowKey = std::pair<int, int>;

// How much of a stored volume each Oper row shows: the shown value ÷ this factor is
// the value as stored, which the limits are for.
using ShownPerStored = QHash<OperRowKey, double>;

struct OperSources {
    tables::Database live;
    ombrel::Ombrel ini;
    QDate today;
    bool showInM3 = false;
};

// Fills Oper with a row per ident row: in update mode the pipe's existing row is
// rewritten and a new pipe gets a row; otherwise Oper is made anew first (kind 'o').
ShownPerStored FOperP(const OperSources &sources, WorkTables &work, bool update);

// The colour of a value cell (Rasx1, Davl2, ...) of Oper: its value as stored against
// the pipe's limits; none for another field or a pipe without limits.
std::optional<QColor> operCellColour(QStringView field, double shown, double shownPerStored,
                                     const std::optional<granic::PipeLimits> &limits);

// A grid column of Oper.
struct OperColumn {
    const char *field;
    ThreeLanguageText caption;
    int width; // characters; 0: hidden
};
std::span<const OperColumn> operColumns();
extern const ThreeLanguageText kOperCaption;

// The text of a value cell: flows "%8.3f", differential pressures "%7.1f", pressures
// and temperatures "%7.2f"; the other fields as stored.
QString operCellText(QStringView field, const QVariant &value);

} // namespace qm::viewer::operhour

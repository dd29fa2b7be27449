#pragma once

#include "common/config/ombrel.h"
#include "common/language.h"
#include "platform/tables/database.h"
#include "viewer/core/nodetable.h"
#include "viewer/core/worktables.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// The poll history ('i': when each archive of every pipe of the tree was stored
// last) and the sensor alarms of a period ('y': how many pressure, temperature and
// differential-pressure sensor alarms every pipe stored), without the grid. Both work
// on their own copy of each visited pipe's key: the selected pipe stays as it was.
namespace qm::viewer::history {

// A pipe as the views visit it: its key and the tree node it was met in.
struct VisitedPipe {
    int key = 0;
    int nodeIndex = 0;
    QString nodeName;
};

// The tree's nodes in order, from node 1 when node 0 holds more than one pipe, up to
// the first node without members; each node's members in order. A pipe in several
// nodes is visited once per node.
std::vector<VisitedPipe> visitedPipes(const NodeTable &nodes);

// The last Dat of the pipe `pipeKey` in the live table; byLine: the key is the flow
// computer × 10 + the run of a computer that calls in. Invalid when the table is
// missing or holds no row of the pipe (or, byLine, has no runs at all).
QDateTime LastRec(const tables::Database &live, const QString &table, int pipeKey, bool byLine);

struct Sources {
    tables::Database live;
    ombrel::Ombrel ini;
    QDate today;
};

// Fills HisTable (kind 't'): made anew unless a refresh runs, which rewrites the rows
// in place and appends the pipes that are new.
void history(const Sources &sources, WorkTables &work, const NodeTable &nodes, bool refreshRunning);

// Fills HistAv (kind 'a') anew with the sensor alarms of from <= Dat < to, each pipe
// once and counted by the alarm codes of its own family; pipes of computers that
// call in are left out.
void histavar(const Sources &sources, WorkTables &work, const NodeTable &nodes, const QDateTime &from,
              const QDateTime &to);

// A grid column of HisTable or HistAv.
struct HistoryColumn {
    const char *field;
    TwoLanguageText caption; // Russian, Ukrainian; English keeps the Russian
};
std::span<const HistoryColumn> historyColumns();
std::span<const HistoryColumn> sensorAlarmColumns();
extern const ThreeLanguageText kHistoryTitle;
// " Аварии датчиков за период с <from> по <to>" in the language.
QString sensorAlarmTitle(UiLanguage language, QDate from, QDate to);

// The poll history's cells: an empty date is blank, and so is the operative date of a
// computer that calls in (it sends none); DateDay a date only, an hour more
// than two hours old and a day more than two days old fuchsia.
QString historyCellText(QStringView field, const QVariant &value);
std::optional<QColor> historyCellColour(QStringView field, const QVariant &value, const QDateTime &now);

} // namespace qm::viewer::history

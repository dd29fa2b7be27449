#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/pipefacts.h"
#include "common/config/ombrel.h"
#include "platform/tables/database.h"
#include "viewer/core/configchange.h"
#include "viewer/core/sqlfilter.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// Where and in which unit the adapter stored a pipe's rows, taken from the
// adapter's own dispatch table and record layouts rather than restated here: the
// views and the report builders ask it for the live table of a letter, the daily
// alarm table, the unit of a row's volume and the condition that selects the pipe's
// rows.
namespace qm::viewer {

// The unit of a stored volume (Rasx).
enum class StoredUnit { CubicMetres, ThousandCubicMetres };

// The rows of a pipe in one table: N_QorNit and, for a pipe of a computer that
// calls in (its rows carry the run in Nitka), the run.
struct PipeRows {
    int N_QorNit = 0;
    std::optional<int> Nitka;

    // The pipe's rows within a filter built for every pipe (FilterDays, FilterDateTime
    // and the like): the period and conditions of `period`, with this pipe.
    SqlFilter within(const SqlFilter &period) const;
};

// Where the rows of the pipe `pipeKey` stand in a table whose fields are `fields`: an
// IP-served pipe's rows carry the computer in N_QorNit and the run in Nitka, so a
// table without Nitka holds none of them (nothing; the caller sends no query).
std::optional<PipeRows> pipeRowsIn(int pipeKey, bool ipServed, const tables::FieldList &fields);

// The ident row the selection of a pipe read, and ombrel.ini as it read it, for the
// run that selection starts: it takes both from here rather than read them again.
// Every other run reads them anew, so a row or a section changed meanwhile is seen.
struct SelectedIdentRow {
    int pipeKey = 0;
    // Found by serial and run: the network server serves the pipe.
    bool network = false;
    adapter::IdentRow row;
    ombrel::Ombrel ini;
};

class PipeStorage {
  public:
    // The identity of pipe `pipeKey` (number × 10 + run) as the adapter builds it for
    // the pipe's packets, from the pipe's section of `ini` (a snapshot per run) and its
    // row of `ident`; nothing when either is missing. `today` corrects the section's
    // dates as the adapter does. The row is `selected`'s when it is the same pipe's,
    // found the same way. Throws tables::Error when `ident` cannot be read.
    static std::optional<PipeStorage> read(const ombrel::Ombrel &ini, const tables::Database &live, int pipeKey,
                                           QDate today, const SelectedIdentRow *selected = nullptr);

    int pipeKey() const { return pipeKey_; }
    // [qor<N>] IPServ = 1: the computer calls in and the network path stores its rows.
    bool ipServed() const { return identity_.network; }
    // The adapter's context for the pipe's packets, with the current firmware.
    const adapter::PacketContext &identity() const { return identity_; }
    const ConfigChange &configChange() const { return change_; }

    // The firmware the pipe ran when it made a row of `rowDate`: the older version
    // before the last configuration change, when one is known.
    int firmwareAt(QDate rowDate) const;

    // The live table of the pipe's rows of a letter ('d', 'r', 'h', 'k', 'p') as the
    // adapter's route for that letter names it; nothing when no route takes such
    // packets of this device.
    std::optional<QString> liveTable(char letter, QDate rowDate) const;
    // The table of the pipe's daily alarm summaries.
    std::optional<QString> dailyAlarmTable(QDate rowDate) const;
    // The unit in which the decoder of the letter's route stored the volume of a row
    // of `rowDate`; nothing when no decoder stores such rows. A run that carries
    // condensate is stored as read.
    std::optional<StoredUnit> volumeUnit(char letter, QDate rowDate) const;
    // The factor that turns a stored volume into m3.
    std::optional<double> cubicMetresPerStored(char letter, QDate rowDate) const;

    // The condition that selects the pipe's rows in a table whose fields are
    // `fields`; nothing when the table cannot hold them (an IP-served pipe's rows in
    // a table without Nitka): the caller then sends no query and shows no rows.
    std::optional<PipeRows> rowsIn(const tables::FieldList &fields) const;
    // The same for a table of `database`. Throws tables::Error as
    // tables::Database::fields does.
    std::optional<PipeRows> rowsIn(const tables::Database &database, const QString &table) const;

  private:
    // What the route of a letter gives the rows of one firmware.
    struct RouteFacts {
        char letter;
        int firmware;
        std::optional<QString> table;
        std::optional<StoredUnit> unit;
    };

    PipeStorage(int pipeKey, adapter::PacketContext identity, ConfigChange change);
    // Found once for each letter and firmware: a view asks for each of its rows.
    const RouteFacts &factsOf(char letter, QDate rowDate) const;

    int pipeKey_ = 0;
    adapter::PacketContext identity_;
    ConfigChange change_;
    mutable std::vector<RouteFacts> facts_;
};

// The pipes of one run (object members, compared and marked pipes, the pipes of a
// report of all pipes), each read once.
class PipeStorages {
  public:
    PipeStorages(ombrel::Ombrel ini, tables::Database live, QDate today,
                 std::optional<SelectedIdentRow> selected = std::nullopt);

    // Nothing for a pipe without section or ident row. Throws as PipeStorage::read.
    // The storage stays with this object, so a temporary one hands out none.
    const PipeStorage *of(int pipeKey) &;
    const PipeStorage *of(int pipeKey) && = delete;
    // ombrel.ini as the run reads it.
    const ombrel::Ombrel &ini() const { return ini_; }

  private:
    ombrel::Ombrel ini_;
    tables::Database live_;
    QDate today_;
    std::optional<SelectedIdentRow> selected_;
    std::map<int, std::optional<PipeStorage>> read_;
};

// A mark of the pipe's stored rows of a letter ('d', 'r', 'h', 'k', 'p') in its live
// table of `today`: their count and the last date, which change as the adapter stores
// rows; empty for another letter and where no table holds such rows of the pipe.
// Throws tables::Error.
QString storedRowsMark(const PipeStorage &pipe, const tables::Database &live, char letter, QDate today);

} // namespace qm::viewer

#pragma once

#include "adapter/declarations/schemas.h"
#include "platform/tables/database.h"

#include <QString>

#include <initializer_list>
#include <span>

// Creating the live tables of the archive database and bringing tables of an older
// layout up to date.
//
//   const LiveTables &live = adapter.databases().varpel;
//   live.Creat(QStringLiteral("sutki"));                          // when missing; with the table password
//   live.upgrade(QStringLiteral("sutki"), upgrades::sutkiTeplo);  // before the daily decoders write
//   tables::Table table = live.database().open(QStringLiteral("sutki"));
namespace qm::adapter {

// Fields that tables written by earlier versions lack: when the trigger field is
// missing the fields are appended at the end, in order, with these types (which
// differ in places from what Creat gives the same field in a new table).
struct LayoutUpgrade {
    const char *trigger;
    std::span<const FieldSpec> fields;
};

namespace upgrades {
// ident: every packet that came by the network path.
extern const LayoutUpgrade identNetwork; // Nitka, QorType, b65, QminA, Vgrow: Long
// ident: the identification packet appends the first of these three whose trigger is missing.
extern const LayoutUpgrade identLimits; // NizP, VerxT, NizT: Float
extern const LayoutUpgrade identNak;    // Nak: Short
extern const LayoutUpgrade identB153;   // B153, B163: Float
// stat: static packet.
extern const LayoutUpgrade statTsg; // U_Tsg: Float
// The run of network devices: ident (gap finder), stat, mgnov, avar, vmesh, sutki,
// rour, sutavar38.
extern const LayoutUpgrade nitka; // Nitka: Long
// mgnov: current values.
extern const LayoutUpgrade mgnovKist;  // Kist: Float
extern const LayoutUpgrade mgnovQhour; // Qhour .. PDlitMAS
extern const LayoutUpgrade mgnovTeplo; // CurrentHourTeploTotal .. TotalAccumulatedTeplo: Float
extern const LayoutUpgrade mgnovSec05; // Sec05: Long
extern const LayoutUpgrade mgnovMarks; // PL, PQ, PR: Alpha 1
// bezop: security packet.
extern const LayoutUpgrade bezopNit; // Nit: Short
// sutki / sut38.
extern const LayoutUpgrade sutkiTeplo;   // the sixteen fields Teplo .. EnergyAvEnd of the daily packet
extern const LayoutUpgrade sutkiDatEnd;  // Dat_End: Timestamp
extern const LayoutUpgrade sutkiTeploF6; // Teplo, Energy: Float
// rour: hourly packet.
extern const LayoutUpgrade rourTeplo; // Teplo, Energy: Float; IndexCk, nCk: Long
// hour1: operative packet.
extern const LayoutUpgrade hourTeplo; // Teplo, Energy: Float
// sutki / sut38, hour1, rour: the last-record query for d, h, r.
extern const LayoutUpgrade alarmMarks; // Av, Vm: Alpha 1
// calibr23: calibration packet.
extern const LayoutUpgrade calibrValues; // PV1 .. PV11: Long
// sutavar38: daily alarm summaries.
extern const LayoutUpgrade sutavarIndex; // Index: Long
} // namespace upgrades

class LiveTables {
  public:
    enum class Protection { TablePassword, None };
    enum class CreatResult { Created, AlreadyExists, NoSchema };
    enum class UpgradeResult { Current, Upgraded, Failed };

    // `password` protects the tables it creates; the database must know it too.
    LiveTables(tables::Database database, QString password);

    const tables::Database &database() const { return database_; }

    // Creates the table with the layout its name selects (schemaForName), protected
    // unless `protection` says None; the cycle table never is. An existing table is
    // never replaced: the caller deletes a damaged one first. Errors of the table
    // layer (folder missing, table busy) reach the caller.
    CreatResult Creat(const QString &name, Protection protection = Protection::TablePassword) const;

    // Gives the existing tables that views read by pipe (ident, stat, mgnov) or by
    // pipe and period (sutki, sut38, rour, hour1, month, avar, vmesh) the lookup
    // index that Creat makes, when they were made without it; rows and their order
    // stay. A table that is busy or fails is logged and left for the next start.
    void addMissingLookups() const;

    // When the table lacks the upgrade's trigger field, appends the upgrade's fields
    // that it lacks, all at once. Call it with the table closed and open it again
    // afterwards. A failure is logged and leaves the table as it was; the write
    // that follows then fails on the missing field.
    UpgradeResult upgrade(const QString &name, const LayoutUpgrade &upgrade) const;
    // The first of the upgrades whose trigger is missing, and only that one: one
    // packet brings an older table one step further.
    UpgradeResult upgradeFirstMissing(const QString &name, std::initializer_list<const LayoutUpgrade *> chain) const;

  private:
    void addLookup(const QString &name, const Schema &schema) const;

    tables::Database database_;
    QString password_;
};

// The adapter's own tables in its working folder, created without password when
// missing; an existing one keeps its rows.
void CreatBrow(const tables::Database &work);   // ContRasx
void CreatBrowAv(const tables::Database &work); // ContAv
void CreatSendAv(const tables::Database &work); // SendAv

} // namespace qm::adapter

#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/pipeconfig.h"
#include "platform/tables/table.h"

#include <QDate>
#include <QTime>

#include <optional>

// Where a packet's context comes from: the flow computer's section of ombrel.ini
// and the pipe's row of the table `ident`.
namespace qm::adapter {

// What every local packet and every last-record query reads from the section: run
// names, b65, the chromatograph type, ostrev, isQ<k> and Ultr<k> of `run`, the
// configuration date, the start of an empty archive, the index base (from nPlat),
// newCnf and `type`.
SectionItems sectionItems(const QorSection &section, int run, QDate today);
// The items in the context, and from `type` ("delvane", "cosvari", "mirelda",
// "pendrel", compared without case) the family and the Delvane flag.
void applySectionItems(PacketContext &context, const SectionItems &items);
// Both, for the context's run.
void readSectionItems(PacketContext &context, const QorSection &section, QDate today);

// Identification packets ('i', 'I') take the device from the section: the family
// from `type` (for the Tarvenix types from bit 7 of the first data byte), nVersPO,
// nPlat, tacc and KontrH. False when `type` names no family.
bool readIdentificationItems(PacketContext &context, const QorSection &section);

// The pipe's row of `ident`.
struct IdentRow {
    int TypeTV = 0;
    int TypDan = 0;
    int NPlat = 0;
    int Period = 0;
    QTime KontrH;
    IdentItems items;
    RunFlags runFlags;
};

// The row the table stands on; fields that an older layout lacks read as 0.
IdentRow currentIdentRow(const tables::Table &ident);
// Locates the row of the pipe key; nothing when the table has none. Fields that an
// older layout lacks read as 0.
std::optional<IdentRow> findIdentRow(tables::Table &ident, int pipeKey);
// The row of a network pipe: its serial number and its run in Nitka.
std::optional<IdentRow> findIdentRow(tables::Table &ident, int serial, int run);

// Every letter but 'i' and 'I' takes the device from the ident row: the family, the
// firmware (`TypDan`, divided by 10 unless Cosvari), the board (`NPlat` mod 1000),
// the period, the contract hour and the flags; for a Cosvari pipe the hint 1 means
// long records with density input.
void applyIdentRow(PacketContext &context, const IdentRow &row);

} // namespace qm::adapter

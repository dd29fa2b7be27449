/*
 * Gets the `ident` table ready before an identification packet is decoded. The firmware stored in
 * the row is compared with the packet's first, while the row still holds the earlier value, and
 * the older tables are copied before `ident` gains any field, so the copies keep the layout they
 * had. Errors in making copies are logged and passed over; those from opening or upgrading `ident`
 * reach the caller.
 */
#include "adapter/decoders/ident.h"

#include "adapter/declarations/log.h"
#include "adapter/declarations/pipefacts.h"
#include "common/device.h"
#include "platform/tables/error.h"

#include <stdexcept>

namespace qm::adapter {

namespace {

const QString kIdent = QStringLiteral("ident");

// Copies of the tables whose layout a firmware rise may change, for the programs
// that still read the older layout.
struct OlderLayoutCopy {
    const char *table;
    const char *copy;
};
constexpr OlderLayoutCopy kOlderLayoutCopies[] = {{"ident", "identOld"}, {"Mgnov", "MgnovOld"}, {"Stat", "StatOld"}};

// Copies are kept from firmware 38 on.
constexpr int kFirstFirmwareWithCopies = 38;

// The cheap tests come first, so the table is opened only for a family 2 device of firmware 38 or
// later.
bool firmwareRose(const PacketContext &context, const tables::Database &base)
{
    if (context.family != int(FamilyCode::MireldaProtocol) || context.firmware < kFirstFirmwareWithCopies ||
        !base.exists(kIdent))
        return false;
    tables::Table ident = base.open(kIdent);
    const std::optional<IdentRow> row = findIdentRow(ident, context.pipeKey);
    // The last digit of TypDan is the variant: a stored 385 gives 38, so a packet with firmware 40
    // counts as a rise. A pipe without a row does not.
    return row && row->TypDan / 10 < context.firmware;
}

// A copy that cannot be made costs the packet nothing.
void copyOlderLayouts(const PacketContext &context, const tables::Database &base)
{
    for (const OlderLayoutCopy &copy : kOlderLayoutCopies) {
        const QString table = QLatin1StringView(copy.table);
        const QString target = QLatin1StringView(copy.copy);
        // Caught for each table, so one failed copy does not stop the next.
        try {
            base.copy(table, base, target);
            qCInfo(lcAdapter).noquote() << QStringLiteral("packet %1: firmware %2, table %3 kept as %4")
                                               .arg(keyText(context))
                                               .arg(context.firmware)
                                               .arg(table, target);
        } catch (const tables::Error &error) {
            qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1: table %2 was not kept as %3: %4")
                                                  .arg(keyText(context), table, target, error.message());
        }
    }
}

} // namespace

void IdentificationUpkeep::prepare(PacketContext &context, const LiveStore &store)
{
    // Thrown before any table is touched.
    if (!context.configurationDate)
        throw std::runtime_error("the configuration date of the flow computer's section is no date");
    // Covers the check itself as well: if `ident` cannot be opened or searched here, no copies are
    // made and the packet goes on.
    try {
        if (firmwareRose(context, store.database()))
            copyOlderLayouts(context, store.database());
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1: the tables of the older layout were not kept: %2")
                                              .arg(keyText(context), error.message());
    }
    { // brought back or created when missing; fields are added to a closed table
        const tables::Table ident = store.openUsable(kIdent);
    }
    store.live().upgradeFirstMissing(kIdent, {&upgrades::identLimits, &upgrades::identNak, &upgrades::identB153});
}

} // namespace qm::adapter

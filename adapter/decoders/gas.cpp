/*
 * Stores one gas composition record as one gasfxp row: the time is checked first, then each
 * component is written with its mark, and the time and the post complete the row. Columns and
 * offsets come from the tables in gaslayout.h.
 */
#include "adapter/decoders/gas.h"

#include "adapter/declarations/log.h"
#include "adapter/declarations/valuemarks.h"
#include "adapter/decoders/gaslayout.h"
#include "adapter/decoders/rowvalues.h"

#include <iterator>
#include <memory>

namespace qm::adapter {

namespace {

namespace G = layout::gasfxp;

// Appends the record's composition with a validity mark beside each component; a
// record of no valid time is refused and the packet answered "not stored".
class GasFXP final : public Decoder {
  public:
    // The 98 bytes that are read, not the length of the record, which can be greater.
    int bytesRead(const PacketContext &) const override { return layout::GasRecord.size; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        // Checked before the append, so a refused record leaves no half-filled row behind.
        const std::optional<QDateTime> time = timeOf(record, G::time, G::kTime);
        if (!time) {
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("packet %1: a gas composition of no valid time is left out").arg(keyText(context));
            context.error = true;
            return;
        }
        tables::Table &gasfxp = tables.main();
        gasfxp.append();
        gasfxp.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        for (int i = 0; i < int(std::size(G::components)); ++i) {
            const RecordField &component = G::components[i];
            const MarkedValue value = readMarked(record, component.offset, MarkRule::N, true);
            gasfxp.field(QLatin1StringView(component.name)).setDouble(value.value);
            // The mark's column is numbered by the position in components: C2H6 at index 3 goes
            // with P3. Reordering that array would therefore attach the marks to other components.
            gasfxp.field(QStringLiteral("P%1").arg(i)).setString(value.mark);
        }
        gasfxp.field(QStringLiteral("Dat")).setDateTime(*time);
        gasfxp.post();
    }
};

} // namespace

void registerGasDecoders(Decoders &decoders)
{
    decoders.add("gasFXP", std::make_unique<GasFXP>());
}

} // namespace qm::adapter

/*
 * Holds the volume of a posted row against its pipe's limits and queues the consequences of a
 * violation for after the packet's commit. check copies the row's values at once, because the
 * table may stand elsewhere when the queued steps run. Those steps capture this, so the
 * FlowBoundCheck must still exist at that time.
 */
#include "adapter/decoders/flowbounds.h"

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/schemas.h"
#include "common/granic.h"
#include "platform/tables/error.h"

#include <algorithm>

namespace qm::adapter {

namespace {

const QString kGranic = QString::fromLatin1(granic::kTable);

FlowViolationRow violationOf(const tables::Table &row)
{
    return {row.field(u"N_QorNit").asInt(), row.field(u"Dat").asDateTime(), row.field(u"Rasx").asDouble(),
            row.field(u"Davl").asVariant(), row.field(u"Temp").asVariant(), row.field(u"Perep").asVariant()};
}

} // namespace

void keepFlowViolation(const tables::Database &work, const FlowViolationRow &violation, int limit)
{
    // Comes before the open because it makes ContRasx when the table is missing.
    CreatBrow(work);
    tables::Table table = work.open(QString::fromLatin1(schemas::ContRasx.name));
    tables::Transaction transaction(table);
    // Leaves room for the new row: with a limit of 5 and 7 rows, it deletes at counts 7, 6 and 5,
    // leaving 4, and the append brings the table back to 5. It also stops when first() finds no
    // row.
    for (qint64 rows = table.rowCount(); rows >= std::max(limit, 1) && table.first(); --rows)
        table.deleteRow();
    table.append();
    table.field(u"N_QorNit").setInt(violation.N_QorNit);
    table.field(u"Dat").setDateTime(violation.Dat);
    table.field(u"Rasx").setDouble(violation.Rasx);
    table.field(u"Davl").setVariant(violation.Davl);
    table.field(u"Temp").setVariant(violation.Temp);
    table.field(u"Perep").setVariant(violation.Perep);
    table.post();
    transaction.commit();
}

FlowBoundCheck::FlowBoundCheck(const AdapterSettings &settings, tables::Database work, Alerts &alerts,
                               std::function<void()> beep)
    : settings_(settings), work_(std::move(work)), alerts_(alerts), beep_(std::move(beep))
{
}

void FlowBoundCheck::check(PacketContext &context, const tables::Table &table) const
{
    if (!settings_.flowCheckOn() || !work_.exists(kGranic))
        return;
    const FlowViolationRow violation = violationOf(table);
    std::optional<granic::PipeLimits> bounds;
    try {
        bounds = granic::limitsOf(work_, violation.N_QorNit);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1: the flow bounds of pipe %2 cannot be read: %3")
                                              .arg(keyText(context))
                                              .arg(violation.N_QorNit)
                                              .arg(error.message());
        return;
    }
    // A pipe without limits counts as having no violation.
    if (!bounds || !bounds->Rasx.violatedBy(violation.Rasx))
        return;
    // Queued apart from the beep and the window. Control_Rasx is read when the step runs, not when
    // it is queued.
    context.afterCommit([this, violation] { keepFlowViolation(work_, violation, settings_.Control_Rasx); });
    context.afterCommit([this, violation] {
        // Calling an empty std::function would throw, so a check built without a beep skips it.
        if (beep_)
            beep_();
        alerts_.flowOutOfBounds({violation.N_QorNit, violation.Dat, violation.Rasx});
    });
}

} // namespace qm::adapter

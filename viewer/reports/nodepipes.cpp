/*
 * Reads the ident table into a list of pipes, and turns a stored daily volume into the unit that a
 * report shows.
 */
#include "viewer/reports/nodepipes.h"

#include "viewer/core/pipelist.h"

namespace qm::viewer {

std::vector<IdentPipe> identPipes(const tables::Database &live)
{
    std::vector<IdentPipe> pipes;
    tables::Table ident = live.open(QStringLiteral("ident"));
    for (bool more = ident.first(); more; more = ident.next()) {
        const int qorNit = ident.field(u"N_QorNit").asInt();
        pipes.push_back({qorNit, identPipeKey(qorNit, identNitka(ident)), ident.field(u"NameNit").asString()});
    }
    return pipes;
}

double shownDayVolume(const tables::Query &rows, const PipeStorage &pipe, bool inM3)
{
    const QDate rowDate = rows.field("Dat").asDateTime().date();
    // A row worth 12345 m3 gives 12345 with inM3 and 12.345 without; a missing factor counts as 1.
    return rows.field("Rasx").asDouble() * pipe.cubicMetresPerStored('d', rowDate).value_or(1.0) * (inM3 ? 1.0 : 0.001);
}

} // namespace qm::viewer

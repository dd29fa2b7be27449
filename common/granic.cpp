/*
 * Reads a pipe's row of the limits table into one min/max pair per quantity.
 */
#include "common/granic.h"

namespace qm::granic {

namespace {

Limits pairOf(const tables::Table &row, const QString &quantity)
{
    // Column names are put together from the quantity: "Rasx" reads Rasx_Min and Rasx_Max.
    return {row.field(quantity + QLatin1String("_Min")).asDouble(),
            row.field(quantity + QLatin1String("_Max")).asDouble()};
}

} // namespace

PipeLimits limitsInRow(const tables::Table &row)
{
    return PipeLimits{pairOf(row, QStringLiteral("Rasx")), pairOf(row, QStringLiteral("Davl")),
                      pairOf(row, QStringLiteral("Temp")), pairOf(row, QStringLiteral("Perep")),
                      pairOf(row, QStringLiteral("Plotn"))};
}

std::optional<PipeLimits> limitsOf(const tables::Database &work, int pipeKey)
{
    tables::Table granic = work.open(QString::fromLatin1(kTable));
    // A successful locate leaves the table standing on the row found, which limitsInRow() then
    // reads.
    if (!granic.locate(u"N_QorNit", pipeKey))
        return std::nullopt;
    return limitsInRow(granic);
}

} // namespace qm::granic

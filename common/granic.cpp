#include "common/granic.h"

namespace qm::granic {

namespace {

Limits pairOf(const tables::Table &row, const QString &quantity)
{
    return {row.field(quantity + QLatin1String("_Min")).asDouble(),
            row.field(quantity + QLatin1String("_Max")).asDouble()};
}

} // namespace

std::optional<PipeLimits> limitsOf(const tables::Database &work, int pipeKey)
{
    tables::Table granic = work.open(QString::fromLatin1(kTable));
    if (!granic.locate(u"N_QorNit", pipeKey))
        return std::nullopt;
    return PipeLimits{pairOf(granic, QStringLiteral("Rasx")), pairOf(granic, QStringLiteral("Davl")),
                      pairOf(granic, QStringLiteral("Temp")), pairOf(granic, QStringLiteral("Perep")),
                      pairOf(granic, QStringLiteral("Plotn"))};
}

} // namespace qm::granic

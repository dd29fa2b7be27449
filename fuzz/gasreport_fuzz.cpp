// Gas-analysis report files come from laboratory instruments and hands: any bytes
// must parse without a crash, and every value read is a finite number.
#include "scanner/results/gasreport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkFinite(const std::optional<double> &value)
{
    if (value && !std::isfinite(*value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<qm::scanner::GasReport> report = qm::scanner::ParseGasReport(text)) {
        checkFinite(report->co2);
        checkFinite(report->n2);
        checkFinite(report->gravity);
        checkFinite(report->density());
    }
    checkFinite(qm::scanner::ParseReportValue(QString::fromLatin1(text)));
    return 0;
}

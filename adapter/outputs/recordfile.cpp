/*
 * Finds the record file for a decoder's file code and the record in it for a run, and builds the
 * names of monthly files; no file is opened here, and input without a place gives nullptr, nothing
 * or an empty string.
 */
#include "adapter/outputs/recordfile.h"

#include "common/device.h"

namespace qm::adapter {

namespace legacy {

const RecordFile *staticFile(int fileCode)
{
    switch (fileCode) {
    case 0:
        return &TembrinSta;
    case 1:
        return &TembrinStu;
    case 2:
        return &statKor;
    case 3:
        return &statStk;
    case 4:
        return &statStn;
    case 37:
        return &statSts;
    case 45:
        return &statS45;
    default:
        return nullptr;
    }
}

} // namespace legacy

std::optional<qint64> recordNumber(const RecordFile &file, int computer, int run)
{
    if (computer < 1 || computer > kMaxPolledNumber)
        return std::nullopt;
    if (file.numbering == Numbering::Computer)
        return computer - 1;
    if (run < 1 || run > 3)
        return std::nullopt;
    const int base = file.numbering == Numbering::PipeInGroup ? addressOf(computer) : computer;
    // Computer 2, run 1 gives 2 × 3 + 1 − 4 = 3, right after records 0..2 of computer 1.
    const qint64 number = qint64(base) * 3 + run - 4;
    // A base of 0 gives −3..−1 for runs 1..3, which is before the file's start.
    return number >= 0 ? std::optional<qint64>(number) : std::nullopt;
}

QString monthlyFileName(const QString &stem, int month, int yearOfCentury)
{
    static constexpr char kMonths[] = "123456789abc";
    if (month < 1 || month > 12 || yearOfCentury < 0 || yearOfCentury > 99)
        return {};
    return stem + QLatin1Char(kMonths[month - 1]) + QStringLiteral("%1").arg(yearOfCentury, 2, 10, QLatin1Char('0'));
}

} // namespace qm::adapter

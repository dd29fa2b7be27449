// The line-adapter calibration file is edited by hand: any bytes and any line
// number must parse without a crash, and a line reported whole holds eight fields.
#include "scanner/channel/adapterfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int line = data[0] | data[1] << 8; // the computer number picks the line
    const QByteArray text(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    const qm::scanner::AdapterFileLine parsed = qm::scanner::parseAdapterFileLine(text, line);
    if (parsed.fieldsRead < 0 || parsed.fieldsRead > 8)
        std::abort();
    if ((parsed.status == qm::scanner::AdapterFileLine::Status::Ok) != (parsed.fieldsRead == 8))
        std::abort();
    return 0;
}

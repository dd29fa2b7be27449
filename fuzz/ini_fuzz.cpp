// Ini files come from operators' editors and from other programs: parsing any bytes
// must not crash, and what the writer produces must parse back to the same text.
#include "platform/profile/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto document = qm::profile::parseIni(bytes);
    const QByteArray written = qm::profile::serializeIni(*document);
    if (qm::profile::serializeIni(*qm::profile::parseIni(written)) != written)
        std::abort();
    return 0;
}

// Ini files come from operators' editors and from other programs: parsing any bytes
// and reading every key of them as text and as a number must not crash, and what
// the writer produces must parse back to the same text.
#include "platform/profile/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qm::profile;

namespace {

void readEveryKey(const IniSnapshot &ini)
{
    for (const QString &section : ini.sectionNames()) {
        for (const QString &key : ini.keys(section)) {
            // The number is the text's leading number: both read the same line.
            const QString value = ini.readString(section, key);
            if (ini.readInt(section, key, 0) != (value.isEmpty() ? 0 : leadingInt(value)))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto document = parseIni(bytes);
    readEveryKey(IniSnapshot(document));
    const QByteArray written = serializeIni(*document);
    if (serializeIni(*parseIni(written)) != written)
        std::abort();
    return 0;
}

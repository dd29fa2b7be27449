// The frames of window messages as another program may write them: cut into
// reads of any size, every frame read must encode back to the bytes it came from.
#include "platform/winmsg/frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the size of the reads.
    const std::size_t chunk = std::size_t(data[0] % 64) + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const std::size_t count = size - 1;

    qm::winmsg::FrameReader reader;
    std::size_t consumed = 0;
    for (std::size_t at = 0; at < count; at += chunk) {
        const std::size_t length = count - at < chunk ? count - at : chunk;
        reader.feed(bytes + at, length);
        while (std::optional<qm::winmsg::Frame> frame = reader.next()) {
            const QByteArray encoded = qm::winmsg::encodeFrame(*frame);
            if (consumed + std::size_t(encoded.size()) > count ||
                std::memcmp(encoded.constData(), bytes + consumed, std::size_t(encoded.size())) != 0)
                std::abort();
            consumed += std::size_t(encoded.size());
        }
        if (reader.broken())
            break;
    }
    return 0;
}

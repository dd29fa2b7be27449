#include "scanner/links/hexdump.h"

#include "scanner/channel/channelstate.h"

namespace qm::scanner {

// Every frame is dumped between a reply and the next request, so the text is written
// in place: QString::arg per byte took tens of microseconds a frame.
QString hexDump(const std::uint8_t *bytes, int count, const FrameSecrets &secrets)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    QString text(qsizetype(count) * 3, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < count; ++i) {
        const bool hidden = secrets.covers(i);
        *out++ = hidden ? u'*' : kDigits[bytes[i] >> 4];
        *out++ = hidden ? u'*' : kDigits[bytes[i] & 0xF];
        *out++ = u' ';
    }
    return text;
}

} // namespace qm::scanner

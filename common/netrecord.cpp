#include "common/netrecord.h"

#include "common/messages.h"

namespace qm {

std::optional<NetRecordHeader> NetRecordHeader::parse(QByteArrayView data)
{
    if (data.size() < kSize)
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(data[i])); };
    return NetRecordHeader{byte(0), byte(1), byte(2), byte(3), data[4]};
}

bool isNetRecordPacket(std::uint32_t wParam)
{
    return (wParam & 0x00FFFFFF) == NET_PACKET_TAG;
}

} // namespace qm

/*
 * Builds the context of a network record from its header, then compares that header with the
 * record behind it. networkContext() has to run first, since checkNetworkRecord() reads the letter
 * and the data it stored; only the second looks at the type byte.
 */
#include "adapter/intake/netpacket.h"

#include "common/device.h"
#include "common/devicepacket.h"
#include "common/netrecord.h"

#include <stdexcept>

namespace qm::adapter {

namespace {

// A daily record whose long CRC failed keeps its first 76 bytes.
constexpr int kShortDailyRecord = 76;
constexpr int kRecordTypeAt = NetRecordHeader::kLength;

} // namespace

PacketContext networkContext(std::uint32_t serial, QByteArray data)
{
    PacketContext context;
    context.network = true;
    context.number = serial;
    context.pipeKey = int(serial);
    context.data = std::move(data);
    // Parsed from context.data, since the parameter was moved from just above.
    const std::optional<NetRecordHeader> header = NetRecordHeader::parse(context.data);
    if (!header)
        throw std::runtime_error("a network packet shorter than its header");
    context.letter = header->letter;
    context.run = header->run;
    context.family = int(FamilyCode::MireldaProtocol);
    context.firmware = header->firmware;
    context.board = header->board;
    context.modelCode = header->model;
    return context;
}

void checkNetworkRecord(const PacketContext &context)
{
    const QByteArray &data = context.data;
    // Data that ends with the header has no type byte to read, so it gets no kind and is refused
    // below.
    const auto kind = data.size() > kRecordTypeAt
                          ? recordKindOfType(static_cast<std::uint8_t>(data[kRecordTypeAt]))
                          : std::nullopt;
    if (!kind || kind->letter != context.letter)
        throw std::runtime_error("the header's letter is not the kind of the record");
    const qsizetype length = data.size() - NetRecordHeader::kLength;
    // Only letter d may come with 76 bytes instead of the length of its kind.
    if (length != kind->length && !(kind->letter == 'd' && length == kShortDailyRecord))
        throw std::runtime_error(
            QStringLiteral("a record of type %1 with %2 bytes").arg(kind->type).arg(length).toStdString());
}

} // namespace qm::adapter

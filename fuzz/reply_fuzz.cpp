// Replies of flow computers and controllers come off the line as any bytes: the
// collector and the checks must take every stream without reading or writing
// outside the reply buffer, and a reply they accept must be a whole frame.
#include "common/crc16.h"
#include "scanner/frames/exchange.h"
#include "scanner/links/replyreader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Delivers the fuzzer's bytes as a link would; an empty read ends the reply.
class BytesSource : public qm::scanner::ReplySource {
public:
    BytesSource(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    qm::scanner::ReplyStep readHeadByte(std::uint8_t *into) override { return readRest(into, 1); }
    qm::scanner::ReplyStep readRest(std::uint8_t *into, int count) override
    {
        const std::size_t n = std::min(m_size - m_at, static_cast<std::size_t>(count));
        std::memcpy(into, m_data + m_at, n);
        m_at += n;
        return {qm::scanner::ReplyStep::Status::Done, static_cast<int>(n)};
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    // The first bytes pick the request: start byte, function and run, and the checks.
    const std::uint8_t starts[] = {0xAA, 0xBB, 0xCC};
    const std::uint8_t choice = data[0];
    std::uint8_t request[8] = {starts[choice % 3], 5, 7, data[1], data[2], 0, 0, 0};
    qm::scanner::ReplyChecks checks;
    checks.controller = request[0] == 0xCC;
    checks.cosvari = choice & 0x10;
    checks.delvane = choice & 0x20;
    checks.dailyAlarmDaily = choice & 0x40;
    const std::uint8_t expectedStart = checks.controller ? 0x33 : request[0] == 0xBB ? 0x66 : 0x55;

    std::array<std::uint8_t, 1024> reply{};
    BytesSource source(data + 3, size - 3);
    const qm::scanner::ReplyRead read =
        qm::scanner::CollectReply(source, reply.data(), static_cast<int>(reply.size()), expectedStart, request[1]);
    if (read.count < 0 || read.count > static_cast<int>(reply.size()))
        std::abort();

    int count = read.count;
    const qm::scanner::ReplyVerdict verdict = qm::scanner::CheckReply(request, reply.data(), count, checks);
    if (verdict == qm::scanner::ReplyVerdict::Accepted) {
        const int length = reply[2];
        if (count < 6 || length > count || reply[0] != expectedStart || reply[1] != request[1])
            std::abort();
        if (qm::CalcCrc16(reply.data(), static_cast<std::size_t>(length)) != 0)
            std::abort();
    }
    return 0;
}

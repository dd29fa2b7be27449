#include "scanner/links/replyreader.h"

#include <algorithm>

namespace qm::scanner {

namespace {

constexpr int kHeadBytes = 3; // start, address, length

class Collector {
public:
    Collector(ReplySource &source, std::uint8_t *reply, int capacity)
        : m_source(source), m_reply(reply), m_capacity(capacity)
    {
    }

    // Reads one byte of the head; false when the read ends here.
    bool nextByte(std::uint8_t &byte)
    {
        if (m_read.count >= m_capacity)
            return false;
        const ReplyStep step = m_source.readHeadByte(m_reply + m_read.count);
        if (!accept(step) || step.count == 0)
            return false;
        byte = m_reply[m_read.count++];
        return true;
    }

    void readRest(int count)
    {
        const int room = std::min(count, m_capacity - m_read.count);
        if (room <= 0)
            return;
        const ReplyStep step = m_source.readRest(m_reply + m_read.count, room);
        if (accept(step))
            m_read.count += std::clamp(step.count, 0, room);
    }

    int stored() const { return m_read.count; }
    const ReplyRead &result() const { return m_read; }

private:
    // Notes how the step ended; false when the read cannot go on.
    bool accept(const ReplyStep &step)
    {
        if (step.status == ReplyStep::Status::Stopped || step.status == ReplyStep::Status::Failed) {
            m_read.status = step.status;
            return false;
        }
        if (step.status == ReplyStep::Status::PeerClosed) {
            m_read.status = step.status;
            m_read.count += std::max(step.count, 0);
            return false;
        }
        return true;
    }

    ReplySource &m_source;
    std::uint8_t *m_reply;
    int m_capacity;
    ReplyRead m_read;
};

} // namespace

ReplyRead CollectReply(ReplySource &source, std::uint8_t *reply, int capacity, std::uint8_t start,
                       std::uint8_t address)
{
    Collector collector(source, reply, capacity);
    std::uint8_t byte = 0;
    while (collector.stored() < kReplySearchLimit) {
        if (!collector.nextByte(byte))
            return collector.result();
        // A start byte followed by another byte than the address: that byte may be
        // the start of the frame itself.
        while (byte == start) {
            if (!collector.nextByte(byte))
                return collector.result();
            if (byte != address)
                continue;
            std::uint8_t length = 0;
            if (!collector.nextByte(length))
                return collector.result();
            collector.readRest(length - kHeadBytes);
            return collector.result();
        }
    }
    return collector.result();
}

} // namespace qm::scanner

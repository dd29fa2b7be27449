/*
 * Keeps a channel's waiting requests free of copies: both ways in look for an equal word first, so
 * at most one entry can match. A manual request replaces its copy and moves to the head, while an
 * automatic one gives way to it. Entries leave by id or by computer number.
 */
#include "dispatcher/channelqueue.h"

#include "common/pollrequest.h"

#include <algorithm>

namespace qm::dispatcher {

namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{3} << 34;

bool concernsWholeComputer(char letter) { return letter == 'y' || letter == 'n' || letter == 't'; }

} // namespace

bool SamePollRequest(std::uint64_t a, std::uint64_t b)
{
    // Only a's letter is looked at. That is enough, because the letter stays in the comparison:
    // 'y' for runs 1 and 2 of one computer match, 'y' and 'n' do not.
    const std::uint64_t mask = concernsWholeComputer(PollRequestWord::unpack(a).letter) ? ~kRunBits : ~std::uint64_t{0};
    return (a & mask) == (b & mask);
}

int ChannelQueue::findSame(std::uint64_t word) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (SamePollRequest(m_entries[i].word, word))
            return i;
    }
    return -1;
}

void ChannelQueue::putFront(const QueueEntry &entry)
{
    const int older = findSame(entry.word);
    if (older >= 0)
        m_entries.removeAt(older);
    m_entries.prepend(entry);
}

bool ChannelQueue::putBack(const QueueEntry &entry)
{
    if (findSame(entry.word) >= 0)
        return false;
    m_entries.append(entry);
    return true;
}

bool ChannelQueue::remove(std::uint64_t id)
{
    return m_entries.removeIf([id](const QueueEntry &entry) { return entry.id == id; }) > 0;
}

int ChannelQueue::removeComputer(std::uint32_t number)
{
    return static_cast<int>(m_entries.removeIf(
        [number](const QueueEntry &entry) { return PollRequestWord::unpack(entry.word).number == number; }));
}

void ChannelQueue::recordSent(const QueueEntry &entry)
{
    // An entry with 1 try left is kept with 0, and one with 0 clears the record.
    if (entry.tries > 0)
        m_lastSent = QueueEntry{entry.word, entry.tries - 1, entry.id};
    else
        m_lastSent.reset();
}

} // namespace qm::dispatcher

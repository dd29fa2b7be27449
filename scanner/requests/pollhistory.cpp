/*
 * Keeps the outcome of the last request for each slot in a memory-mapped file. Update turns
 * address, run and letter into a slot index, and StampHistorySlot rewrites that slot's bytes in
 * place; slot() reads one back. Mapping, unmapping, stamping and reading take the same mutex, so
 * the memory cannot be unmapped in the middle of a stamp.
 */
#include "scanner/requests/pollhistory.h"

#include "common/timecodes.h"

namespace qm::scanner {

namespace {
bool isSlot(int slot) { return slot >= 0 && slot < PollHistoryMap::kSlots; }
} // namespace

CPollHistory::CPollHistory(LocalClock clock) : m_clock(std::move(clock)) {}

bool CPollHistory::Map(const QString &path)
{
    const std::lock_guard lock(m_mutex);
    return m_map.open(path, PollHistoryMap::kBytes);
}

void CPollHistory::Unmap()
{
    const std::lock_guard lock(m_mutex);
    m_map.close();
}

bool CPollHistory::Update(int address, int run, char letter, bool deviceWrite, bool toDatabase, bool success)
{
    const auto slot = SlotIndex(address, run, letter, deviceWrite);
    return slot && StampHistorySlot(*slot, success, toDatabase);
}

bool CPollHistory::StampHistorySlot(int slot, bool success, bool toDatabase)
{
    // A success at a time the slot cannot hold (after 2043) keeps the last time.
    const auto now = success ? HistoryTime::encode(m_clock()) : std::nullopt;
    const std::lock_guard lock(m_mutex);
    // Checked under the lock, because another thread may unmap the file right up to that point.
    if (!m_map.isOpen() || !isSlot(slot))
        return false;
    std::uint8_t *bytes = m_map.data() + slot * PollHistoryMap::kSlotBytes;
    // The failure form is built from the stored bytes first. A success with a usable time replaces
    // it whole; one without only sets the success flag on it.
    PollHistorySlot stamped = PollHistorySlot::read(bytes).afterFailure();
    if (success && now)
        stamped = PollHistorySlot::afterSuccess(toDatabase, *now);
    else if (success)
        stamped.flags |= PollHistorySlot::kLastSucceeded;
    stamped.write(bytes);
    return true;
}

PollHistorySlot CPollHistory::slot(int index) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_map.isOpen() || !isSlot(index))
        return {};
    return PollHistorySlot::read(m_map.data() + index * PollHistoryMap::kSlotBytes);
}

} // namespace qm::scanner

#pragma once

#include "common/pollhistorymap.h"
#include "platform/filemap/filemap.h"
#include "scanner/channel/clock.h"

#include <QString>

#include <mutex>
#include <optional>

namespace qm::scanner {

// The poll history file as the scanner keeps it mapped: after each request the
// slot of its address, run and letter records whether it succeeded and, on
// success, when. The poll history viewer maps the same file and sees each stamp.
class CPollHistory {
public:
    explicit CPollHistory(LocalClock clock = systemLocalTime);

    // Opens or creates the file (a new one reads as zeros) and maps it.
    bool Map(const QString &path);
    void Unmap();
    bool isMapped() const { return m_map.isOpen(); }
    const QString &errorString() const { return m_map.errorString(); }

    static std::optional<int> SlotIndex(int address, int run, char letter, bool deviceWrite)
    {
        return PollHistoryMap::slotIndex(address, run, letter, deviceWrite);
    }

    // Stamps the slot of a request; false, and nothing written, when it has none
    // (an address outside 1..254, a letter without a slot) or the file is not mapped.
    bool Update(int address, int run, char letter, bool deviceWrite, bool toDatabase, bool success);
    bool StampHistorySlot(int slot, bool success, bool toDatabase);

    PollHistorySlot slot(int index) const;

private:
    LocalClock m_clock;
    filemap::FileMap m_map;
    mutable std::mutex m_mutex; // worker threads of all channels stamp
};

} // namespace qm::scanner

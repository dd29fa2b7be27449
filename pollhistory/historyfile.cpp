#include "pollhistory/historyfile.h"

namespace qm::pollhistory {

bool HistoryFile::openHistoryMap(const QString &path)
{
    // A new file is extended with zero bytes, so it reads as an empty history.
    return m_map.open(path, PollHistoryMap::kBytes);
}

PollHistorySlot HistoryFile::slot(int index) const
{
    if (!m_map.isOpen() || index < 0 || index >= PollHistoryMap::kSlots)
        return {};
    return PollHistorySlot::read(m_map.data() + index * PollHistoryMap::kSlotBytes);
}

} // namespace qm::pollhistory

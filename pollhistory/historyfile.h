#pragma once

#include "common/pollhistorymap.h"
#include "platform/filemap/filemap.h"

#include <QString>

// The poll history file as the viewer maps it: the same shared mapping as the
// scanner's, so every stamp of a running scanner shows at the next refresh.
namespace qm::pollhistory {

class HistoryFile {
  public:
    // Opens the file, creating it zero-filled when missing, and maps it for the
    // life of the object. False with errorString() set when any step fails.
    bool openHistoryMap(const QString &path);

    bool isOpen() const { return m_map.isOpen(); }
    const QString &errorString() const { return m_map.errorString(); }

    // Slot 0..PollHistoryMap::kSlots − 1; an empty slot when the file is not open.
    PollHistorySlot slot(int index) const;

  private:
    filemap::FileMap m_map;
};

} // namespace qm::pollhistory

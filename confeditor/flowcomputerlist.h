#pragma once

#include "common/config/ombrel.h"
#include "common/device.h"

#include <QList>
#include <QString>

// The flow computers of ombrel.ini as the configuration program lists them.
namespace qm::confeditor {

enum class SortMode { None = 0, ByNumber = 1, ByName = 2 };

struct FlowComputerEntry {
    int number = 0;
    QString name; // "$ERR$" when the section has none

    // "0012 :\tName": the number with at least four digits, a tab, the name.
    QString text() const;
    bool operator==(const FlowComputerEntry &) const = default;
};

// Eight nodes of 254 addresses; calling-in controllers count against the same limit.
inline constexpr int kMaxListedComputers = kMaxPolledNumber;

// Repairs "[]" headers that would hide sections, then lists the flow computers in
// file order (the first kMaxListedComputers) and sorts them. [groups] `lastGr`
// becomes the highest node among them (highestNode).
QList<FlowComputerEntry> readFlowComputers(const ombrel::Ombrel &ini, SortMode mode);

// Stable: equal keys keep their file order. By name compares only the first
// character, as a signed byte of code page 1251, so Cyrillic comes before Latin
// and digits, and an empty name counts as 0.
void sortFlowComputers(QList<FlowComputerEntry> &entries, SortMode mode);

// The highest node among the polled flow computers (numbers up to 7254); 0 when
// there is none. Calling-in controllers, numbered by their serial number, have no node.
int highestNode(const QList<FlowComputerEntry> &entries);

// Removes the flow computer's section. Poll groups, compositions and sites that
// name it are left alone: their editors drop what no longer exists.
bool deleteFlowComputer(const ombrel::Ombrel &ini, int number);

} // namespace qm::confeditor

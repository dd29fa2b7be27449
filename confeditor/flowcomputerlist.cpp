/*
 * Lists the flow computers, sorts the list and removes a section. readFlowComputers does more than
 * read: it repairs the file's headers first, so that the snapshot taken next sees the sections
 * they would hide, and it may write lastGr back. Sorting works on the entries alone and leaves the
 * order in the file as it is.
 */
#include "confeditor/flowcomputerlist.h"

#include "platform/codepage/codepage.h"

#include <algorithm>

namespace qm::confeditor {

namespace {

constexpr int kNameChars = 63;

// Cyrillic "А", byte 0xC0, becomes -64 and so comes before an empty name's 0 and Latin "A" with
// 65.
int firstCharacterKey(const QString &name)
{
    return name.isEmpty() ? 0 : int(static_cast<signed char>(codepage::charToCp1251(name.front())));
}

QList<FlowComputerEntry> listedComputers(const ombrel::Ombrel &snapshot)
{
    QList<FlowComputerEntry> entries;
    for (const int number : snapshot.computerNumbers()) {
        // Entries past the limit are dropped, so they do not count towards lastGr either.
        if (entries.size() == kMaxListedComputers)
            break;
        entries.append({number, snapshot.qor(number).read(ombrel::qor::name).left(kNameChars)});
    }
    return entries;
}

// The scanner looks for flow computers in nodes 0..lastGr.
void keepLastNode(const ombrel::Ombrel &ini, const ombrel::Ombrel &snapshot, int node)
{
    const auto groups = snapshot.groups();
    // Skips the write when lastGr already holds this node; a missing one is written even for node
    // 0.
    if (groups.has(ombrel::groups::lastGr) && groups.readText(ombrel::groups::lastGr) == QString::number(node))
        return;
    ombrel::Batch batch;
    batch.groups().write(ombrel::groups::lastGr, node);
    ini.apply(batch);
}

} // namespace

QString FlowComputerEntry::text() const
{
    return QString::asprintf("%.4d :\t", number) + name;
}

QList<FlowComputerEntry> readFlowComputers(const ombrel::Ombrel &ini, SortMode mode)
{
    ombrel::repairEmptySectionHeaders(ini.path()); // a file that cannot be repaired is still listed
    const ombrel::Ombrel snapshot = ini.snapshot();
    QList<FlowComputerEntry> entries = listedComputers(snapshot);
    keepLastNode(ini, snapshot, highestNode(entries));
    sortFlowComputers(entries, mode);
    return entries;
}

void sortFlowComputers(QList<FlowComputerEntry> &entries, SortMode mode)
{
    switch (mode) {
    case SortMode::None:
        return;
    case SortMode::ByNumber:
        std::stable_sort(entries.begin(), entries.end(),
                         [](const FlowComputerEntry &a, const FlowComputerEntry &b) { return a.number < b.number; });
        return;
    case SortMode::ByName:
        std::stable_sort(entries.begin(), entries.end(), [](const FlowComputerEntry &a, const FlowComputerEntry &b) {
            return firstCharacterKey(a.name) < firstCharacterKey(b.name);
        });
        return;
    }
}

int highestNode(const QList<FlowComputerEntry> &entries)
{
    int node = 0;
    for (const FlowComputerEntry &entry : entries) {
        if (entry.number >= 0 && entry.number <= kMaxPolledNumber)
            node = std::max(node, nodeOf(entry.number));
    }
    return node;
}

bool deleteFlowComputer(const ombrel::Ombrel &ini, int number)
{
    ombrel::Batch batch;
    // The removal is only gathered in the batch; apply carries it out, and its result goes back to
    // the caller.
    batch.qor(number).removeSection();
    return ini.apply(batch);
}

} // namespace qm::confeditor

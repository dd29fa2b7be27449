// The object tree's two files come from disks and copies: any TreeView text and any
// Objects bytes must be read or refused without a crash, and a tree that is read
// must keep its nodes and records parallel and within their capacities.
#include "viewer/core/objectfiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes say how much of the rest is TreeView text; the others are Objects.
    const std::size_t split = std::min<std::size_t>(std::size_t(data[0] | data[1] << 8), size - 2);
    const QByteArray treeView(reinterpret_cast<const char *>(data + 2), qsizetype(split));
    const QByteArray objects(reinterpret_cast<const char *>(data + 2 + split), qsizetype(size - 2 - split));
    const int recordSize = qm::viewer::noderec::kSize;
    // Short files are padded with zeros as the record file reads them.
    const qint64 records = (objects.size() + recordSize - 1) / recordSize;
    QString problem;
    const std::optional<qm::viewer::NodeTable> tree = qm::viewer::objectTreeFrom(
        treeView, records,
        [&objects, recordSize](qint64 i) {
            QByteArray record = objects.mid(qsizetype(i) * recordSize, recordSize);
            record.resize(recordSize, '\0');
            return record;
        },
        &problem);
    if (!tree) {
        if (problem.isEmpty())
            std::abort(); // a refusal says why
        return 0;
    }
    if (tree->size() != records || tree->size() > qm::viewer::NodeTable::kMaxNodes)
        std::abort();
    int previousLevel = -1;
    for (const qm::viewer::TreeNode &node : tree->nodes()) {
        if (node.record.members.size() > std::size_t(qm::viewer::TNodeRec::kMaxMembers) ||
            node.level > previousLevel + 1)
            std::abort();
        previousLevel = node.level;
        // What is read writes back to the same record.
        if (!qm::viewer::decodeNodeRec(qm::viewer::encodeNodeRec(node.record)))
            std::abort();
    }
    return 0;
}

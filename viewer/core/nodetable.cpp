/*
 * Keeps a tree as a flat pre-order list and edits it by index. Parents and subtrees are not stored
 * but worked out from the levels, so a node's descendants must directly follow it. The editing
 * functions also keep a second rule: an object's member list includes the pipes dropped anywhere
 * beneath it, so adding or deleting touches the ancestors too.
 */
#include "viewer/core/nodetable.h"

#include <algorithm>

namespace qm::viewer {

// The nearest earlier node with a smaller level is the parent. With levels 0, 1, 2, 1 the node at
// 3 passes over 2 and 1 and finds 0.
int NodeTable::parentOf(int index) const
{
    const int level = at(index).level;
    for (int i = index - 1; i >= 0; --i) {
        if (at(i).level < level)
            return i;
    }
    return -1;
}

std::vector<int> NodeTable::ancestorsOf(int index) const
{
    std::vector<int> ancestors;
    for (int parent = parentOf(index); parent >= 0; parent = parentOf(parent))
        ancestors.push_back(parent);
    return ancestors;
}

int NodeTable::subtreeEnd(int index) const
{
    const int level = at(index).level;
    // Stops at the first node that is not deeper: with levels 0, 1, 2, 1 the subtree of node 1
    // ends at 3.
    int end = index + 1;
    while (end < size() && at(end).level > level)
        ++end;
    return end;
}

// A negative parent appends a top-level node at the end. Indexes from the returned position on
// move up by one, so those held by a caller go stale.
int NodeTable::appendChild(int parent, TreeNode node)
{
    const int position = parent < 0 ? size() : subtreeEnd(parent);
    node.level = parent < 0 ? 0 : at(parent).level + 1;
    nodes_.insert(nodes_.begin() + position, std::move(node));
    return position;
}

void NodeTable::removeSubtree(int index)
{
    nodes_.erase(nodes_.begin() + index, nodes_.begin() + subtreeEnd(index));
}

namespace objectedit {

namespace {

bool isObject(const NodeTable &table, int index)
{
    return index >= 0 && index < table.size() && !table.at(index).record.leaf;
}

// The target and every ancestor, each of which takes the new member.
std::vector<int> memberHolders(const NodeTable &table, int target)
{
    std::vector<int> holders = table.ancestorsOf(target);
    holders.insert(holders.begin(), target);
    return holders;
}

} // namespace

QString signText(double coefficient)
{
    return coefficient > 0 ? QStringLiteral("+") : QStringLiteral("-");
}

// Every refusal is decided before the first change, so a refused drop leaves the table as it was.
Outcome dropPipe(NodeTable &table, int target, const DraggedPipe &pipe, std::optional<double> coefficient)
{
    if (!isObject(table, target))
        return {-1, Refusal::NotAnObject};
    if (table.size() >= NodeTable::kMaxNodes)
        return {-1, Refusal::NodesFull};
    const std::vector<int> holders = memberHolders(table, target);
    // One full ancestor is enough to refuse, even when the target itself has room.
    const bool full = std::any_of(holders.begin(), holders.end(), [&table](int holder) {
        return table.at(holder).record.members.size() >= std::size_t(TNodeRec::kMaxMembers);
    });
    if (full)
        return {-1, Refusal::MembersFull};

    const NodeMember member{pipe.key, coefficient.value_or(1.0)};
    for (const int holder : holders)
        table.at(holder).record.members.push_back(member);

    TreeNode node;
    node.caption = coefficient ? pipe.caption + signText(*coefficient) : pipe.caption;
    node.record.coefficient = member.coefficient;
    // The pipe lists itself as its only member, which lets deleteNode treat pipes and objects
    // alike.
    node.record.members = {member};
    node.record.leaf = true;
    node.record.image = pipe.image;
    node.record.selectedImage = pipe.selectedImage;
    return {table.appendChild(target, std::move(node)), Refusal::None};
}

Outcome createObject(NodeTable &table, int selected, const QString &name, std::optional<double> coefficient)
{
    if (!isObject(table, selected))
        return {-1, Refusal::NotAnObject};
    if (table.size() >= NodeTable::kMaxNodes)
        return {-1, Refusal::NodesFull};
    TreeNode node;
    // Here a space precedes the sign, unlike in a pipe's caption. The caption keeps the whole
    // name, the record only its start.
    node.caption = coefficient ? name + QLatin1Char(' ') + signText(*coefficient) : name;
    node.record.coefficient = coefficient.value_or(1.0);
    node.record.name = name.left(TNodeRec::kMaxNameLength);
    node.record.image = ObjectImage;
    node.record.selectedImage = SelectedObjectImage;
    return {table.appendChild(selected, std::move(node)), Refusal::None};
}

void deleteNode(NodeTable &table, int index)
{
    // Taken as a copy before any list is edited.
    const std::vector<NodeMember> removed = table.at(index).record.members;
    for (const int ancestor : table.ancestorsOf(index)) {
        std::vector<NodeMember> &members = table.at(ancestor).record.members;
        for (const NodeMember &member : removed) {
            // Erases one match per removed member: if the same pipe was dropped twice with equal
            // coefficients, deleting one node leaves the other's entry in place.
            const auto found = std::find(members.begin(), members.end(), member);
            if (found != members.end())
                members.erase(found);
        }
    }
    // Comes last, because the ancestors are found through the node's own position and level.
    table.removeSubtree(index);
}

NodeTable emptyObjectTree(const QString &firmName)
{
    TreeNode root;
    root.caption = firmName;
    root.record.coefficient = 1.0;
    return NodeTable({root});
}

} // namespace objectedit

} // namespace qm::viewer

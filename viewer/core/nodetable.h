#pragma once

#include "viewer/core/noderec.h"

#include <QString>

#include <optional>
#include <vector>

// The nodes of a tree of the main window in pre-order, each with its nesting level,
// its caption and its node record: the table stays parallel to the tree because it
// is the tree. The pipe list is a table of top-level pipes; the object tree has its
// root, the objects under it and the member pipes under the objects.
namespace qm::viewer {

struct TreeNode {
    int level = 0; // 0 for a top-level node
    QString caption;
    TNodeRec record;
};

class NodeTable {
  public:
    static constexpr int kMaxNodes = 8256;

    NodeTable() = default;
    explicit NodeTable(std::vector<TreeNode> nodes) : nodes_(std::move(nodes)) {}

    int size() const { return int(nodes_.size()); }
    bool empty() const { return nodes_.empty(); }
    const TreeNode &at(int index) const { return nodes_.at(std::size_t(index)); }
    TreeNode &at(int index) { return nodes_.at(std::size_t(index)); }
    const std::vector<TreeNode> &nodes() const { return nodes_; }

    // The node's parent, or -1 for a top-level node.
    int parentOf(int index) const;
    // The parent, its parent and so on up to the top.
    std::vector<int> ancestorsOf(int index) const;
    // One past the node's last descendant.
    int subtreeEnd(int index) const;

    // Adds the node as the last child of `parent` (its level is set) and returns its index.
    int appendChild(int parent, TreeNode node);
    // Removes the node with its descendants.
    void removeSubtree(int index);

  private:
    std::vector<TreeNode> nodes_;
};

// What the object tree's editor does to the table, without windows.
namespace objectedit {

// Why an edit was not made.
enum class Refusal { None, NotAnObject, NodesFull, MembersFull };

struct Outcome {
    int index = -1; // the new node
    Refusal refusal = Refusal::None;
};

// The pipe dragged from the pipe list.
struct DraggedPipe {
    QString caption;
    int key = 0;
    std::uint8_t image = PipeImage;
    std::uint8_t selectedImage = PipeImage;
};

// "+" for a coefficient above 0, "-" otherwise.
QString signText(double coefficient);

// The pipe dropped on an object or the root: the member is appended to the target
// and to every ancestor, and the pipe's node goes under the target. Without a
// coefficient (the coefficient dialog is not used) it counts 1.0 and its caption
// carries no sign. A drop on a pipe changes nothing.
Outcome dropPipe(NodeTable &table, int target, const DraggedPipe &pipe, std::optional<double> coefficient);

// A new object under the selected root or object, named as typed (the record keeps
// its first 16 characters); with a coefficient its caption carries the sign.
Outcome createObject(NodeTable &table, int selected, const QString &name, std::optional<double> coefficient);

// Removes the node with its descendants, and its members from every ancestor: for
// each member the first one equal in key and coefficient.
void deleteNode(NodeTable &table, int index);

// The table of an empty object tree: the root captioned with the firm's name.
NodeTable emptyObjectTree(const QString &firmName);

} // namespace objectedit

} // namespace qm::viewer

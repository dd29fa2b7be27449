#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One node of the object tree as the Objects file holds it: a record of 12032
// bytes, little-endian, that the older viewer wrote too. In memory the members are
// kept as many as there are; on disk the record always has room for 1000.
namespace qm::viewer {

// Image indexes of the tree's image list.
enum NodeImage : std::uint8_t {
    RootImage = 0,
    ObjectImage = 1,
    SelectedObjectImage = 2,
    PipeImage = 3,
    MarkedPipeImage = 4,
};

struct NodeMember {
    int key = 0;              // N_QorNit of the pipe
    double coefficient = 1.0; // its weight in the node's total

    bool operator==(const NodeMember &) const = default;
};

struct TNodeRec {
    static constexpr int kMaxMembers = 1000;
    static constexpr int kMaxNameLength = 16;

    double coefficient = 1.0;
    QString name; // as typed when the object was made, 16 characters at most
    std::vector<NodeMember> members;
    std::uint8_t image = RootImage;
    std::uint8_t selectedImage = RootImage;
    bool leaf = false; // a pipe; an object or the root otherwise

    bool operator==(const TNodeRec &) const = default;
};

// Where each field lies in the record; the fields lie back to back.
namespace noderec {
struct Span {
    int offset;
    int size;
    constexpr int end() const { return offset + size; }
};
inline constexpr Span Coefficient{0, 8};                                           // f64
inline constexpr Span Name{8, 1 + TNodeRec::kMaxNameLength};                       // length byte, code page 1251
inline constexpr Span MemberCount{25, 4};                                          // i32
inline constexpr Span Members{29, 4 * TNodeRec::kMaxMembers};                      // i32 each
inline constexpr Span Image{4029, 1};                                              // u8
inline constexpr Span SelectedImage{4030, 1};                                      // u8
inline constexpr Span Leaf{4031, 1};                                               // u8, 0 or 1
inline constexpr Span MemberCoefficients{4032, 8 * TNodeRec::kMaxMembers};         // f64 each
inline constexpr int kSize = MemberCoefficients.end();

static_assert(Name.offset == Coefficient.end() && MemberCount.offset == Name.end() &&
              Members.offset == MemberCount.end() && Image.offset == Members.end() &&
              SelectedImage.offset == Image.end() && Leaf.offset == SelectedImage.end() &&
              MemberCoefficients.offset == Leaf.end());
static_assert(kSize == 12032);
} // namespace noderec

// The record's bytes. A name longer than 16 characters is cut.
QByteArray encodeNodeRec(const TNodeRec &record);

// The record of these bytes, or nullopt with the reason in `problem` when the bytes
// are no record a tree could have written: another size, a member count outside
// 0..1000, a name longer than 16, an image outside 0..4, a leaf flag not 0 or 1.
std::optional<TNodeRec> decodeNodeRec(QByteArrayView bytes, QString *problem = nullptr);

} // namespace qm::viewer

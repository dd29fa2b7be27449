#pragma once

#include "confeditor/groupschedulelist.h"
#include "dispatcher/pollgroup.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The poll groups as the group editor holds them while its dialog is open: each a
// name, request letters, a schedule and the runs of flow computers it polls.
namespace qm::confeditor {

using dispatcher::GroupMember;

inline constexpr int kMaxPollGroups = 255;
inline constexpr int kGroupNameChars = 63;    // as written; the programs read 31
inline constexpr int kMemberListChars = 8191; // what the editor reads back of `qor`
inline constexpr int kComputerNameChars = 31;
inline constexpr int kComputerTypeChars = 15;

// A flow computer as the editor's trees show it.
struct GroupComputer {
    int number = 0;
    QString name;
    QString type;
    QString connect;  // the link kind as the file spells it
    int runCount = 1; // 1..3
    std::array<QString, 3> runNames;
    // Calling-in and chromatograph controllers stay out of the default groups.
    bool joinsDefaultGroups = true;

    QString text() const;           // "(1005) ГРС Южная [mirelda]"
    QString runText(int run) const; // "(2) Нитка 2", run 1..runCount
};

struct EditedGroup {
    QString name;
    QString letters;               // request letters in the order they are requested
    QList<ScheduleEntry> schedule; // sorted
    QList<GroupMember> members;    // each with its runs, in the order shown
    // The schedule text as the file held it, written back as it stands until the
    // schedule is changed: the list shows only the entries before a malformed
    // one, and in sorted order, and neither may cost the file an entry.
    std::optional<QString> readSchedule = std::nullopt;

    QString scheduleText() const;
};

// Where an item of the group tree stands: a group, a member of it, or a run of
// that member.
struct GroupPath {
    int group = -1;
    int member = -1; // -1: the group itself
    int run = -1;    // -1: the member itself; else the index among its runs

    bool isGroup() const { return member < 0; }
    bool isMember() const { return member >= 0 && run < 0; }
    bool isRun() const { return run >= 0; }
    bool operator==(const GroupPath &) const = default;
};

class PollGroups {
  public:
    PollGroups() = default;
    explicit PollGroups(QList<GroupComputer> computers) : computers_(std::move(computers)) {}

    // The flow computers that groups may take (the flow-computer tree).
    const QList<GroupComputer> &computers() const { return computers_; }
    // The first flow computer with the number; nullptr when there is none.
    const GroupComputer *computer(int number) const;

    const QList<EditedGroup> &groups() const { return groups_; }
    const EditedGroup &group(int index) const { return groups_[index]; }
    int count() const { return int(groups_.size()); }
    bool isFull() const { return count() >= kMaxPollGroups; }

    // Appends a group whose members are already known to exist; its index, -1 when full.
    int appendGroup(EditedGroup group);
    // "Новая группа" with the letter "i", no schedule and no members.
    int addNewGroup();
    // Members in order of their number, each one's runs in order: how groups read
    // from the file are shown.
    void sortMembers(int group);
    // The name is kept to kGroupNameChars characters without control characters.
    // A blank name is refused and the old one kept: a group without a name would
    // vanish, with its members, the next time the groups are read.
    bool renameGroup(int group, const QString &name);

    // Adds run `run` (1..3) of flow computer `number` at the end of the group's
    // members and of that member's runs. Nothing is added when the group has the
    // run already, when the flow computer or its run does not exist, or when the
    // member list would outgrow what is read back; the run's path, or nothing
    // when it is not in the group.
    std::optional<GroupPath> addRun(int group, int number, int run);
    // Every run of the flow computer; the path of its member, or nothing when no
    // run is in the group.
    std::optional<GroupPath> addComputer(int group, int number);

    // A run that was its member's last takes the member with it.
    void remove(const GroupPath &path);
    // Swaps the item with its previous (-1) or next (+1) sibling; its new path.
    bool canMove(const GroupPath &path, int step) const;
    GroupPath move(const GroupPath &path, int step);

    void setLetters(int group, const QString &letters);
    // Swaps the letter with its neighbour; its new index.
    bool canMoveLetter(int group, int index, int step) const;
    int moveLetter(int group, int index, int step);

    bool canAddScheduleEntry(int group) const;
    // Puts the entry into the sorted schedule in place of the entry at row
    // `replaced` (-1 for a new one); its row. Refused when another entry starts at
    // the same time, or when a new entry would be one too many.
    std::optional<int> putScheduleEntry(int group, const ScheduleEntry &entry, int replaced = -1);
    // The row to select afterwards: the entry that took its place, else the one
    // before it; -1 when none is left.
    int removeScheduleEntry(int group, int row);

  private:
    QList<GroupComputer> computers_;
    QList<EditedGroup> groups_;
};

} // namespace qm::confeditor

/*
 * Holds the groups under edit and applies the editor's changes to them. Items are addressed by
 * position, as a group index or a GroupPath, so a removal or move can make positions kept from
 * before it stale. Positions are used unchecked; callers ask canMove or canMoveLetter before the
 * matching move. addRun admits known runs only and keeps the member list short enough to be read
 * back, and remove drops a member together with its last run. scheduleText gives the text read
 * from the file until a schedule edit clears it.
 */
#include "confeditor/pollgroups.h"

#include "common/config/devicetext.h"
#include "confeditor/pollgrouptexts.h"

#include <algorithm>

namespace qm::confeditor {

namespace {

// Must not be empty: a group without letters is skipped when the file is loaded.
constexpr char kNewGroupLetters[] = "i";

int memberIndex(const EditedGroup &group, int number)
{
    for (int m = 0; m < group.members.size(); ++m) {
        if (group.members[m].number == number)
            return m;
    }
    return -1;
}

bool fitsMemberList(const QList<GroupMember> &members)
{
    // Measured on the text that would be written, separators included, because readGroupMembers
    // looks at no more than this many characters and would lose members beyond them.
    return dispatcher::FormatGroupMembers(members).size() <= kMemberListChars;
}

// The index moved by `step` when it stays within 0..count-1.
bool canStep(qsizetype index, int step, qsizetype count)
{
    // The starting index is tested too, so -1 with step 1 is refused although it would land on 0.
    // With count 3, index 2 and step 1 give 3, which is also refused.
    return index >= 0 && index < count && index + step >= 0 && index + step < count;
}

} // namespace

QString GroupComputer::text() const
{
    return QString::asprintf("(%.4d) ", number) + name + QStringLiteral(" [") + type + u']';
}

QString GroupComputer::runText(int run) const
{
    // The name is joined on after arg() has run, so a "%1" inside it stays plain text.
    return QStringLiteral("(%1) ").arg(run) + runNames[run - 1];
}

QString EditedGroup::scheduleText() const
{
    // A text that was read but is empty still counts as read; only an unset readSchedule lets the
    // formatted schedule through.
    return readSchedule.value_or(formatSchedule(schedule));
}

const GroupComputer *PollGroups::computer(int number) const
{
    const auto it = std::find_if(computers_.begin(), computers_.end(),
                                 [number](const GroupComputer &c) { return c.number == number; });
    return it == computers_.end() ? nullptr : &*it;
}

int PollGroups::appendGroup(EditedGroup group)
{
    if (isFull())
        return -1;
    groups_.append(std::move(group));
    return count() - 1;
}

int PollGroups::addNewGroup()
{
    return appendGroup({QString::fromUtf16(text::NewGroupName), QLatin1String(kNewGroupLetters), {}, {}});
}

void PollGroups::sortMembers(int group)
{
    QList<GroupMember> &members = groups_[group].members;
    std::stable_sort(members.begin(), members.end(),
                     [](const GroupMember &a, const GroupMember &b) { return a.number < b.number; });
    for (GroupMember &member : members)
        std::sort(member.runs.begin(), member.runs.end());
}

bool PollGroups::renameGroup(int group, const QString &name)
{
    // Cleaning comes before the blank test, since it may leave nothing of the name.
    const QString kept = sanitizeDeviceText(name, kGroupNameChars);
    if (kept.trimmed().isEmpty())
        return false;
    groups_[group].name = kept;
    return true;
}

std::optional<GroupPath> PollGroups::addRun(int group, int number, int run)
{
    QList<GroupMember> &members = groups_[group].members;
    int m = memberIndex(groups_[group], number);
    // A run the group already has is a success, and its path is returned before the flow computer
    // is looked up.
    if (m >= 0 && members[m].runs.contains(run))
        return GroupPath{group, m, int(members[m].runs.indexOf(run))};
    const GroupComputer *known = computer(number);
    if (!known || run < 1 || run > known->runCount)
        return std::nullopt;
    // The change is tried on a copy and moved in only when it fits, so a refusal leaves the group
    // untouched, without a new member that has no runs.
    QList<GroupMember> grown = members;
    if (m < 0) {
        grown.append(GroupMember{number, {}});
        m = int(grown.size()) - 1;
    }
    grown[m].runs.append(run);
    if (!fitsMemberList(grown))
        return std::nullopt;
    members = std::move(grown);
    return GroupPath{group, m, int(members[m].runs.size()) - 1};
}

std::optional<GroupPath> PollGroups::addComputer(int group, int number)
{
    const GroupComputer *known = computer(number);
    std::optional<GroupPath> added;
    // A refused run does not end the loop or undo earlier ones: if only run 1 fits, it stays and
    // the member's path is returned. An unknown number skips the loop and yields nothing.
    for (int run = 1; known && run <= known->runCount; ++run) {
        if (const auto path = addRun(group, number, run))
            added = GroupPath{group, path->member, -1};
    }
    return added;
}

void PollGroups::remove(const GroupPath &path)
{
    if (path.isGroup()) {
        groups_.removeAt(path.group);
        return;
    }
    QList<GroupMember> &members = groups_[path.group].members;
    if (path.isRun()) {
        members[path.member].runs.removeAt(path.run);
        // A member that still has runs stays; otherwise control falls through to the removal
        // below, which also serves a path to the member itself.
        if (!members[path.member].runs.isEmpty())
            return;
    }
    members.removeAt(path.member);
}

bool PollGroups::canMove(const GroupPath &path, int step) const
{
    if (path.isGroup())
        return canStep(path.group, step, groups_.size());
    const QList<GroupMember> &members = groups_[path.group].members;
    if (path.isMember())
        return canStep(path.member, step, members.size());
    return canStep(path.run, step, members[path.member].runs.size());
}

GroupPath PollGroups::move(const GroupPath &path, int step)
{
    // The target is not checked here, so canMove must have allowed the same path and step.
    GroupPath moved = path;
    if (path.isGroup()) {
        groups_.swapItemsAt(path.group, path.group + step);
        moved.group += step;
    } else if (path.isMember()) {
        groups_[path.group].members.swapItemsAt(path.member, path.member + step);
        moved.member += step;
    } else {
        groups_[path.group].members[path.member].runs.swapItemsAt(path.run, path.run + step);
        moved.run += step;
    }
    return moved;
}

void PollGroups::setLetters(int group, const QString &letters)
{
    groups_[group].letters = letters;
}

bool PollGroups::canMoveLetter(int group, int index, int step) const
{
    return canStep(index, step, groups_[group].letters.size());
}

int PollGroups::moveLetter(int group, int index, int step)
{
    QString &letters = groups_[group].letters;
    std::swap(letters[index], letters[index + step]);
    return index + step;
}

bool PollGroups::canAddScheduleEntry(int group) const
{
    return groups_[group].schedule.size() < kMaxScheduleEntries;
}

std::optional<int> PollGroups::putScheduleEntry(int group, const ScheduleEntry &entry, int replaced)
{
    QList<ScheduleEntry> &schedule = groups_[group].schedule;
    if (replaced < 0 && !canAddScheduleEntry(group))
        return std::nullopt;
    // All refusals come before the first change, so a rejected entry leaves both the schedule and
    // the text read from the file as they were. The replaced row is exempt, so an entry may keep
    // its own start.
    for (int row = 0; row < schedule.size(); ++row) {
        if (row != replaced && schedule[row].start == entry.start)
            return std::nullopt;
    }
    if (replaced >= 0)
        schedule.removeAt(replaced);
    groups_[group].readSchedule.reset();
    // Searched after the old row is gone, so the position fits the shortened list. With starts
    // 100, 200, 300, replacing row 0 by 250 leaves 200, 300 and inserts at row 1.
    const auto at = std::upper_bound(schedule.begin(), schedule.end(), entry, [](const auto &a, const auto &b) {
        return std::pair(a.start, a.period) < std::pair(b.start, b.period);
    });
    const int row = int(at - schedule.begin());
    schedule.insert(row, entry);
    return row;
}

int PollGroups::removeScheduleEntry(int group, int row)
{
    QList<ScheduleEntry> &schedule = groups_[group].schedule;
    schedule.removeAt(row);
    groups_[group].readSchedule.reset();
    // With three rows, removing row 2 gives min(2, 1) = 1, and removing the only row gives min(0,
    // -1) = -1.
    return std::min(row, int(schedule.size()) - 1);
}

} // namespace qm::confeditor

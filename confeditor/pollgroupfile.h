#pragma once

#include "common/config/ombrel.h"
#include "confeditor/flowcomputerlist.h"
#include "confeditor/pollgroups.h"

// The poll groups in ombrel.ini: [groups] `order` lists the group numbers in the
// order shown, and each [gr<N>] holds `name`, `param`, `qor` and `time`, written
// with the dispatcher's own formatting so that it reads them back the same.
namespace qm::confeditor {

// The flow computers of the file in file order: every section whose name holds
// "qor" and gives a number above 0, which alone can be a member.
QList<GroupComputer> readGroupComputers(const ombrel::Ombrel &ini);

// Sorted as the flow-computer list sorts (stable; SortMode::None keeps the order).
QList<GroupComputer> sortGroupComputers(const QList<GroupComputer> &computers, SortMode mode);

// True when the file holds any group section: one listed in `order` or any of
// [gr1]..[gr255].
bool hasGroupSections(const ombrel::Ombrel &ini);

// The members of a `qor` value as the editor reads them: its first
// kMemberListChars characters split at commas, semicolons and blanks; each item
// N:runs with N above 0 and one to three run digits 1..3. Reading stops at the
// first item that is not such a member.
QList<GroupMember> readGroupMembers(const QString &qor);

// Appends the groups of the file to `groups`: first those that `order` lists, then
// any other [gr1]..[gr255], so that a damaged `order` loses none; each section
// once, 255 groups at most. A group whose name, letters or members are empty is
// skipped; members whose flow computer or run is unknown are dropped. The number
// of groups loaded.
int loadPollGroups(const ombrel::Ombrel &ini, PollGroups &groups);

// Appends "Полный опрос", "Суточные данные" and "Рассылка стат.парам.", each
// with every run of every flow computer that joins default groups, in file order.
void createDefaultGroups(PollGroups &groups);

// Writes the groups that have members as [gr1]..[gr<n>] in their order, `order` =
// 1,2,...,n, and removes [gr<n+1>]..[gr255]; one lock, one rename.
bool savePollGroups(const ombrel::Ombrel &ini, const PollGroups &groups);

// What the editor opens with: the flow computers in file order and the groups of
// the file. A file with flow computers and no group section at all gets the
// default groups, written at once.
PollGroups loadOrCreatePollGroups(const ombrel::Ombrel &ini);

} // namespace qm::confeditor

#pragma once

#include "dispatcher/groupschedule.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm::ombrel {
class Ombrel;
}

// Poll groups as ombrel.ini keeps them: [groups] `order` lists the group numbers,
// and each [gr<N>] holds `name`, `param` (request letters), `qor` (members, as
// "12:13,1005:2") and `time` (schedule).
namespace qm::dispatcher {

struct GroupMember {
    int number = 0;  // flow-computer number
    QList<int> runs; // up to three runs 1..3 in their order; none: shown, polls nothing

    bool operator==(const GroupMember &) const = default;
};

struct PollGroup {
    QString name;
    QByteArray letters; // DataKind letters in the order they are requested
    QList<GroupMember> members;
    GroupSchedule schedule;
};

// The run count of a flow computer ([qor<N>] `nrun`).
using RunCount = std::function<int(int number)>;

// [groups] `order`: decimal numbers, each followed by one separating character of
// any kind; an empty number or 0 ends the list ("1,2,3" → 1 2 3; "1, 2" → 1).
QList<int> ParseGroupOrder(const QString &order);

// One item "N:digits" of `qor`: N a computer number with 1..3 runs, each digit a
// run 1..3 within that count; the first three digits are kept. Nothing when the
// item is not such a member.
std::optional<GroupMember> ParseGroupMember(QStringView item, const RunCount &runCount);

// `qor` split at commas, semicolons and blanks; items that are no member are left out.
QList<GroupMember> ParseGroupMembers(const QString &qor, const RunCount &runCount);

// The `qor` value of the members, as ParseGroupMembers reads it back.
QString FormatGroupMembers(const QList<GroupMember> &members);

// The groups in the order of [groups] `order`. A group whose `name`, `param` or
// `qor` is empty is left out, and so is nothing else; a `time` that is no
// schedule leaves its group without one. Both are logged.
QList<PollGroup> ReadPollGroups(const ombrel::Ombrel &ini);

} // namespace qm::dispatcher

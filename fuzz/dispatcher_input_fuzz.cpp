// What the dispatcher reads from outside: the line of a remote trigger from the
// network, and the poll group values of ombrel.ini, edited by hand or by the
// configuration program. Any text must parse without a crash, what is taken must
// lie in range, and what the group editor would write back must read the same.
#include "dispatcher/groupschedule.h"
#include "dispatcher/pollgroup.h"
#include "dispatcher/triggerline.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace qm::dispatcher;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

int runCount(int number) { return number % 5; } // 0 and 4 are no run counts

void checkTrigger(const QByteArray &bytes)
{
    if (const auto line = ParseTriggerLine(bytes))
        require(TriggerGroupName(line->group) == QStringLiteral("grIP%1").arg(line->group & 0xFF));
}

void checkMembers(const QString &text)
{
    const QList<GroupMember> members = ParseGroupMembers(text, runCount);
    for (const GroupMember &member : members) {
        require(member.number >= 1 && member.runs.size() <= 3);
        for (const int run : member.runs)
            require(run >= 1 && run <= runCount(member.number));
    }
    require(ParseGroupMembers(FormatGroupMembers(members), runCount) == members);
    for (const int number : ParseGroupOrder(text))
        require(number >= 1);
}

void checkSchedule(const QString &text)
{
    auto schedule = ReadGroupSchedule(text);
    if (!schedule)
        return;
    for (const ScheduleEntry &entry : schedule->entries())
        require(entry.start >= 0 && entry.start <= kSecondsPerDay && entry.period >= 0 && entry.period <= kSecondsPerDay);
    require(ReadGroupSchedule(FormatGroupSchedule(schedule->entries()))->entries() == schedule->entries());
    if (schedule->isEmpty())
        return;
    for (const int now : {0, 1, 3599, 43200, kSecondsPerDay - 1}) {
        const int due = schedule->NextDueTime(now);
        require(due >= 0 && due < kSecondsPerDay);
    }
    schedule->ArmSchedule(0);
    for (int now = 0; now < kSecondsPerDay; now += 997)
        schedule->CheckSchedule(now);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkTrigger(bytes);
    const QString text = QString::fromUtf8(bytes);
    checkMembers(text);
    checkSchedule(text);
    return 0;
}

/*
 * Turns the poll group texts of ombrel.ini into PollGroup values and writes member lists back as
 * text. ReadPollGroups takes the numbers from the order list and builds a group from the section
 * of each number. Member items are checked against the run count of their flow computer, which
 * comes in through a callback, so the parsers themselves do not touch the ini. A bad member item
 * is dropped without affecting its neighbours.
 */
#include "dispatcher/pollgroup.h"

#include "common/config/ombrel.h"
#include "dispatcher/log.h"

#include <limits>

namespace qm::dispatcher {

namespace {

constexpr int kMaxRunsKept = 3;

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A whole run of decimal digits as a positive int; nothing when it is empty, holds
// anything else or does not fit.
std::optional<int> readNumber(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so value is at most INT_MAX before the next multiplication and
        // cannot overflow a long long: 2147483647 passes, 2147483648 does not.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

// The request letters of `param`: printable ASCII characters; anything else names
// no request.
QByteArray requestLetters(const QString &param)
{
    QByteArray letters;
    for (const QChar c : param) {
        // Blanks, control characters and non-ASCII are skipped, not treated as an error: "A B"
        // gives "AB".
        if (c.unicode() > u' ' && c.unicode() < 0x7F)
            letters.append(static_cast<char>(c.unicode()));
    }
    return letters;
}

std::optional<PollGroup> readGroup(const ombrel::Ombrel &ini, int number)
{
    const auto section = ini.gr(number);
    PollGroup group;
    group.name = section.read(ombrel::gr::name);
    const QString param = section.read(ombrel::gr::param);
    const QString qor = section.read(ombrel::gr::qor);
    if (group.name.isEmpty() || param.isEmpty() || qor.isEmpty()) {
        qCWarning(lcDispatcher, "poll group [%s] left out: its name, letters or members are empty",
                  qPrintable(section.name()));
        return std::nullopt;
    }
    group.letters = requestLetters(param);
    group.members = ParseGroupMembers(qor, [&ini](int computer) { return ini.qor(computer).read(ombrel::qor::nrun); });
    const QString time = section.read(ombrel::gr::time);
    // A bad time costs the group its schedule but not its place: it can still be fired by hand or
    // by a trigger.
    if (const auto schedule = ReadGroupSchedule(time))
        group.schedule = *schedule;
    else
        qCWarning(lcDispatcher, "poll group [%s] has no schedule: \"%s\" is no list of (hh:mm:ss/hh:mm:ss)",
                  qPrintable(section.name()), qPrintable(time.left(60)));
    return group;
}

} // namespace

QList<int> ParseGroupOrder(const QString &order)
{
    QList<int> numbers;
    qsizetype at = 0;
    for (;;) {
        qsizetype end = at;
        while (end < order.size() && isAsciiDigit(order[end]))
            ++end;
        // At the end of the text the run of digits is empty, which ends the loop. In "1, 2" the
        // blank after the comma does the same, so 2 is not reached.
        const auto number = readNumber(QStringView(order).mid(at, end - at));
        if (!number || *number == 0)
            return numbers;
        numbers.append(*number);
        at = end + 1;
    }
}

std::optional<GroupMember> ParseGroupMember(QStringView item, const RunCount &runCount)
{
    const qsizetype colon = item.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const auto number = readNumber(item.left(colon));
    if (!number || *number < 1)
        return std::nullopt;
    const int runs = runCount(*number);
    if (runs < 1 || runs > 3)
        return std::nullopt;
    GroupMember member{*number, {}};
    for (const QChar c : item.mid(colon + 1)) {
        const int run = c.unicode() - u'0';
        // The check comes before the limit on kept runs, so a digit past the third can still void
        // the item: with three runs "5:1231" keeps 1, 2, 3, but "5:1234" is refused.
        if (run < 1 || run > runs)
            return std::nullopt;
        if (member.runs.size() < kMaxRunsKept)
            member.runs.append(run);
    }
    return member;
}

QList<GroupMember> ParseGroupMembers(const QString &qor, const RunCount &runCount)
{
    QList<GroupMember> members;
    qsizetype start = 0;
    // The position just past the end counts as a separator, so the last item is closed like the
    // others. Separators in a row leave at equal to start and add nothing: "12:13, 1005:2" gives
    // two members.
    for (qsizetype at = 0; at <= qor.size(); ++at) {
        if (at < qor.size() && qor[at] != u',' && qor[at] != u';' && qor[at] != u' ')
            continue;
        if (at > start) {
            if (const auto member = ParseGroupMember(QStringView(qor).mid(start, at - start), runCount))
                members.append(*member);
        }
        start = at + 1;
    }
    return members;
}

QString FormatGroupMembers(const QList<GroupMember> &members)
{
    QStringList items;
    for (const GroupMember &member : members) {
        // A member without runs becomes "12:", which ParseGroupMember accepts as a member with an
        // empty run list.
        QString item = QString::number(member.number) + u':';
        for (const int run : member.runs)
            item += QString::number(run);
        items.append(item);
    }
    return items.join(u',');
}

QList<PollGroup> ReadPollGroups(const ombrel::Ombrel &ini)
{
    // The order, the groups and the run counts are all read from this one snapshot.
    const ombrel::Ombrel file = ini.snapshot();
    QList<PollGroup> groups;
    for (const int number : ParseGroupOrder(file.groups().read(ombrel::groups::order))) {
        if (auto group = readGroup(file, number))
            groups.append(std::move(*group));
    }
    return groups;
}

} // namespace qm::dispatcher

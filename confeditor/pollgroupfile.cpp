/*
 * Carries the poll groups between ombrel.ini and the PollGroups model that the editor works on.
 * The flow-computer sections are read first, because PollGroups is built with that list and addRun
 * checks each member of a group section against it, dropping the unknown ones. readGroupComputers,
 * hasGroupSections and loadPollGroups each work from a snapshot of their own. Saving numbers the
 * groups afresh from 1 and hands all section changes over in one batch, so a group's number in the
 * file is just its position and may change from one save to the next.
 */
#include "confeditor/pollgroupfile.h"

#include "common/device.h"
#include "confeditor/pollgrouptexts.h"

#include <QHash>

namespace qm::confeditor {

namespace {

using GroupSection = ombrel::SectionReader<ombrel::Kind::Gr>;
using ComputerSection = ombrel::SectionReader<ombrel::Kind::Qor>;

constexpr int kMaxRunDigits = 3;

GroupComputer readComputer(const ComputerSection &section, int number)
{
    GroupComputer computer;
    computer.number = number;
    computer.name = section.read(ombrel::qor::name).left(kComputerNameChars);
    const QString type = section.read(ombrel::qor::type);
    computer.type = type.left(kComputerTypeChars);
    computer.connect = section.read(ombrel::qor::connect);
    const int runs = section.read(ombrel::qor::nrun);
    // A count outside 1..3, such as 0 or 5, becomes 1. This keeps run - 1 within the three
    // elements of runNames in the loop below.
    computer.runCount = runs >= 1 && runs <= 3 ? runs : 1;
    for (int run = 1; run <= computer.runCount; ++run)
        computer.runNames[run - 1] = section.read(ombrel::qor::run, run).left(kComputerNameChars);
    // The device type is looked up from the whole text, not from computer.type, which is cut to 15
    // characters and might no longer match.
    computer.joinsDefaultGroups =
        section.read(ombrel::qor::IPServ) != 1 && deviceTypeFromText(type) != DeviceType::Pelmark;
    return computer;
}

std::optional<GroupMember> readMember(QStringView item)
{
    const qsizetype colon = item.indexOf(u':');
    // The length after the colon: "12:123" has size 6 and colon 2, so 6 - 2 - 1 = 3 passes, while
    // "12:" gives 0 and "12:1231" gives 4, and both are refused. A missing colon needs its own
    // test, since index -1 would make this the length of the whole item.
    const qsizetype runDigits = item.size() - colon - 1;
    if (colon < 0 || runDigits < 1 || runDigits > kMaxRunDigits)
        return std::nullopt;
    return dispatcher::ParseGroupMember(item, [](int) { return kMaxRunDigits; });
}

// The numbers of the group sections to read: those of `order`, then the others.
QList<int> groupNumbers(const ombrel::Ombrel &snapshot)
{
    QList<int> numbers;
    // A number listed twice is taken once, at its first place. Whether its section exists is not
    // checked here, which is why hasGroupSections asks exists() again.
    for (const int number : dispatcher::ParseGroupOrder(snapshot.groups().read(ombrel::groups::order))) {
        if (!numbers.contains(number))
            numbers.append(number);
    }
    for (int number = 1; number <= kMaxPollGroups; ++number) {
        if (!numbers.contains(number) && snapshot.gr(number).exists())
            numbers.append(number);
    }
    return numbers;
}

void loadPollGroup(const GroupSection &section, PollGroups &groups)
{
    EditedGroup group;
    group.name = section.read(ombrel::gr::name);
    group.letters = section.read(ombrel::gr::param);
    const QString qor = section.read(ombrel::gr::qor);
    if (group.name.isEmpty() || group.letters.isEmpty() || qor.isEmpty())
        return;
    group.readSchedule = section.read(ombrel::gr::time);
    group.schedule = parseSchedule(*group.readSchedule);
    // The index is valid because loadPollGroups stops before a full list. The group must be in the
    // list before its members, as addRun works on a stored group.
    const int index = groups.appendGroup(std::move(group));
    // Going through addRun run by run merges repeats: "5:1,5:2" becomes one member 5 with runs 1
    // and 2. If no member is known, the group stays in the list without members, and
    // savePollGroups then passes over it.
    for (const GroupMember &member : readGroupMembers(qor)) {
        for (const int run : member.runs)
            groups.addRun(index, member.number, run);
    }
    groups.sortMembers(index);
}

void savePollGroup(ombrel::SectionWriter<ombrel::Kind::Gr> section, const EditedGroup &group)
{
    section.write(ombrel::gr::name, group.name);
    section.write(ombrel::gr::param, group.letters);
    section.write(ombrel::gr::time, group.scheduleText());
    section.write(ombrel::gr::qor, dispatcher::FormatGroupMembers(group.members));
}

} // namespace

QList<GroupComputer> readGroupComputers(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    QList<GroupComputer> computers;
    for (const int number : snapshot.computerNumbers()) {
        if (number > 0)
            computers.append(readComputer(snapshot.qor(number), number));
    }
    return computers;
}

// Sorts by the flow-computer list's own rules. A number names one section, so
// computers of equal number are equal.
QList<GroupComputer> sortGroupComputers(const QList<GroupComputer> &computers, SortMode mode)
{
    QList<FlowComputerEntry> entries;
    // Points into `computers`, which must stay unchanged until the sorted copy is built.
    QHash<int, const GroupComputer *> byNumber;
    for (const GroupComputer &computer : computers) {
        entries.append({computer.number, computer.name});
        byNumber.insert(computer.number, &computer);
    }
    sortFlowComputers(entries, mode);
    QList<GroupComputer> sorted;
    for (const FlowComputerEntry &entry : entries)
        sorted.append(*byNumber.value(entry.number));
    return sorted;
}

bool hasGroupSections(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    const QList<int> numbers = groupNumbers(snapshot);
    return std::any_of(numbers.begin(), numbers.end(),
                       [&snapshot](int number) { return snapshot.gr(number).exists(); });
}

QList<GroupMember> readGroupMembers(const QString &qor)
{
    const QString read = qor.left(kMemberListChars);
    QList<GroupMember> members;
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the text closes the last item as a
    // separator would. In "5:12,,7:1" the items close at 4 and 9; at 5 nothing lies between the
    // separators, and the empty item is skipped.
    for (qsizetype at = 0; at <= read.size(); ++at) {
        if (at < read.size() && read[at] != u',' && read[at] != u';' && read[at] != u' ')
            continue;
        if (at > start) {
            const auto member = readMember(QStringView(read).mid(start, at - start));
            if (!member)
                return members;
            members.append(*member);
        }
        start = at + 1;
    }
    return members;
}

int loadPollGroups(const ombrel::Ombrel &ini, PollGroups &groups)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    const int before = groups.count();
    for (const int number : groupNumbers(snapshot)) {
        if (groups.isFull())
            break;
        loadPollGroup(snapshot.gr(number), groups);
    }
    // Counted by difference, because loadPollGroup skips incomplete groups without reporting it.
    return groups.count() - before;
}

void createDefaultGroups(PollGroups &groups)
{
    EditedGroup full{QString::fromUtf16(text::FullPollGroup), QStringLiteral("icsdhrauL"), {{60, 7200}}, {}};
    const int first = groups.appendGroup(full);
    if (first < 0)
        return;
    for (const GroupComputer &computer : groups.computers()) {
        if (computer.joinsDefaultGroups && !groups.addComputer(first, computer.number))
            break; // the member list is full
    }
    // Taken after the loop, so the two further groups get just the members that fitted into the
    // first one.
    const QList<GroupMember> members = groups.group(first).members;
    groups.appendGroup({QString::fromUtf16(text::DailyDataGroup), QStringLiteral("id"), {{32460, 0}}, members});
    groups.appendGroup({QString::fromUtf16(text::StaticParamsGroup), QStringLiteral("iwu"), {}, members});
}

bool savePollGroups(const ombrel::Ombrel &ini, const PollGroups &groups)
{
    ombrel::Batch batch;
    QStringList numbers;
    for (const EditedGroup &group : groups.groups()) {
        if (group.members.isEmpty())
            continue;
        // Numbered by groups written, not by index, so a group without members leaves no gap: of
        // three groups with the second empty, the third becomes [gr2], `order` is "1,2", and
        // removal starts at [gr3].
        const int number = int(numbers.size()) + 1;
        savePollGroup(batch.gr(number), group);
        numbers.append(QString::number(number));
    }
    batch.groups().write(ombrel::groups::order, numbers.join(u','));
    for (int number = int(numbers.size()) + 1; number <= kMaxPollGroups; ++number)
        batch.gr(number).removeSection();
    return ini.apply(batch);
}

PollGroups loadOrCreatePollGroups(const ombrel::Ombrel &ini)
{
    PollGroups groups(readGroupComputers(ini));
    loadPollGroups(ini, groups);
    // Asks for sections rather than for loaded groups: a file whose groups were all skipped as
    // incomplete also loads none, and writing the defaults would replace its sections.
    if (!groups.computers().isEmpty() && !hasGroupSections(ini)) {
        createDefaultGroups(groups);
        // Should the write fail, the groups are still offered, and OK writes them.
        savePollGroups(ini, groups);
    }
    return groups;
}

} // namespace qm::confeditor

/*
 * Checks how the text of the settings becomes poll groups. The order and member parsers are tried
 * on bare strings, with a function standing for the run counts of the computers, and the formatter
 * is checked by reading its text back. The last two tests take the whole path: a batch is written
 * to the settings file and ReadPollGroups reads it through a fresh Ombrel.
 */
#include "dispatcher/pollgroup.h"
#include "dispatcher/tests/fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace qm::dispatcher::test {
namespace {

TEST(ParseGroupOrder, TakesNumbersEachFollowedByOneCharacter)
{
    // Reading stops at the first item that is no positive number and keeps what came before:
    // "4,0,5" gives 4 alone. One character of any kind separates two numbers, so in "1, 2" the
    // comma is used up and the space ends the list. A number too large for int ends it as well.
    const struct {
        const char *order;
        QList<int> numbers;
    } cases[] = {
        {"1,2,3", {1, 2, 3}}, {"1, 2", {1}},         {"1,,2", {1}},        {"", {}},
        {"0,1", {}},          {"12;7 5", {12, 7, 5}}, {"3,2,1,", {3, 2, 1}}, {"4,0,5", {4}},
        {"2,x", {2}},         {"99999999999,1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseGroupOrder(QString::fromLatin1(c.order)), c.numbers) << c.order;
}

RunCount runCounts(std::map<int, int> counts)
{
    // The map is captured by value because the returned function outlives the argument. An unknown
    // number counts 0 runs.
    return [counts](int number) {
        const auto found = counts.find(number);
        return found == counts.end() ? 0 : found->second;
    };
}

TEST(ParseGroupMembers, SkipsEachItemThatIsNoMemberAlone)
{
    const RunCount runs = runCounts({{12, 3}, {1005, 3}, {7, 1}, {8, 0}, {9, 4}, {2100, 2}});
    // Unlike the order, a bad item is passed over and the next ones are still read: in the first
    // case "12:4" and "x:1" fall out and "1005:" stays as a member without runs. The colon is
    // required, so a bare "12" is no member. A run digit above the computer's count refuses the
    // item even in fourth place, as in "12:1234".
    const struct {
        const char *qor;
        QList<GroupMember> members;
    } cases[] = {
        {"12:13,12:4,x:1,1005:", {{12, {1, 3}}, {1005, {}}}},
        {"12:11", {{12, {1, 1}}}},
        {"12:3213", {{12, {3, 2, 1}}}}, // a fourth digit is checked, not kept
        {"12:1234", {}},
        {"7:1,7:2", {{7, {1}}}}, // run 2 of a one-run computer
        {"8:1", {}},             // nrun 0
        {"9:1", {}},             // nrun 4
        {"77:1", {}},            // no section: nrun 0
        {"0:1,-3:1,12", {}},
        {"12:1;2100:2 1005:3,,", {{12, {1}}, {2100, {2}}, {1005, {3}}}},
        {"12a:1,12:1a,:1", {}},
        {"99999999999:1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseGroupMembers(QString::fromLatin1(c.qor), runs), c.members) << c.qor;
}

TEST(ParseGroupMembers, ReadsWhatIsFormatted)
{
    const QList<GroupMember> members{{12, {1, 3}}, {1005, {}}, {12345678, {2}}, {7254, {3, 2, 1}}};
    const QString text = FormatGroupMembers(members);
    EXPECT_EQ(text, QStringLiteral("12:13,1005:,12345678:2,7254:321"));
    EXPECT_EQ(ParseGroupMembers(text, [](int) { return 3; }), members);
}

using ReadPollGroupsTest = DispatcherTest;

TEST_F(ReadPollGroupsTest, ReadsTheGroupsInOrderAndLeavesOutOnlyTheBrokenOnes)
{
    write([&](ombrel::Batch &b) {
        addComputer(b, 12, 3);
        addComputer(b, 1005, 2);
        // The result follows this order and not the section numbers: 3, 1, 5. Group 2 falls out
        // for having no letters and group 4 for having no member text. Group 5 has such a text, so
        // it stays although nothing in it can be read.
        b.groups().write(ombrel::groups::order, QStringLiteral("3,1,2,4,5"));
        b.gr(1).write(ombrel::gr::name, QStringLiteral("Утро"));
        b.gr(1).write(ombrel::gr::param, QStringLiteral("dh0"));
        b.gr(1).write(ombrel::gr::qor, QStringLiteral("12:13,1005:2"));
        b.gr(1).write(ombrel::gr::time, QStringLiteral("(08:00:00/01:00:00)"));
        b.gr(2).write(ombrel::gr::name, QStringLiteral("no letters"));
        b.gr(2).write(ombrel::gr::qor, QStringLiteral("12:1"));
        b.gr(3).write(ombrel::gr::name, QStringLiteral("grIP5"));
        b.gr(3).write(ombrel::gr::param, QStringLiteral("i"));
        b.gr(3).write(ombrel::gr::qor, QStringLiteral("1005:1"));
        b.gr(3).write(ombrel::gr::time, QStringLiteral("(25:00:00/00:00:00)"));
        b.gr(4).write(ombrel::gr::name, QStringLiteral("no members"));
        b.gr(4).write(ombrel::gr::param, QStringLiteral("d"));
        b.gr(5).write(ombrel::gr::name, QStringLiteral("last"));
        b.gr(5).write(ombrel::gr::param, QStringLiteral("a"));
        b.gr(5).write(ombrel::gr::qor, QStringLiteral("x:1"));
    });
    const QList<PollGroup> groups = ReadPollGroups(ini());
    ASSERT_EQ(groups.size(), 3);

    EXPECT_EQ(groups[0].name, QStringLiteral("grIP5"));
    EXPECT_TRUE(groups[0].schedule.isEmpty()); // 25:00:00 empties it

    EXPECT_EQ(groups[1].name, QStringLiteral("Утро"));
    EXPECT_EQ(groups[1].letters, QByteArray("dh0"));
    EXPECT_EQ(groups[1].members, (QList<GroupMember>{{12, {1, 3}}, {1005, {2}}}));
    EXPECT_EQ(groups[1].schedule.entries(), (QList<ScheduleEntry>{{8 * 3600, 3600}}));

    EXPECT_EQ(groups[2].name, QStringLiteral("last")); // after the two broken ones
    EXPECT_TRUE(groups[2].members.isEmpty());
}

TEST_F(ReadPollGroupsTest, ReadsBackWhatTheGroupEditorWrites)
{
    const QList<GroupMember> members{{12, {1, 2, 3}}, {2100, {1}}, {12345678, {}}};
    // A start of 86400 is written as 24:00:00 and must come back as 86400, not folded to 0.
    const QList<ScheduleEntry> entries{{6 * 3600, 0}, {7 * 3600, 1800}, {86400, 0}};
    write([&](ombrel::Batch &b) {
        // The computers go into the same batch because members are checked against their run
        // counts when the groups are read; a computer with no section counts 0 runs and its member
        // would be lost.
        addComputer(b, 12, 3);
        addComputer(b, 2100, 1);
        addComputer(b, 12345678, 1, true);
        b.groups().write(ombrel::groups::order, QStringLiteral("1"));
        b.gr(1).write(ombrel::gr::name, QStringLiteral("Группа 1"));
        b.gr(1).write(ombrel::gr::param, QStringLiteral("icsywdhaurkpbFt012LIMHDAUQ"));
        b.gr(1).write(ombrel::gr::qor, FormatGroupMembers(members));
        b.gr(1).write(ombrel::gr::time, FormatGroupSchedule(entries));
    });
    const QList<PollGroup> groups = ReadPollGroups(ini());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].name, QStringLiteral("Группа 1"));
    EXPECT_EQ(groups[0].letters, QByteArray("icsywdhaurkpbFt012LIMHDAUQ"));
    EXPECT_EQ(groups[0].members, members);
    EXPECT_EQ(groups[0].schedule.entries(), entries);
}

} // namespace
} // namespace qm::dispatcher::test

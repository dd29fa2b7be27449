/*
 * Checks poll groups from the ini text to the editing model and back. The file tests write an ini,
 * load or build the groups, edit and save them, and then read the file as the dispatcher does, as
 * the editor does, or as raw lines, because the readers cut names and order members differently.
 * The list tests feed single values to the parsers to fix where reading stops. The model tests use
 * no file: they check the limits, the returned positions and the ordering that saving relies on.
 * Groups, members and runs are addressed by index from 0, while sections in the file count from
 * gr1.
 */
#include "confeditor/pollgroupfile.h"
#include "confeditor/requestletters.h"
#include "confeditor/tests/fixture.h"
#include "dispatcher/pollgroup.h"

#include <QRegularExpression>

namespace qm::confeditor {
namespace {

using dispatcher::GroupMember;

// Takes start and period in seconds and keeps the order given, so an expected list has to be
// spelled in the order the code under test should return.
QList<ScheduleEntry> entries(std::initializer_list<std::pair<int, int>> startAndPeriod)
{
    QList<ScheduleEntry> list;
    for (const auto &[start, period] : startAndPeriod)
        list.append({start, period});
    return list;
}

// Seconds since midnight, or the length of a period: at(9, 1) is 9 * 3600 + 60 = 32460.
constexpr int at(int hours, int minutes, int seconds = 0)
{
    return hours * 3600 + minutes * 60 + seconds;
}

// A file with flow computers of one, two and three runs, a chromatograph
// controller and a calling-in controller; `nrun` is spelled out, as the
// dispatcher reads a missing one as 0.
class PollGroupFileTest : public test::ConfigTest {
  protected:
    // Expected members follow from these run counts: 1 has one run, 1005 two and 2010 three.
    // Computers 2 and 12345678 are the two that the default groups leave out.
    static QStringList computers()
    {
        return {"[qor1]",        "name=ГРС Восток",
                "type=mirelda",  "connect=direct",
                "nrun=1",        "run1=Вход",
                "[qor2]",        "name=Хроматограф",
                "type=pelmark",  "nrun=1",
                "[qor1005]",     "name=ГРС Южная",
                "type=tarvenix", "connect=phone",
                "nrun=2",        "run1=Нитка 1",
                "run2=Нитка 2",  "[qor2010]",
                "name=АГРС",     "nrun=3",
                "[qor12345678]", "name=Инициативный",
                "IPServ=1",      "nrun=1"};
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }
    // Same file, other reader: what the editor saves is checked through the dispatcher's view of
    // it, not only through the editor's own.
    ombrel::Ombrel dispatcherIni() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::Dispatcher); }

    // The computers come first because loading checks members against them; a run that its
    // computer does not have is dropped.
    PollGroups loaded() const
    {
        PollGroups groups(readGroupComputers(ini()));
        loadPollGroups(ini(), groups);
        return groups;
    }

    // The group's `time` line as written.
    QString timeLine(const QString &section) const
    {
        // Compares the text itself, not the parsed entries, so order and layout count. No such
        // line gives a null string, while an empty schedule gives "time=".
        const QStringList lines = sectionLines(section).filter(QRegularExpression(QStringLiteral("^time=")));
        return lines.isEmpty() ? QString() : lines.first();
    }

    static QStringList names(const PollGroups &groups)
    {
        QStringList list;
        for (const EditedGroup &group : groups.groups())
            list.append(group.name);
        return list;
    }

    static QStringList names(const QList<dispatcher::PollGroup> &groups)
    {
        QStringList list;
        for (const auto &group : groups)
            list.append(group.name);
        return list;
    }
};

TEST_F(PollGroupFileTest, TheDispatcherReadsBackWhatTheEditorWrites)
{
    writeIni(computers());
    PollGroups groups(readGroupComputers(ini()));
    const QString name31 = QString(31, QChar(u'Г'));
    const QString name70 = QStringLiteral("Очень длинное имя группы ") + QString(45, QChar(u'я'));

    const int daily = groups.addNewGroup();
    // A semicolon and quotes in a name must survive the way through the file.
    ASSERT_TRUE(groups.renameGroup(daily, QStringLiteral("Суточные; \"ГРС\"")));
    groups.setLetters(daily, QStringLiteral("dhi0"));
    // The result tests true even for index 0, so a refusal is told by the missing value and not by
    // the number. The later entry is put first on purpose: the list is expected back sorted by
    // start.
    ASSERT_TRUE(groups.putScheduleEntry(daily, {at(9, 1), 0}));
    ASSERT_TRUE(groups.putScheduleEntry(daily, {at(0, 1), at(2, 0)}));
    // Computer 1005 gets run 2 now and run 1 only after 2010 has been added. The second call finds
    // the existing member and appends to it, which gives 1005:21 in first place.
    ASSERT_TRUE(groups.addRun(daily, 1005, 2));
    ASSERT_TRUE(groups.addComputer(daily, 2010));
    ASSERT_TRUE(groups.addRun(daily, 1005, 1));
    ASSERT_TRUE(groups.addComputer(daily, 1));
    groups.move({daily, 1, 1}, -1); // 2010: runs 2 1 3

    groups.addNewGroup(); // no members: not written
    const int longName = groups.addNewGroup();
    ASSERT_TRUE(groups.renameGroup(longName, name70));
    ASSERT_TRUE(groups.addRun(longName, 12345678, 1));
    groups.setLetters(longName, QStringLiteral("IMHDAUQ"));

    const int exact = groups.addNewGroup();
    ASSERT_TRUE(groups.renameGroup(exact, name31));
    ASSERT_TRUE(groups.addRun(exact, 2, 1));
    // Fills the schedule to its limit from the latest start to the earliest, 23:59:59 down to
    // 08:59:59, with periods of 0 to 15 seconds. All starts differ, as a repeated one would be
    // refused.
    for (int hour = 0; hour < kMaxScheduleEntries; ++hour)
        ASSERT_TRUE(groups.putScheduleEntry(exact, {at(23 - hour, 59, 59), at(0, 0, hour)}));
    // The indexes were daily 0, the empty group 1, the long name 2 and exact 3. This swaps the
    // last two, so exact is at index 2 from here on, which is why it is looked up as exact - 1
    // below.
    groups.move({exact, -1, -1}, -1); // before the long name

    ASSERT_TRUE(savePollGroups(ini(), groups));

    const QList<dispatcher::PollGroup> read = dispatcher::ReadPollGroups(dispatcherIni());
    ASSERT_EQ(read.size(), 3);
    // The dispatcher takes 31 characters of a name: name31 just fits, while name70 comes back
    // shortened although the file holds more of it.
    EXPECT_EQ(names(read), (QStringList{"Суточные; \"ГРС\"", name31, name70.left(31)}));
    EXPECT_EQ(read[0].letters, "dhi0");
    EXPECT_EQ(read[0].members, (QList<GroupMember>{{1005, {2, 1}}, {2010, {2, 1, 3}}, {1, {1}}}));
    EXPECT_EQ(read[0].schedule.entries(), entries({{at(0, 1), at(2, 0)}, {at(9, 1), 0}}));
    EXPECT_EQ(read[1].members, (QList<GroupMember>{{2, {1}}}));
    EXPECT_EQ(read[1].schedule.entries(), groups.group(exact - 1).schedule);
    EXPECT_EQ(read[1].schedule.entries().size(), kMaxScheduleEntries);
    EXPECT_EQ(read[2].letters, "IMHDAUQ");
    EXPECT_EQ(read[2].members, (QList<GroupMember>{{12345678, {1}}}));
    EXPECT_TRUE(read[2].schedule.isEmpty());

    // As written: 63 characters of the long name, the numbers closed up.
    EXPECT_EQ(ini().groups().readText(ombrel::groups::order), "1,2,3");
    EXPECT_EQ(sectionLines("gr3").first(), "name=" + name70.left(kGroupNameChars));
    EXPECT_EQ(sectionLines("gr1").mid(1),
              (QStringList{"param=dhi0", "time=(00:01:00/02:00:00)(09:01:00/00:00:00)", "qor=1005:21,2010:213,1:1"}));

    // The editor reads its 31 characters too, and shows members in number order.
    const PollGroups again = loaded();
    EXPECT_EQ(names(again), names(read));
    // Runs are sorted on loading as well as members: 1005:21 comes back as 1, 2 and 2010:213 as 1,
    // 2, 3. The order in the file is what the dispatcher gets, so it is checked separately above.
    EXPECT_EQ(again.group(0).members, (QList<GroupMember>{{1, {1}}, {1005, {1, 2}}, {2010, {1, 2, 3}}}));
    EXPECT_EQ(again.group(0).schedule, read[0].schedule.entries());
}

TEST_F(PollGroupFileTest, SavingRemovesTheSectionsAfterTheLastGroup)
{
    QStringList lines = computers();
    lines << "[groups]"
          << "order=1,2,3,4";
    for (int n = 1; n <= 4; ++n)
        lines << QStringLiteral("[gr%1]").arg(n) << QStringLiteral("name=Группа %1").arg(n) << "param=i"
              << "qor=1:1";
    writeIni(lines);
    PollGroups groups = loaded();
    // The path names group, member and run. The group stays in the model without members and is
    // left out on saving, so the old groups 3 and 4 move up to gr2 and gr3, and the old gr4
    // section has to go.
    groups.remove({1, 0, 0}); // group 2 loses its only member
    ASSERT_TRUE(savePollGroups(ini(), groups));
    EXPECT_EQ(names(dispatcher::ReadPollGroups(dispatcherIni())), (QStringList{"Группа 1", "Группа 3", "Группа 4"}));
    EXPECT_EQ(ini().groups().readText(ombrel::groups::order), "1,2,3");
    EXPECT_FALSE(ini().gr(4).exists());
}

TEST_F(PollGroupFileTest, AFileWithoutGroupsGetsTheDefaultGroupsAtOnce)
{
    writeIni(computers());
    const PollGroups groups = loadOrCreatePollGroups(ini());
    EXPECT_EQ(names(groups), (QStringList{"Полный опрос", "Суточные данные", "Рассылка стат.парам."}));
    // The defaults are already in the file when the call returns, without a separate save.
    EXPECT_EQ(sectionLines("groups"), QStringList{"order=1,2,3"});
    // Neither the chromatograph controller nor the calling-in one.
    EXPECT_EQ(sectionLines("gr1"), (QStringList{"name=Полный опрос", "param=icsdhrauL", "time=(00:01:00/02:00:00)",
                                                "qor=1:1,1005:12,2010:123"}));
    EXPECT_EQ(sectionLines("gr2"), (QStringList{"name=Суточные данные", "param=id", "time=(09:01:00/00:00:00)",
                                                "qor=1:1,1005:12,2010:123"}));
    // A group without a schedule still gets its time line, with nothing after the sign.
    EXPECT_EQ(sectionLines("gr3"),
              (QStringList{"name=Рассылка стат.парам.", "param=iwu", "time=", "qor=1:1,1005:12,2010:123"}));
    const auto read = dispatcher::ReadPollGroups(dispatcherIni());
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].schedule.entries(), entries({{at(0, 1), at(2, 0)}}));
    EXPECT_EQ(read[1].members, (QList<GroupMember>{{1, {1}}, {1005, {1, 2}}, {2010, {1, 2, 3}}}));
}

TEST_F(PollGroupFileTest, DefaultGroupsNeedFlowComputersAndNoGroupSectionAtAll)
{
    // No computers, so there is nothing to poll: no group is made and no order is written into the
    // section that exists.
    writeIni({"[groups]", "watch=30000"});
    EXPECT_EQ(loadOrCreatePollGroups(ini()).count(), 0);
    EXPECT_FALSE(ini().groups().has(ombrel::groups::order));

    // Sections that hold no usable group are still groups of the engineer's.
    writeIni(computers() << "[gr7]"
                         << "name=Без параметров"
                         << "qor=1:1");
    EXPECT_EQ(loadOrCreatePollGroups(ini()).count(), 0);
    EXPECT_FALSE(ini().groups().has(ombrel::groups::order));
}

TEST_F(PollGroupFileTest, ADamagedOrderKeepsEveryGroup)
{
    // Groups named in the order come first, and the rest follow by number: 3,1 gives 3, 1, 2. In
    // 2,2,0,1 the repeated 2 and the 0 are passed over and reading goes on to 1, whereas a
    // character that is no number ends the list.
    const struct {
        const char *order;
        QStringList names;
    } cases[] = {
        {"order=3,1", {"Третья", "Первая", "Вторая"}},
        {"order=1, 2", {"Первая", "Вторая", "Третья"}}, // the blank ends the list at 1
        {"order=x", {"Первая", "Вторая", "Третья"}},
        {"order=2,2,0,1", {"Вторая", "Первая", "Третья"}},
        {"watch=1", {"Первая", "Вторая", "Третья"}}, // no order at all
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        writeIni(computers() << "[groups]" << c.order << "[gr1]"
                             << "name=Первая"
                             << "param=i"
                             << "qor=1:1"
                             << "[gr2]"
                             << "name=Вторая"
                             << "param=d"
                             << "qor=1005:2"
                             << "[gr3]"
                             << "name=Третья"
                             << "param=h"
                             << "qor=2010:3");
        const PollGroups groups = loadOrCreatePollGroups(ini());
        EXPECT_EQ(names(groups), c.names);
        // Saving renumbers the sections in the order shown, so the dispatcher must then see the
        // same sequence from a repaired file.
        ASSERT_TRUE(savePollGroups(ini(), groups));
        EXPECT_EQ(names(dispatcher::ReadPollGroups(dispatcherIni())), c.names);
    }
}

TEST_F(PollGroupFileTest, LoadingSkipsIncompleteGroupsAndDropsUnknownMembers)
{
    // In gr1 computer 1005 has no run 3 and 99 does not exist, so both go, and 2010:31 is sorted
    // to 1, 3. Groups without a name, letters or members line are skipped. In gr5 the line is
    // there but names only an unknown computer, so the group stays with no members; its hour 25
    // leaves the schedule empty.
    writeIni(computers() << "[groups]"
                         << "order=1,2,3,4,5"
                         << "[gr1]"
                         << "name=Без имени?"
                         << "param=i"
                         << "qor=2010:31,1005:3,99:1,1:1"
                         << "[gr2]"
                         << "name="
                         << "param=i"
                         << "qor=1:1"
                         << "[gr3]"
                         << "name=Без букв"
                         << "qor=1:1"
                         << "[gr4]"
                         << "name=Без участников"
                         << "param=i"
                         << "[gr5]"
                         << "name=Чужие"
                         << "param=i"
                         << "qor=77:1"
                         << "time=(25:00:00/00:00:00)");
    const PollGroups groups = loaded();
    EXPECT_EQ(names(groups), (QStringList{"Без имени?", "Чужие"}));
    EXPECT_EQ(groups.group(0).members, (QList<GroupMember>{{1, {1}}, {2010, {1, 3}}}));
    EXPECT_TRUE(groups.group(1).members.isEmpty());
    EXPECT_TRUE(groups.group(1).schedule.isEmpty());
}

// The schedule as the file holds it goes back as it stands, whatever else of the
// group was edited; only a change to the schedule formats it anew.
using ScheduleKept = PollGroupFileTest;

// The alias gives these tests a suite name of their own on the same fixture.
TEST_F(ScheduleKept, AnUnchangedScheduleIsWrittenBackByteForByte)
{
    // In each case the text differs from what formatting the parsed entries would give, so a save
    // that rebuilt the line would be noticed.
    const char *const kept[] = {
        "(09:01:00/00:00:00)(00:01:00/02:00:00)",                    // not in order
        "(08:00:00/00:00:00)(24:00:00/00:00:00)(09:00:00/00:00:00)", // a malformed middle entry
        "x(08:00:00/00:00:00) ; (09:00:00/00:00:00)",                // text between entries
        "(25:00:00/00:00:00)",                                       // nothing the list can show
    };
    for (const char *time : kept) {
        writeIni(computers() << "[groups]"
                             << "order=1"
                             << "[gr1]"
                             << "name=Суточные"
                             << "param=id"
                             << "qor=1:1" << QStringLiteral("time=%1").arg(QLatin1String(time)));
        PollGroups groups = loaded();
        ASSERT_EQ(groups.count(), 1) << time;
        // Name, letters and members all change, and the schedule is left alone. The kept text must
        // depend on changes to the schedule only, not on the group being edited.
        ASSERT_TRUE(groups.renameGroup(0, QStringLiteral("Утренние")));
        groups.setLetters(0, QStringLiteral("d"));
        ASSERT_TRUE(groups.addComputer(0, 2010));
        ASSERT_TRUE(savePollGroups(ini(), groups));

        // Read as raw bytes, so that no ini reader can tidy the value. The line breaks on both
        // sides make sure that the whole line matches and not just a part of it.
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("\r\ntime=" + QByteArray(time) + "\r\n")) << time;
        EXPECT_EQ(dispatcher::ReadPollGroups(dispatcherIni()).first().name, "Утренние");
    }
}

TEST_F(ScheduleKept, AChangeToTheScheduleWritesTheListAnew)
{
    writeIni(computers() << "[groups]"
                         << "order=1,2"
                         << "[gr1]"
                         << "name=Суточные"
                         << "param=id"
                         << "qor=1:1"
                         << "time=(09:01:00/00:00:00)(24:00:00/00:00:00)(00:01:00/02:00:00)"
                         << "[gr2]"
                         << "name=Часовые"
                         << "param=r"
                         << "qor=1:1"
                         << "time=(10:00:00/01:00:00)(09:00:00/00:00:00)");
    PollGroups groups = loaded();
    // Hour 24 is malformed and ends the reading, so the third entry, 00:01:00, is not in the list
    // although the file still holds it.
    EXPECT_EQ(groups.group(0).schedule, entries({{at(9, 1), 0}}));
    ASSERT_TRUE(groups.putScheduleEntry(0, {at(6, 0), 0}));
    // Group 2 already has an entry starting at 09:00. The refused call must not mark the schedule
    // as changed, or its unsorted text would be rewritten.
    EXPECT_FALSE(groups.putScheduleEntry(1, {at(9, 0), at(1, 0)})); // refused: nothing changed
    ASSERT_TRUE(savePollGroups(ini(), groups));
    // The new entry is sorted in before 09:01. The malformed entry and the one behind it are gone,
    // because the line now comes from the list.
    EXPECT_EQ(timeLine("gr1"), "time=(06:00:00/00:00:00)(09:01:00/00:00:00)");
    EXPECT_EQ(timeLine("gr2"), "time=(10:00:00/01:00:00)(09:00:00/00:00:00)");

    groups = loaded();
    // Indexes follow the sorted list and not the text: 09:00 is 0 and 10:00 is 1, so this removes
    // the entry that the file has first.
    groups.removeScheduleEntry(1, 1);
    ASSERT_TRUE(savePollGroups(ini(), groups));
    EXPECT_EQ(timeLine("gr2"), "time=(09:00:00/00:00:00)");
    groups.removeScheduleEntry(1, 0);
    ASSERT_TRUE(savePollGroups(ini(), groups));
    // Removing the last entry leaves an empty value; the old text must not come back because the
    // list is empty.
    EXPECT_EQ(timeLine("gr2"), "time=");
}

TEST(GroupMemberList, ReadingStopsAtTheFirstItemThatIsNoMember)
{
    // Commas, semicolons and blanks separate items, and leading or repeated ones are skipped.
    // Number 0, a missing run or a fourth run digit ends the list, and what was read before it is
    // kept: 12:1,0:1,15:1 gives only 12.
    const struct {
        const char *qor;
        QList<GroupMember> members;
    } cases[] = {
        {"12:13;15:2 7:4", {{12, {1, 3}}, {15, {2}}}},
        {",,12:1,, 15:321", {{12, {1}}, {15, {3, 2, 1}}}},
        {"12:1,12:1111,15:1", {{12, {1}}}},
        {"12:1,0:1,15:1", {{12, {1}}}},
        {"12:,15:1", {}},
        {"x:1", {}},
        {"12:11", {{12, {1, 1}}}}, // loading adds the run once
    };
    for (const auto &c : cases)
        EXPECT_EQ(readGroupMembers(QString::fromLatin1(c.qor)), c.members) << c.qor;

    // Only the first 8191 characters are read: an item cut there ends the list.
    QString longList;
    // With a limit of 8191 the loop stops at 8188 characters, exactly 2047 items of four. The item
    // added then has only "123" inside the limit, and a number without runs is no member, so the
    // last one read is still computer 1.
    while (longList.size() < kMemberListChars - 3)
        longList += QStringLiteral("1:1,");
    longList = longList.left(kMemberListChars - 3) + QStringLiteral("123:1");
    EXPECT_EQ(readGroupMembers(longList).last().number, 1);
}

TEST(GroupScheduleList, EntriesAreReadUntilTheFirstMalformedOne)
{
    // Well-formed entries come back sorted by start, and other text between them is skipped. An
    // hour of 24, a minute of 60, a single-digit second or a wrong separator makes an entry
    // malformed; the entries before it are kept and those after it are not looked at.
    const struct {
        const char *time;
        QList<ScheduleEntry> entries;
    } cases[] = {
        {"(09:01:00/00:00:00)", entries({{at(9, 1), 0}})},
        {"(12:00:00/01:00:00)(08:00:00/00:30:00)", entries({{at(8, 0), at(0, 30)}, {at(12, 0), at(1, 0)}})},
        {"x(08:00:00/00:00:00) ; (09:00:00/00:00:00)", entries({{at(8, 0), 0}, {at(9, 0), 0}})},
        {"(08:00:00/00:00:00)(24:00:00/00:00:00)(09:00:00/00:00:00)", entries({{at(8, 0), 0}})},
        {"(12:60:00/00:00:00)", {}},
        {"(08:00:00/00:00:0)", {}},
        {"(08:00:00-00:00:00)", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseSchedule(QString::fromLatin1(c.time)), c.entries) << c.time;

    QString seventeen;
    for (int n = 0; n < 17; ++n)
        seventeen += formatSchedule(entries({{at(n, 0), 0}}));
    // Seventeen valid entries with different starts: reading stops at the limit, and the surplus
    // does not spoil the rest.
    EXPECT_EQ(parseSchedule(seventeen).size(), kMaxScheduleEntries);
    // The form shown in the list has blanks around the slash and no brackets, unlike the form in
    // the file.
    EXPECT_EQ(scheduleLine({at(9, 1), at(0, 0, 5)}), "09:01:00 / 00:00:05");
}

TEST(GroupScheduleList, TheEntryFieldsTakeHoursToTwentyThreeAndMinutesAndSecondsToFiftyNine)
{
    // The first three fields are the start and the last three the period, each as hours, minutes,
    // seconds. An empty field counts as 0, so "", "5", "" is a period of 300 seconds. One field
    // out of range refuses the whole entry.
    const struct {
        std::array<QString, 6> fields;
        std::optional<ScheduleEntry> entry;
    } cases[] = {
        {{"00", "00", "00", "00", "00", "00"}, ScheduleEntry{0, 0}},
        {{"23", "59", "59", "", "5", ""}, ScheduleEntry{at(23, 59, 59), at(0, 5)}},
        {{"24", "00", "00", "00", "00", "00"}, std::nullopt},
        {{"12", "60", "00", "00", "00", "00"}, std::nullopt},
        {{"12", "00", "00", "00", "00", "60"}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scheduleEntryOfFields(c.fields), c.entry) << c.fields[0].toStdString();
    // The way back pads to two digits, so 9:01:02 fills its fields as 09, 01 and 02.
    EXPECT_EQ(fieldsOfScheduleEntry({at(9, 1, 2), at(23, 0)}),
              (std::array<QString, 6>{"09", "01", "02", "23", "00", "00"}));
}

TEST(RequestLetters, TheDialogCollectsTickedLettersInItsOwnOrder)
{
    // The letters pass through a set of ticks, which does not remember the order they came in; the
    // result follows the dialog's order, so "di" returns as "id".
    EXPECT_EQ(paramLettersFromChecks(checksFromParamLetters("di")), "id");
    EXPECT_EQ(paramLettersFromChecks(checksFromParamLetters("QLi0Hh")), "ih0LHQ");
    EXPECT_EQ(paramLettersFromChecks(LetterChecks{}), "");
    EXPECT_EQ(letterListName(u'r'), "Часовые");
    // The third letter of the expected name is a Latin c, U+0063; the Cyrillic letter that looks
    // the same would not compare equal.
    EXPECT_EQ(letterListName(u'H'), QString::fromUtf16(u"Ча\u0063овые Hemlar"));
    // A letter without a name of its own is shown as itself.
    EXPECT_EQ(letterListName(u'K'), "K");
}

class PollGroupModelTest : public ::testing::Test {
  protected:
    // Computer 12 has three runs, 15 one and 7 two. They are deliberately out of number order, so
    // a member list sorted by number would show up in the tests.
    PollGroupModelTest() : groups_({computer(12, 3), computer(15, 1), computer(7, 2)}) {}

    static GroupComputer computer(int number, int runs)
    {
        GroupComputer c;
        c.number = number;
        c.name = QStringLiteral("ГРС %1").arg(number);
        c.type = QStringLiteral("mirelda");
        c.runCount = runs;
        return c;
    }

    PollGroups groups_;
};

TEST_F(PollGroupModelTest, AGroupKeepsItsNameWhenTheNewOneIsBlank)
{
    const int group = groups_.addNewGroup();
    EXPECT_EQ(groups_.group(group).name, "Новая группа");
    EXPECT_EQ(groups_.group(group).letters, "i");
    // A refused name leaves the old one in place. White space alone counts as blank, a line break
    // inside a name is taken out, since a name is one line in the file, and a name that is too
    // long is cut instead of refused.
    EXPECT_FALSE(groups_.renameGroup(group, ""));
    EXPECT_FALSE(groups_.renameGroup(group, "  \t "));
    EXPECT_EQ(groups_.group(group).name, "Новая группа");
    EXPECT_TRUE(groups_.renameGroup(group, "Сут\nочные"));
    EXPECT_EQ(groups_.group(group).name, "Суточные");
    EXPECT_TRUE(groups_.renameGroup(group, QString(80, u'x')));
    EXPECT_EQ(groups_.group(group).name.size(), kGroupNameChars);
}

TEST_F(PollGroupModelTest, RunsAreAddedOnceAndOnlyWhenTheyExist)
{
    const int group = groups_.addNewGroup();
    // Adding returns the path of what was added. Adding the whole computer afterwards appends only
    // the runs still missing, so 3 becomes 3, 1, 2, and the path has -1 for the run because it
    // means the computer itself.
    EXPECT_EQ(groups_.addRun(group, 12, 3), (GroupPath{group, 0, 0}));
    EXPECT_EQ(groups_.addComputer(group, 12), (GroupPath{group, 0, -1}));
    EXPECT_EQ(groups_.group(group).members, (QList<GroupMember>{{12, {3, 1, 2}}}));
    // A run already present is not added again; the path leads to where it stands, at index 1 in
    // 3, 1, 2.
    EXPECT_EQ(groups_.addRun(group, 12, 1), (GroupPath{group, 0, 1})); // already there
    // Computer 15 has only run 1 and there is no 99. Neither refusal may leave an empty member
    // behind, which the last comparison would show.
    EXPECT_FALSE(groups_.addRun(group, 15, 2));
    EXPECT_FALSE(groups_.addRun(group, 99, 1));
    EXPECT_FALSE(groups_.addComputer(group, 99));
    EXPECT_EQ(groups_.addRun(group, 7, 2), (GroupPath{group, 1, 0}));
    EXPECT_EQ(groups_.group(group).members, (QList<GroupMember>{{12, {3, 1, 2}}, {7, {2}}}));
}

TEST_F(PollGroupModelTest, TheMemberListStopsGrowingWhereItWouldNoLongerBeReadBack)
{
    QList<GroupComputer> many;
    // An item such as 1001:123 takes eight characters and a comma, so 1200 of them come to 10799,
    // well past the limit.
    for (int number = 1; number <= 1200; ++number)
        many.append(computer(1000 + number, 3));
    PollGroups groups(many);
    const int group = groups.addNewGroup();
    int added = 0;
    // The loop ends at the first refusal. With 8191 characters allowed, 910 computers fit: 910 * 9
    // - 1 = 8189.
    while (added < many.size() && groups.addComputer(group, many[added].number))
        ++added;
    const QString written = dispatcher::FormatGroupMembers(groups.group(group).members);
    EXPECT_LE(written.size(), kMemberListChars);
    // Less than one more item of nine characters is left free, so the limit is not applied too
    // early either.
    EXPECT_GT(written.size(), kMemberListChars - 9);
    EXPECT_EQ(readGroupMembers(written), groups.group(group).members);
}

TEST_F(PollGroupModelTest, RemovingAndMovingWorkAtEveryLevel)
{
    const int first = groups_.addNewGroup();
    const int second = groups_.addNewGroup();
    groups_.addComputer(first, 12);
    groups_.addComputer(first, 7);
    // A -1 in the path selects the level: both -1 means the group, a run of -1 the computer. The
    // first group cannot go up, and the last run of the last member cannot go down.
    EXPECT_FALSE(groups_.canMove({first, -1, -1}, -1));
    EXPECT_TRUE(groups_.canMove({first, -1, -1}, +1));
    EXPECT_FALSE(groups_.canMove({first, 1, 1}, +1));
    // A move returns the new path, so the selection can follow the item. Run 3 of computer 12 goes
    // up to give 1, 3, 2, and then 12 as a whole changes places with 7.
    EXPECT_EQ(groups_.move({first, 0, 2}, -1), (GroupPath{first, 0, 1}));
    EXPECT_EQ(groups_.move({first, 0, -1}, +1), (GroupPath{first, 1, -1}));
    EXPECT_EQ(groups_.group(first).members, (QList<GroupMember>{{7, {1, 2}}, {12, {1, 3, 2}}}));

    // The same path is used twice on purpose: after run 1 of computer 7 is gone, run 2 stands at
    // index 0. When that goes too, the member disappears and 12 takes its index.
    groups_.remove({first, 0, 0});
    groups_.remove({first, 0, 0}); // 7's last run takes 7 with it
    EXPECT_EQ(groups_.group(first).members, (QList<GroupMember>{{12, {1, 3, 2}}}));
    groups_.remove({first, 0, -1});
    EXPECT_TRUE(groups_.group(first).members.isEmpty());
    // The two groups change places, so the index in second now leads to the group that was created
    // first, and that is the one removed next.
    EXPECT_EQ(groups_.move({second, -1, -1}, -1), (GroupPath{first, -1, -1}));
    groups_.remove({second, -1, -1});
    EXPECT_EQ(groups_.count(), 1);

    groups_.setLetters(0, "icd");
    EXPECT_FALSE(groups_.canMoveLetter(0, 0, -1));
    // Moves the d in "icd" from index 2 to 1; as with the other moves, the new index is returned.
    EXPECT_EQ(groups_.moveLetter(0, 2, -1), 1);
    EXPECT_EQ(groups_.group(0).letters, "idc");
}

TEST_F(PollGroupModelTest, AScheduleTakesSixteenEntriesWithDifferentStarts)
{
    const int group = groups_.addNewGroup();
    EXPECT_EQ(groups_.putScheduleEntry(group, {at(12, 0), 0}), 0);
    // The returned index is the place in the sorted list: 08:00 goes in before 12:00 and gets 0.
    EXPECT_EQ(groups_.putScheduleEntry(group, {at(8, 0), at(1, 0)}), 0);
    EXPECT_FALSE(groups_.putScheduleEntry(group, {at(8, 0), at(2, 0)}));    // same start
    EXPECT_EQ(groups_.putScheduleEntry(group, {at(8, 0), at(2, 0)}, 0), 0); // the entry itself may keep it
    // The last argument names the entry being replaced. Here 08:00 becomes 13:00 and moves behind
    // 12:00, so it ends up at index 1.
    EXPECT_EQ(groups_.putScheduleEntry(group, {at(13, 0), 0}, 0), 1);       // and move
    EXPECT_EQ(groups_.group(group).schedule, entries({{at(12, 0), 0}, {at(13, 0), 0}}));
    EXPECT_EQ(groups_.putScheduleEntry(group, {0, 0}), 0);
    // Midnight, 12:00 and 13:00 are there already; thirteen more, from 14:03 to 14:15, fill the
    // list to sixteen.
    for (int n = 3; n < kMaxScheduleEntries; ++n)
        ASSERT_TRUE(groups_.putScheduleEntry(group, {at(14, n), 0}));
    EXPECT_FALSE(groups_.canAddScheduleEntry(group));
    EXPECT_FALSE(groups_.putScheduleEntry(group, {at(20, 0), 0}));
    // A full list refuses a new entry but still lets one be replaced. Midnight at index 0 turns
    // into 20:00, which sorts to the end at index 15.
    EXPECT_EQ(groups_.putScheduleEntry(group, {at(20, 0), 0}, 0), kMaxScheduleEntries - 1);

    // Removing returns the index to select next: the entry that moved up into the gap or, when the
    // last one goes, the new last one, here 14.
    EXPECT_EQ(groups_.removeScheduleEntry(group, kMaxScheduleEntries - 1), kMaxScheduleEntries - 2);
    EXPECT_EQ(groups_.removeScheduleEntry(group, 0), 0);
}

TEST_F(PollGroupModelTest, TheTwoHundredFiftySixthGroupIsRefused)
{
    // New groups go to the end, so the returned index counts up from 0. Once the limit is reached
    // the answer is -1, which callers have to check before using it as an index.
    for (int n = 0; n < kMaxPollGroups; ++n)
        ASSERT_EQ(groups_.addNewGroup(), n);
    EXPECT_TRUE(groups_.isFull());
    EXPECT_EQ(groups_.addNewGroup(), -1);
}

} // namespace
} // namespace qm::confeditor

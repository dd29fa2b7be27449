/*
 * Checks the list of flow computers built from the [qorN] sections of an ini file: its order, the
 * text of its entries and the deletion of one computer. Filling the list also writes to the file:
 * it blanks empty section headers and updates lastGr in [groups]. The tests therefore write a
 * small file, fill the list and look at the returned entries, the file or both.
 */
#include "confeditor/flowcomputerlist.h"
#include "confeditor/tests/fixture.h"

#include <QFileInfo>

namespace qm::confeditor {
namespace {

class FlowComputerListTest : public test::ConfigTest {
  protected:
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Fills the list anew on each call, file changes included, so a call can also be the repair
    // under test.
    QList<int> numbers(SortMode mode) const
    {
        QList<int> listed;
        for (const FlowComputerEntry &entry : readFlowComputers(ini(), mode))
            listed.append(entry.number);
        return listed;
    }
};

TEST_F(FlowComputerListTest, EmptyHeadersAreRepairedAndValuesKeepTheirBrackets)
{
    writeIni({"[groups]", "lastGr=0", "[qor1]", "name=Один", "[]", "[qor2]", "name=Два", "  []  ", "[]", "[qor3]",
              QString::fromUtf8("nazvorg=Участок [] Север"), "name=Три[]"});
    EXPECT_EQ(ini().computerNumbers(), QList<int>{1}); // hidden until the list is filled
    // Taken before the list is filled, as filling it rewrites the headers. Each bracket becomes
    // one space, so "[]" leaves two spaces, "  []  " leaves six, and the size must not change.
    const qint64 size = QFileInfo(iniPath()).size();

    EXPECT_EQ(numbers(SortMode::None), (QList<int>{1, 2, 3}));
    EXPECT_EQ(iniLines(),
              (QStringList{"[groups]", "lastGr=0", "[qor1]", QString::fromUtf8("name=Один"), "  ", "[qor2]",
                           QString::fromUtf8("name=Два"), "      ", "  ", "[qor3]",
                           QString::fromUtf8("nazvorg=Участок [] Север"), QString::fromUtf8("name=Три[]")}));
    EXPECT_EQ(ini().qor(3).read(ombrel::qor::name), QString::fromUtf8("Три[]"));
    EXPECT_EQ(QFileInfo(iniPath()).size(), size);
}

TEST_F(FlowComputerListTest, SortsByFileOrderNumberOrFirstLetter)
{
    // Alpha (12) and Ab (3001) share a first letter: comparing whole names would put Ab first, so
    // their order shows that later letters do not count. Computer 44 has no name and sorts as
    // "$ERR$".
    writeIni({"[qor2005]", QString::fromUtf8("name=Бета"), "[qor12]", "name=Alpha", "[qor1003]",
              QString::fromUtf8("name=1-й"), "[qor7]", QString::fromUtf8("name=Бор"), "[qor44]", "[qor3001]",
              "name=Ab"});
    EXPECT_EQ(numbers(SortMode::None), (QList<int>{2005, 12, 1003, 7, 44, 3001}));
    EXPECT_EQ(numbers(SortMode::ByNumber), (QList<int>{7, 12, 44, 1003, 2005, 3001}));
    // Cyrillic before "$ERR$" before digits before Latin; equal first letters keep file order.
    EXPECT_EQ(numbers(SortMode::ByName), (QList<int>{2005, 7, 44, 1003, 12, 3001}));
}

TEST_F(FlowComputerListTest, EntriesShowTheNumberWithFourDigitsAndTheName)
{
    const QString longName(70, QLatin1Char('x'));
    writeIni({"[qor12]", "name=Alpha", "[qor12345678]", "name=" + longName, "[qor44]", "type=tarvenix", "[qorx]",
              "name=No number"});
    const QList<FlowComputerEntry> entries = readFlowComputers(ini(), SortMode::None);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].text(), "0012 :\tAlpha");
    EXPECT_EQ(entries[1].text(), "12345678 :\t" + longName.left(63));
    EXPECT_EQ(entries[2].text(), "0044 :\t$ERR$");
    EXPECT_EQ(entries[3].text(), "0000 :\t$ERR$"); // its name is looked up in [qor0]
}

TEST_F(FlowComputerListTest, LastNodeIsTheHighestAmongPolledComputers)
{
    // The thousands of a number give the node and the rest must be at most 254: 3007 counts as
    // node 3, 7254 as node 7, 7255 not at all.
    const struct {
        QStringList sections;
        int expected;
    } cases[] = {
        {{"qor1005", "qor3007", "qor12345678", "qor254"}, 3},
        {{"qor12345678"}, 0}, // a calling-in controller has no node
        {{"qor7254"}, 7},
        {{"qor7255"}, 0},
        {{}, 0},
    };
    for (const auto &c : cases) {
        // 255 is none of the expected values, so a lastGr left unwritten fails the case.
        QStringList lines = {"[groups]", "lastGr=255"};
        for (const QString &section : c.sections)
            lines << QLatin1Char('[') + section + QLatin1Char(']') << "name=x";
        writeIni(lines);
        readFlowComputers(ini(), SortMode::ByName);
        EXPECT_EQ(ini().groups().readText(ombrel::groups::lastGr), QString::number(c.expected))
            << c.sections.join(',').toStdString();
    }
}

TEST_F(FlowComputerListTest, DeletingRemovesOnlyTheComputersSection)
{
    // The entry 2:1 in [gr1] stays although [qor2] goes; only the three lines of that section are
    // taken out.
    writeIni({"[groups]", "order=1", "[qor1]", "name=A", "[qor2]", "name=B", "run1=Main", "[gr1]", "qor=1:1,2:1"});
    ASSERT_TRUE(deleteFlowComputer(ini(), 2));
    EXPECT_EQ(iniLines(), (QStringList{"[groups]", "order=1", "[qor1]", "name=A", "[gr1]", "qor=1:1,2:1"}));
}

} // namespace
} // namespace qm::confeditor

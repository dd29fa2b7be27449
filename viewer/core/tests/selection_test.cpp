// The selection and the marking over ident rows that the adapter stored, with a
// sample ombrel.ini and a stand-in for the identification.
#include "common/config/ombrelkeys.h"
#include "viewer/core/pipeidentifier.h"
#include "viewer/core/pipelist.h"
#include "viewer/core/pipeselection.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/core/tests/identsupport.h"

namespace qm::viewer::test {
namespace {

// Sets what the identification would read of the pipe: its data version.
class FakeIdentifier : public PipeIdentifier {
  public:
    bool identify(ViewerState &state) override
    {
        // Logs the pipe that is current at the moment of the call, so a test can tell that
        // CurPipeId was already set when the identification ran.
        seenPipes.push_back(state.pipe.CurPipeId);
        state.context.DataVersion = dataVersion;
        return true;
    }
    void identifyFromRow(ViewerState &state, const tables::Table &, const ombrel::Ombrel &) override
    {
        // Forwards to identify(), so that either entry point leaves its trace in seenPipes and
        // sets the same version.
        identify(state);
    }
    int dataVersion = 25;
    std::vector<int> seenPipes;
};

class SelectionTest : public IdentRowsTest {
  protected:
    // The ident rows are stored before the list is read. The entry with key 77 is added by hand
    // afterwards and stands for a listed pipe whose selection ends in NotFound.
    void SetUp() override
    {
        IdentRowsTest::SetUp();
        storeAllIdents();
        std::vector<PipeEntry> entries = readPipeList(varpel(), QStringLiteral("Line"));
        entries.push_back({QStringLiteral("(7)Line(7) : unknown"), 77});
        state.pipe.nodes = pipeListNodes(entries);
    }
    // The selection works on the fixture's own state and identifier, so a test sees its results in
    // state and may change identifier.dataVersion between two selections. A test that needs other
    // ini keys writes ombrel.ini before calling this.
    PipeSelection selection()
    {
        return PipeSelection(state, varpel(), ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Viewer),
                             &identifier);
    }
    // Finds the first node whose first member has this key, or gives -1. It takes front() without
    // a check, so the search must not reach an object without members; the index of such an object
    // comes from addObject().
    int nodeOf(int key) const
    {
        for (int i = 0; i < state.pipe.nodes.size(); ++i) {
            if (state.pipe.nodes.at(i).record.members.front().key == key)
                return i;
        }
        return -1;
    }
    // An object of these members at the end of the left tree.
    int addObject(const QString &caption, std::vector<NodeMember> members)
    {
        TreeNode node;
        node.caption = caption;
        node.record.members = std::move(members);
        // The table is rebuilt from a copy of its nodes with the new one last, so node indexes
        // taken earlier stay valid.
        std::vector<TreeNode> nodes = state.pipe.nodes.nodes();
        nodes.push_back(node);
        state.pipe.nodes = NodeTable(nodes);
        return state.pipe.nodes.size() - 1;
    }

    ViewerState state;
    FakeIdentifier identifier;
};

using ViewerSelection = SelectionTest;
using ViewerMarking = SelectionTest;

TEST_F(ViewerSelection, OrdinaryAndNetworkPipesFindTheirIdentRows)
{
    PipeSelection select = selection();
    const struct {
        int key;
        PipeSelection::Outcome outcome;
        const char *pipeIdText;
        const char *lineText;
        QTime contractHour;
    } cases[] = {
        {101, PipeSelection::Outcome::Selected, "101", "", QTime(8, 0)},
        // The network intake's row has the contract hour 00:00.
        {4567892, PipeSelection::Outcome::Selected, "456789", "2", QTime(0, 0)},
        {1001, PipeSelection::Outcome::Selected, "1001", "", QTime(10, 0)},
        {77, PipeSelection::Outcome::NotFound, "77", "", QTime(9, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // An hour that none of the cases expects, so a value left over from before would show. The
        // unknown pipe 77 must therefore end at 09:00 by being set to it, not by keeping what was
        // there.
        state.context.ContractHour = QTime(23, 0);
        EXPECT_EQ(select.MyList1Change(nodeOf(c.key)), c.outcome);
        EXPECT_EQ(state.pipe.CurPipeId, c.key);
        EXPECT_EQ(state.context.CurPipeIdText, QLatin1String(c.pipeIdText));
        EXPECT_EQ(state.pipe.CurLineText, QLatin1String(c.lineText));
        EXPECT_EQ(state.context.ContractHour, c.contractHour);
        EXPECT_FALSE(state.pipe.ObjectSelected);
        // This holds for 77 too: the identification runs even when no ident row is found.
        EXPECT_EQ(identifier.seenPipes.back(), c.key) << "the identification reads the selected pipe";
    }
}

// The switch goes from a pipe with the contract hour 10:00 to one with 08:00. If DayStartTime were
// not moved along with the pipe, the filter would still begin at 10:00 and leave out the first two
// hours of the day.
TEST_F(ViewerSelection, TheFirstFilterAfterASwitchStartsAtTheNewPipesContractHour)
{
    PipeSelection select = selection();
    ASSERT_EQ(select.MyList1Change(nodeOf(1001)), PipeSelection::Outcome::Selected);
    ASSERT_EQ(state.view.DayStartTime, QTime(10, 0));
    ASSERT_EQ(select.MyList1Change(nodeOf(101)), PipeSelection::Outcome::Selected);
    const QDate day(2025, 6, 14);
    const SqlFilter filter = FilterPipeDays(state.pipe.CurPipeId, day, day,
                                            {state.view.DayStartTime, state.view.DayEndTime, state.context.ContractHour});
    ASSERT_TRUE(filter.bounds());
    EXPECT_EQ(filter.bounds()->from, QDateTime(day, QTime(8, 0)));
}

TEST_F(ViewerSelection, ObjectsSelectTheirFirstMemberAndAnEmptyOneNothing)
{
    PipeSelection select = selection();
    // Pipe 101 comes first and so becomes the current pipe; 91, with the factor -1.0, does not
    // take part in the selection. The name expected below lacks the "-1" that ends the caption.
    const int station = addObject(QStringLiteral("Станция Северная-1"), {{101, 1.0}, {91, -1.0}});
    EXPECT_EQ(select.MyList1Change(station), PipeSelection::Outcome::Selected);
    EXPECT_EQ(state.pipe.CurPipeId, 101);
    EXPECT_TRUE(state.pipe.ObjectSelected);
    EXPECT_EQ(state.context.CurPipeName, QStringLiteral("Станция Северная"));
    EXPECT_EQ(state.context.PollPeriod, std::chrono::minutes(60));

    // Selected right after the station on purpose: the id, its text, the object flag and the data
    // version all hold values by now, so the checks show that they are cleared and not merely
    // never set.
    const int empty = addObject(QStringLiteral("Пустой"), {});
    EXPECT_EQ(select.MyList1Change(empty), PipeSelection::Outcome::NoMembers);
    EXPECT_EQ(state.pipe.CurPipeId, 0);
    EXPECT_TRUE(state.context.CurPipeIdText.isEmpty());
    EXPECT_FALSE(state.pipe.ObjectSelected);
    EXPECT_EQ(state.context.DataVersion, 0) << "nothing of the earlier pipe stays";
}

TEST_F(ViewerSelection, QorKeysSetThePipeContext)
{
    // Each call writes the ini file anew with a single [qor5] section and reads it into a fresh
    // PipeContext, so no case sees the keys of another. The run number decides which numbered keys
    // count: isQ2 sets its flag for run 2 and is passed over for run 1.
    const auto optionsOf = [this](const QByteArray &lines, int run) {
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor5]\n" + lines);
        PipeContext context;
        readQorOptions(ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Viewer).qor(5), run,
                       context);
        return context;
    };
    const PipeContext defaults = optionsOf("", 1);
    EXPECT_FALSE(defaults.IsBrastow);
    EXPECT_FALSE(defaults.Gost8563Mode);
    EXPECT_EQ(defaults.CompositionUnitText, QStringLiteral("МД%"));
    EXPECT_EQ(defaults.CalorificUnitText, QStringLiteral("МДж/м3"));
    EXPECT_TRUE(defaults.DeviceCrcText.isEmpty());

    // The bit cases count from bit 0: 10 is binary 1010, so bits 1 and 3 are set and bit 2 is not;
    // 16 is bit 4 alone, and 15 is every bit below it. IniType takes effect only together with
    // IPServ.
    const struct {
        const char *lines;
        int run;
        std::function<bool(const PipeContext &)> holds;
        const char *what;
    } cases[] = {
        {"type=brastow", 1, [](const PipeContext &c) { return c.IsBrastow && !c.IsDelvane; }, "brastow"},
        {"type=delvane", 1, [](const PipeContext &c) { return c.IsDelvane && !c.IsBrastow; }, "delvane"},
        {"type=Delvane", 1, [](const PipeContext &c) { return c.IsDelvane; }, "a type's text without case"},
        {"flow=1", 1, [](const PipeContext &c) { return c.Gost8563Mode; }, "flow 1"},
        {"flow=2", 1, [](const PipeContext &c) { return !c.Gost8563Mode; }, "flow 2"},
        {"TYP_CHROM=3", 1, [](const PipeContext &c) { return c.ChromType == 3; }, "chromatograph model"},
        {"CNC_CHROM=1\nTPL_CHROM=1", 1,
         [](const PipeContext &c) {
             return c.CompositionUnitText == QStringLiteral("% об.") && c.CalorificUnitText == QStringLiteral("ккал/м3");
         },
         "unit texts"},
        {"CRC32=1A2B3C4D", 1, [](const PipeContext &c) { return c.DeviceCrcText == QLatin1String("1A2B3C4D"); }, "CRC"},
        {"cmd8b96=10", 1, [](const PipeContext &c) { return c.Cmd8b96Bit1 && !c.Cmd8b96Bit2 && c.Cmd8b96Bit3; },
         "cmd8b96 bits 1 and 3"},
        {"b65=16", 1, [](const PipeContext &c) { return c.B65Flag; }, "b65 bit 4"},
        {"b65=15", 1, [](const PipeContext &c) { return !c.B65Flag; }, "b65 without bit 4"},
        {"isQ2=1", 2, [](const PipeContext &c) { return c.IsQByRun[2] && !c.IsQByRun[1]; }, "isQ of run 2"},
        {"isQ2=1", 1, [](const PipeContext &c) { return !c.IsQByRun[2] && !c.IsQByRun[1]; }, "isQ of another run"},
        {"IniType=1", 1, [](const PipeContext &c) { return !c.IniTypeOption && !c.IpServ; }, "IniType alone"},
        {"IniType=1\nIPServ=1", 1, [](const PipeContext &c) { return c.IniTypeOption && c.IpServ; },
         "IniType with IPServ"},
        {"ostrev=1\nktr3coeff=2\ncompress=258\nOpStFXP=3", 1,
         [](const PipeContext &c) {
             // compress=258 is 0x102 and leaves 2, its low byte. ktr3coeff=2 shows that a value
             // other than 1 also switches its option on.
             return c.DirectReverseMode && c.Ktr3Option && c.CompressOption == 2 && c.OpStFxp == 3;
         },
         "bytes and flags"},
        {"AlgStr=ISO 5167", 1, [](const PipeContext &c) { return c.CalcStandardText == QLatin1String("ISO 5167"); },
         "standard"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.holds(optionsOf(c.lines, c.run)));
    }
}

TEST_F(ViewerSelection, B65IsKeptOnlyForDataVersion37)
{
    writeOmbrel("[qor10]\ntype=cosvari\nb65=16\n");
    PipeSelection select = selection();
    // The ini gives b65=16, which sets the flag, and the version decides whether it stays. 37
    // comes first, so the flag is true when the second selection with 38 has to clear it.
    for (const int version : {37, 38}) {
        SCOPED_TRACE(version);
        identifier.dataVersion = version;
        ASSERT_EQ(select.MyList1Change(nodeOf(101)), PipeSelection::Outcome::Selected);
        EXPECT_EQ(state.context.B65Flag, version == 37);
    }
}

// A mark belongs to a pipe and a day together. The second double click on Monday removes the mark,
// while one for Tuesday adds another beside Monday's, which makes two. The network pipe then takes
// index 2.
TEST_F(ViewerMarking, MarkUnmarkAndMarkAgainOnAnotherDay)
{
    PipeSelection select = selection();
    const QDate monday(2025, 6, 16);
    const int pipe = nodeOf(91);
    EXPECT_EQ(select.MyList1DblClick(pipe, monday), MarkedPipes::Change::Marked);
    EXPECT_EQ(state.pipe.marks.at(0).dataVersion, 25) << "TypDan 255";
    EXPECT_EQ(select.MyList1DblClick(pipe, monday), MarkedPipes::Change::Unmarked);
    EXPECT_EQ(state.pipe.marks.MarkedPipeCount(), 0);
    EXPECT_EQ(select.MyList1DblClick(pipe, monday), MarkedPipes::Change::Marked);
    EXPECT_EQ(select.MyList1DblClick(pipe, monday.addDays(1)), MarkedPipes::Change::Marked);
    EXPECT_EQ(state.pipe.marks.MarkedPipeCount(), 2);
    EXPECT_EQ(select.MyList1DblClick(nodeOf(4567892), monday), MarkedPipes::Change::Marked);
    EXPECT_TRUE(state.pipe.marks.at(2).network);
}

// Nodes 0 to 18 fill the table, and a twentieth mark is ignored without changing the count.
// Removing node 3 moves nodes 4 to 18 down by one, so index 3 holds node 4, index 17 holds node
// 18, and index 18 is emptied, which shows as an invalid date. Node 19 then fits.
TEST(ViewerMarkingTable, NineteenAtMostAndUnmarkingMovesTheRestDown)
{
    MarkedPipes marks;
    const QDate day(2025, 6, 16);
    for (int node = 0; node < 19; ++node)
        ASSERT_EQ(marks.toggle({std::int16_t(node), day, 25, false}), MarkedPipes::Change::Marked);
    EXPECT_EQ(marks.toggle({19, day, 25, false}), MarkedPipes::Change::Ignored);
    EXPECT_EQ(marks.MarkedPipeCount(), 19);
    EXPECT_EQ(marks.toggle({3, day, 25, false}), MarkedPipes::Change::Unmarked);
    EXPECT_EQ(marks.at(3).nodeIndex, 4);
    EXPECT_EQ(marks.at(17).nodeIndex, 18);
    EXPECT_FALSE(marks.at(18).date.isValid());
    EXPECT_EQ(marks.toggle({19, day, 25, false}), MarkedPipes::Change::Marked);
}

// The version is the number without its last digit: 375 gives 37 and 453 gives 45. Only 37 is
// raised to 38, and only on board 21, which 1021 also counts as; board 20 leaves it at 37, and
// board 21 does not change 45.
TEST(ViewerMarkingTable, Version37OnBoard21CountsAs38)
{
    EXPECT_EQ(markedDataVersion(375, 21), 38);
    EXPECT_EQ(markedDataVersion(375, 1021), 38);
    EXPECT_EQ(markedDataVersion(375, 20), 37);
    EXPECT_EQ(markedDataVersion(453, 21), 45);
}

} // namespace
} // namespace qm::viewer::test

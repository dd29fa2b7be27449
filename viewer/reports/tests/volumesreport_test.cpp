// The volumes report over live tables that the adapter's decoders filled and a saved
// object tree: an object's total over its members followed by its pipes from TRasx,
// the key texts of local and calling-in pipes, a pipe without a day, an empty and
// an unnamed object, the unit each pipe's rows were stored in, a missing tree, and
// the selected pipe as it was.
#include "viewer/core/objectfiles.h"
#include "viewer/reports/tests/nodesupport.h"
#include "viewer/reports/volumesreport.h"

#include <QDir>

namespace qm::viewer::test {
namespace {

// The members are pipe keys, each entered with 1.0, and give the object its total. They bring no
// rows of their own: a pipe is listed only if a pipe node is added to the tree as well.
TreeNode objectNode(const QString &name, std::vector<int> keys)
{
    TreeNode node;
    node.caption = name;
    node.record.name = name;
    for (int key : keys)
        node.record.members.push_back({key, 1.0});
    return node;
}

// A pipe is a leaf whose one member is its own key. Level 1 puts it under the object before it,
// level 0 at the root of the tree.
TreeNode pipeNode(int key, int level = 1)
{
    TreeNode node;
    node.level = level;
    node.caption = QString::number(key);
    node.record.leaf = true;
    node.record.members = {{key, 1.0}};
    return node;
}

class ViewerVolumesReport : public NodePipesTest {
  protected:
    void SetUp() override
    {
        NodePipesTest::SetUp();
        views->state.folders.ObjectsDir = inHome(QStringLiteral("objects"));
        QDir().mkpath(views->state.folders.ObjectsDir);
        views->state.settings.FirmName = QStringLiteral("Облгаз");
        views->state.context.MassOrVolUnit = QStringLiteral("м3");
        views->state.context.MassOrVolUnitK = QStringLiteral("тыс.м3");
        // With this date the day column is that of 1 June and the month column that of June, which
        // is why the tests store their day rows at 1 June.
        calendar(QDate(2025, 6, 2));
    }

    void saveTree(std::vector<TreeNode> nodes)
    {
        QString problem;
        // A failed ASSERT leaves this helper only; the test goes on, already marked as failed.
        ASSERT_TRUE(saveObjectTree(views->state.folders.ObjectsDir, {}, NodeTable(std::move(nodes)), {}, &problem))
            << problem.toStdString();
    }

    VolumesReport run(bool inM3 = false)
    {
        views->state.settings.ShowInM3 = inM3;
        NodeReportServices reportServices = services();
        return N52Click(reportServices);
    }

    static QStringList rowTexts(const ViewResult &list)
    {
        QStringList rows;
        // The caption becomes section 0 and the cells follow it, so the day volume is section 4
        // and the month volume section 5.
        for (const ViewRow &row : list.rows)
            rows.append((QStringList{row.caption} + row.cells).join(u'|'));
        return rows;
    }
};

const QString kDash10(10, u'-');
const QString kSeparatorRow = QStringLiteral("--|----|") + QStringList(4, kDash10).join(u'|');
// The separator of an object's total, as the 80 characters of Stroka hold it.
const QString kSeparatorLine(80, u'-');

TEST_F(ViewerVolumesReport, AnObjectsTotalComesFirstAndItsPipesFollowFromTheCache)
{
    // The 10000 count as 10.0 thousands, and with the 1000 of 3 June the month makes 11.0,
    // although that day lies after the calendar's date. Pipe 71 adds 5.5 to both columns, so the
    // object shows 15.5 and 16.5.
    storeDay(kFirmware30, "SytkiCorr", at(6, 1, 9), 10000); // sutki, thousands
    storeDay(kFirmware30, "SytkiCorr", at(6, 3, 9), 1000);  // later in the month
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 5500);
    saveTree({objectNode(QStringLiteral("Север"), {21, 71}), pipeNode(21), pipeNode(71)});

    const VolumesReport report = run();

    ASSERT_TRUE(report.made());
    EXPECT_EQ(rowTexts(report.list),
              (QStringList{kSeparatorRow, QStringLiteral(" | |Итого по|Север           |    15.500|       16.500"),
                           QStringLiteral(" 0|  2|1|                |    10.000|       11.000"),
                           QStringLiteral(" 0|  7|1|                |     5.500|        5.500")}));
    // The cache has one row a pipe with plain numbers, and none for the object, whose total is
    // summed from them.
    EXPECT_EQ(workRows(report.cache->name, QStringLiteral("N_QorNit,RasxDay,RasxMonth")),
              (QStringList{QStringLiteral("21|10.0|11.0"), QStringLiteral("71|5.5|5.5")}));
    // The same report as text lines: tabs part the cells, and each cell must keep the width it has
    // in the list. A separator is one run of dashes here, not a row of cells.
    EXPECT_EQ(workRows(report.lines->name, QStringLiteral("Stroka")),
              (QStringList{kSeparatorLine, QStringLiteral("\t\tИтого по\tСевер           \t    15.500\t       16.500"),
                           kSeparatorLine, QStringLiteral(" 0\t  2\t1\t                \t    10.000\t       11.000"),
                           QStringLiteral(" 0\t  7\t1\t                \t     5.500\t        5.500")}));
    EXPECT_EQ(views->state.view.CurDataKind, 'o');
    const ViewerState &state = views->state;
    EXPECT_EQ(report.list.columns.at(4).caption,
              QStringLiteral("Q,тыс.м3") + state.texts.TxtFor + QStringLiteral("01.06"));
    EXPECT_EQ(report.heading.left(3), QStringLiteral("N  "));
    EXPECT_EQ(report.title, QStringLiteral("Данные об объемах тр.проводов и объектов"));
}

TEST_F(ViewerVolumesReport, PipeRowsShowTheirOwnKeysAndNoDataWithoutADay)
{
    storeNetworkDay(2, at(6, 1, 9), 2500);
    // Each key is the address times ten plus the run. The first pipe has no stored rows: its day
    // reads "no data", while its month, a sum of nothing, is 0.000.
    saveTree({pipeNode(kSut38 * 10 + 1, 0), pipeNode(kSerial * 10 + 2, 0)});

    const VolumesReport report = run();

    EXPECT_EQ(rowTexts(report.list),
              (QStringList{QStringLiteral(" 0| 12|1|                |no data|        0.000"),
                           QStringLiteral("  |4321|2|                |     2.500|        2.500")}));
    const struct {
        int key;
        bool callsIn;
        PipeKeyTexts texts;
    } keys[] = {
        {20453, false, {" 2", " 45", "3"}}, {72543, false, {" 7", "254", "3"}}, {300012, true, {"  ", "30001", "2"}}};
    // In a local key the last digit is the run, the three before it the address and the rest the
    // group: 20453 gives 2, 45 and 3, with the address padded to three characters. A calling-in
    // key has no group, so 300012 gives address 30001 and run 2.
    for (const auto &k : keys) {
        const PipeKeyTexts texts = pipeKeyTexts(k.key, k.callsIn);
        EXPECT_EQ(QStringList({texts.group, texts.address, texts.run}),
                  QStringList({k.texts.group, k.texts.address, k.texts.run}))
            << k.key;
    }
}

TEST_F(ViewerVolumesReport, AnEmptyObjectTotalsZeroAndAnUnnamedOneIsTheFirms)
{
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 2000);
    // No pipe nodes follow, so each object gives just a separator and its total. An object without
    // members shows 0.000, not "no data", and one without a name goes under FirmName.
    saveTree({objectNode(QStringLiteral("Пустой"), {}), objectNode(QString(), {71})});

    const VolumesReport report = run();

    EXPECT_EQ(rowTexts(report.list),
              (QStringList{kSeparatorRow, QStringLiteral(" | |Итого по|Пустой          |     0.000|        0.000"),
                           kSeparatorRow, QStringLiteral(" | |Итого по|Облгаз          |     2.000|        2.000")}));
}

TEST_F(ViewerVolumesReport, EachPipeIsScaledByTheUnitItsRowsWereStoredIn)
{
    // The same 1250 m3 lie as 1.25 in one table and as 1250 in the other. One common factor for
    // both would put one of the pipes off by a thousand.
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 1250); // sutki: 1.25 thousands
    storeDay(kSut38, "Sytki45", at(6, 1, 9), 1250);        // sut38: 1250 m3
    // Confirms that this row is really kept in thousands; without it the equal results below would
    // prove nothing about the scaling.
    ASSERT_EQ(storedRows(QStringLiteral("sutki"), kFirmware36), QStringList{QStringLiteral("1.25")});
    saveTree({objectNode(QStringLiteral("Оба"), {71, 121}), pipeNode(71), pipeNode(121)});

    const VolumesReport report = run(true);

    const QStringList rows = rowTexts(report.list);
    // A separator, the total and two pipes; the indexes below depend on this.
    ASSERT_EQ(rows.size(), 4);
    // Both rows are brought to m3 before they are added: 1.25 * 1000 + 1250 = 2500.
    EXPECT_EQ(rows[1].section(u'|', 4, 4), QStringLiteral("  2500.000"));
    EXPECT_EQ(rows[2].section(u'|', 4, 4), QStringLiteral("  1250.000"));
    EXPECT_EQ(rows[3].section(u'|', 4, 4), QStringLiteral("  1250.000"));
    EXPECT_EQ(report.list.columns.at(5).caption,
              QStringLiteral("Q,м3") + views->state.texts.TxtFor + views->state.texts.MonthNames[5]);
}

TEST_F(ViewerVolumesReport, AMissingTreeIsToldAndNothingIsFilled)
{
    // SetUp makes the objects folder but saves no tree in it, so the report ends with one message
    // and no rows.
    const VolumesReport report = run();
    EXPECT_FALSE(report.made());
    EXPECT_EQ(views->feedback.messages, QStringList{QStringLiteral("Отсутствует конфигурация объектов")});
    EXPECT_TRUE(report.list.rows.isEmpty());
}

TEST_F(ViewerVolumesReport, TheSelectedPipeIsLeftAsItWas)
{
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 2000);
    saveTree({objectNode(QStringLiteral("Север"), {71}), pipeNode(71)});
    ViewerState &state = views->state;
    // The selected pipe is not in the tree and differs from the one reported, so anything of pipe
    // 71 left behind in the state would show.
    state.pipe.CurPipeId = 21;
    state.pipe.ObjectSelected = false;
    state.context.CurPipeIdText = QStringLiteral("21");
    state.context.CurPipeName = QStringLiteral("Выбранная");

    run();

    EXPECT_EQ(state.pipe.CurPipeId, 21);
    EXPECT_FALSE(state.pipe.ObjectSelected);
    EXPECT_EQ(state.context.CurPipeIdText, QStringLiteral("21"));
    EXPECT_EQ(state.context.CurPipeName, QStringLiteral("Выбранная"));
}

} // namespace
} // namespace qm::viewer::test

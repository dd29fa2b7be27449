// The poll history and the sensor alarms over every pipe of the tree, over rows that
// the adapter's decoders stored (network records of a computer that calls in
// included): the visiting order, the last record of each archive, the pipes without
// records, the refresh in place, the colours, and the alarms counted by each pipe's
// own family.
#include "viewer/views/pollhistory.h"

#include "platform/format/regional.h"
#include "viewer/views/livevalues.h"
#include "viewer/views/tests/viewsupport.h"

#include <QProcess>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::viewer::test {
namespace {

using adapter::test::identOf;

const QDate kDay(2025, 6, 15);
// These are computer numbers, not pipe keys: run 1 of computer 2 is pipe 21, and run 1 of computer
// 3 is pipe 31.
constexpr int kBoard28v45 = 2, kCosvari = 3;

// Each key gets the same value 1.0, so nodes differ only in caption, keys and key order.
TreeNode node(const QString &caption, std::initializer_list<int> keys)
{
    TreeNode made;
    made.caption = caption;
    for (const int key : keys)
        made.record.members.push_back({key, 1.0});
    return made;
}

TEST(ViewerHistoryOrder, NodesFromTheFirstWithOnePipeOrTheSecondUpToTheFirstEmpty)
{
    // The first node has one pipe, so the visit starts there. It ends at the empty node "c", which
    // is why 31 in the node after it is not reached.
    const NodeTable pipes({node("a", {11}), node("b", {21}), node("c", {}), node("d", {31})});
    std::vector<int> keys;
    for (const history::VisitedPipe &pipe : history::visitedPipes(pipes))
        keys.push_back(pipe.key);
    EXPECT_EQ(keys, (std::vector<int>{11, 21}));

    // The first node has two pipes, so the visit starts at index 1 and 11, found only in the root,
    // is left out. Pipe 31 comes twice, once per node: visitedPipes does not drop duplicates, so a
    // caller that wants each pipe once must do so itself.
    const NodeTable objects({node("root", {11, 21}), node("ГРС", {21, 31}), node("АГРС", {31})});
    std::vector<std::pair<int, int>> visited;
    for (const history::VisitedPipe &pipe : history::visitedPipes(objects))
        visited.emplace_back(pipe.key, pipe.nodeIndex);
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{21, 1}, {31, 1}, {31, 2}}));
}

TEST(ViewerHistoryCells, StaleHoursAndDaysAreFuchsiaAndDatesNeverSentBlank)
{
    // The expected texts depend on these formats, which are reset at the end. The checks between
    // are EXPECTs, so a failed one still reaches the reset; an ASSERT would skip it.
    format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    const QDateTime now(kDay, QTime(12, 0));
    // Seen from noon on the 15th, an hour three hours old is stale and one exactly two hours old
    // is not. A day three days back is stale, yesterday's is not. Alarm and operative dates get no
    // colour even at thirty days.
    const struct {
        const char16_t *field;
        QDateTime value;
        bool fuchsia;
    } cases[] = {
        {u"DateHour", now.addSecs(-3 * 3600), true},   {u"DateHour", now.addSecs(-2 * 3600), false},
        {u"DateDay", now.addDays(-3), true},            {u"DateDay", QDateTime(kDay.addDays(-1), QTime(9, 0)), false},
        {u"DatAlarm", now.addDays(-30), false},         {u"DateOper", now.addDays(-30), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(history::historyCellColour(QStringView(c.field), c.value, now).has_value(), c.fuchsia)
            << QString::fromUtf16(c.field).toStdString() << " " << c.value.toString().toStdString();
    EXPECT_EQ(history::historyCellText(u"DateDay", now), QStringLiteral("15.06.2025"));
    EXPECT_EQ(history::historyCellText(u"DateHour", now), QStringLiteral("15.06.2025 12:00:00"));
    EXPECT_EQ(history::historyCellText(u"DateOper", QVariant()), QString());
    // The same value is blank in DateOper but printed in DateHour, so the blanking depends on the
    // column as well as the date.
    const QDateTime networkMark(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(history::historyCellText(u"DateOper", networkMark), QString()) << "a computer that calls in sends none";
    EXPECT_EQ(history::historyCellText(u"DateHour", networkMark), QStringLiteral("01.01.2000 00:00:00"));
    EXPECT_FALSE(history::historyCellColour(u"DateHour", QVariant(), now));
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
}

class ViewerHistory : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        // For family 2 the second argument is ten times the firmware, so 450 is firmware 45, while
        // the Cosvari pipe below passes 45 itself. The name must be in the map before preparePipe
        // stores it.
        QVariantMap board28 = identOf(2, 450, 28);
        board28.insert(QStringLiteral("NameNit"), QStringLiteral("ГРС-45"));
        preparePipe(kBoard28v45, "type=mirelda\n", board28);
        preparePipe(kCosvari, "type=cosvari\n", identOf(3, 45, 0));
        receiveCallingIn();
        receiveEvents();
        views = std::make_unique<ViewHarness>(homePath());
    }

    history::Sources sources() const { return {base(), setup->ombrel, kDay}; }
    // The rows of a work table by a reader independent of the table layer, ordered by rowid.
    QStringList rowsOf(const QString &table, const QString &columns) const
    {
        // Rowid order is the order of insertion, so the result also shows in which order the pipes
        // were written.
        return readBack(views->work.folder(), table, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid;").arg(columns, table));
    }
    QString historyRow(int key) const
    {
        // Dates are cut to 16 characters, which keeps them up to the minute and leaves seconds out
        // of the comparison.
        const QStringList rows =
            rowsOf(QStringLiteral("HisTable"), QStringLiteral("N_QorNit, Grs, Qor, Nit, NameNit, substr(DateOper, 1, 16), "
                                                              "substr(DateHour, 1, 16), substr(DateDay, 1, 16), "
                                                              "substr(DatAlarm, 1, 16)"));
        // The bar after the key stops a short key from matching a longer one, as 4321 would match
        // 43211. A pipe without a row gives an empty string, which fails the comparisons.
        for (const QString &row : rows)
            if (row.startsWith(QString::number(key) + QLatin1Char('|')))
                return row;
        return {};
    }

    std::unique_ptr<ViewHarness> views;
};

TEST_F(ViewerHistory, TheLastRecordOfEachArchiveOfEveryPipe)
{
    storeHours(QDateTime(kDay, QTime(7, 0)), 3);                 // pipe 11: operative 07..09
    storeDays(kDay.addDays(-3), 2);                              // pipe 11: days of the 12th and 13th
    storeAlarm(1, QDateTime(kDay, QTime(8, 30)), 128);
    storeDaily(kBoard28v45, "Sytki45", {{.start = QDateTime(kDay.addDays(-1), QTime(10, 0)), .volume = 7}});
    storeNetworkHours(1, {{.start = QDateTime(kDay, QTime(6, 0)), .volume = 1}});
    storeNetworkHours(2, {{.start = QDateTime(kDay, QTime(5, 0)), .volume = 2}});
    // The serial takes the place of the computer number in the key: serial 4321 gives 43211 for
    // run 1 and 43212 for run 2.
    const int first = int(kSerial) * 10 + 1, second = int(kSerial) * 10 + 2;
    const NodeTable nodes({node("11", {11}), node("21", {21}), node("net 1", {first}), node("net 2", {second})});
    // The run goes through every pipe, and the pipe the user has selected must still be selected
    // afterwards.
    const QString selectedText = views->state.context.CurPipeIdText = QStringLiteral("11");

    history::history(sources(), views->work, nodes, false);
    // The second column is the node's index, 0 for the first node. Of the operative hours 07 to 09
    // the last is kept, and of the two days the 13th. The hourly cell is empty since this pipe has
    // no such rows.
    EXPECT_EQ(historyRow(11), QStringLiteral("11|0|1|1||2025-06-15 09:00||2025-06-13 09:00|2025-06-15 08:30"));
    EXPECT_EQ(historyRow(21), QStringLiteral("21|1|2|1|ГРС-45|||2025-06-14 10:00|"))
        << "no operative records: an empty cell; the day of a board-28 pipe from the table the adapter stores it in";
    // The operative cell holds 1 January 2000, the mark that historyCellText shows as blank.
    EXPECT_TRUE(historyRow(first).startsWith(QStringLiteral("43211|2|4321|1|"))) << historyRow(first).toStdString();
    EXPECT_TRUE(historyRow(first).endsWith(QStringLiteral("|2000-01-01 00:00|2025-06-15 06:00||")))
        << historyRow(first).toStdString();
    EXPECT_TRUE(historyRow(second).endsWith(QStringLiteral("|2000-01-01 00:00|2025-06-15 05:00||")))
        << historyRow(second).toStdString();
    EXPECT_EQ(views->state.context.CurPipeIdText, selectedText);

    // A refresh rewrites the rows in place and appends a new pipe; a fresh run rebuilds.
    storeHours(QDateTime(kDay, QTime(10, 0)), 1);
    const NodeTable more({node("11", {11}), node("21", {21}), node("net 1", {first}), node("net 2", {second}),
                          node("31", {31})});
    history::history(sources(), views->work, more, true);
    const QStringList keys = rowsOf(QStringLiteral("HisTable"), QStringLiteral("N_QorNit"));
    EXPECT_EQ(keys, (QStringList{"11", "21", "43211", "43212", "31"}));
    EXPECT_TRUE(historyRow(11).startsWith(QStringLiteral("11|0|1|1||2025-06-15 10:00|"))) << historyRow(11).toStdString();
    // Without the refresh flag the table is rebuilt, so the four pipes missing from this node list
    // lose their rows.
    history::history(sources(), views->work, NodeTable({node("21", {21})}), false);
    EXPECT_EQ(rowsOf(QStringLiteral("HisTable"), QStringLiteral("N_QorNit")), QStringList{"21"});
}

TEST_F(ViewerHistory, SensorAlarmsAreCountedByEachPipesOwnFamilyOncePerPipe)
{
    const QDateTime from(kDay, QTime(0, 0)), to(kDay.addDays(1), QTime(0, 0));
    storeAlarm(1, QDateTime(kDay, QTime(8, 0)), 128);   // pipe 11: T_Param 0, a pressure sensor
    storeAlarm(1, QDateTime(kDay, QTime(9, 0)), 128);
    storeAlarm(1, QDateTime(kDay.addDays(-1), QTime(9, 0)), 128); // before the period
    putRow(QStringLiteral("avar"), {{"N_QorNit", 31}, {"Dat", QDateTime(kDay, QTime(8, 0))}, {"T_Avar", 640}});
    putRow(QStringLiteral("avar"), {{"N_QorNit", 31}, {"Dat", QDateTime(kDay, QTime(9, 0))}, {"T_Avar", 384}});
    putRow(QStringLiteral("avar"), {{"N_QorNit", 31}, {"Dat", QDateTime(kDay, QTime(9, 30))}, {"T_Avar", 2176}});
    const int first = int(kSerial) * 10 + 1;
    // The root has two pipes and is passed over, so node 1 sets the order 31, 11 and gives both
    // the index 1. Pipe 11 comes again in node 2 but is not counted a second time.
    const NodeTable nodes({node("root", {11, 31}), node("ГРС", {31, 11}), node("АГРС", {11, first})});

    history::histavar(sources(), views->work, nodes, from, to);
    // Pipe 11 has two alarms in the period and the one of the day before is not counted. Its T and
    // DP stay empty rather than 0. The three codes of pipe 31 fall one into each column.
    EXPECT_EQ(rowsOf(QStringLiteral("HistAv"), QStringLiteral("N_QorNit, Grs, NameGrs, Qor, Nit, P, T, DP")),
              (QStringList{"31|1|ГРС|3|1|1|1|1", "11|1|ГРС|1|1|2||"}))
        << "640 is a Cosvari pressure alarm; each pipe once, under its first object; the network pipe left out";
}

} // namespace
} // namespace qm::viewer::test

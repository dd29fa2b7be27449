// The daily view of newer firmware over daily rows that the adapter's daily decoders
// stored (local records of several layouts and network records of a computer that
// calls in), its alarm situations and summaries stored by the summary decoders: the
// table and the unit of each pipe, the columns by meter kind and board, the cells
// of the total row, the period totals left for the reports, the situation tables,
// the certificate's fill, the restore of a missing table and golden renderings.
#include "adapter/netrecords.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "viewer/views/daily38.h"
#include "viewer/views/tests/dailysupport.h"
#include "viewer/views/tests/worktablerows.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

using Values = std::vector<std::pair<const char *, double>>;

// A situation of sutavar38 as a local computer sends it: its start, mask, the
// volumes at working and standard conditions (m3) and its length in seconds.
QByteArray situation38(const QDateTime &start, qint64 mask, float qru, float qsu, std::int32_t seconds)
{
    QByteArray record = adapter::test::recordOf(46, {{5, "05 0A 2D 05 03"}});
    record[0] = char(start.date().month());
    record[1] = char(start.date().day());
    record[2] = char(start.date().year() % 100);
    record[3] = char(start.time().hour());
    record[4] = char(start.time().minute());
    qToLittleEndian(mask, record.data() + 10);
    adapter::test::putInt32(record, 34, seconds);
    adapter::test::putFloat(record, 38, qru);
    adapter::test::putFloat(record, 42, qsu);
    return record;
}

class ViewerNewerDaily : public ViewerDaily {
  protected:
    // More pipes (run 1 of each computer), with the contract hour 09:00:
    static constexpr int kAccFree = 10;    // firmware 37 on board 27, B163 = 6 (SytkiF7, sutki, m3)
    static constexpr int kBoard27v40 = 11; // firmware 40 on board 27 (SytkiF7, sutki, m3)
    static constexpr int kFirmware45 = 12; // firmware 45 on board 28 (Sytki45, sutki, m3)
    static constexpr int kB65 = 13;        // firmware 37 on board 20, bit 4 of b65 (SytkiCorr, sutavar36)
    static constexpr int kDelvane40 = 14;  // Delvane, firmware 40 on board 20 (Sytki38, sut38)
    static constexpr int kDelvaneB65 = 15; // Delvane, firmware 37 on board 20 with b65 (SytkiDelv, sutki)
    static constexpr int kFirmware38 = 16; // firmware 38 on board 5 (Sytki38, sut38, sutavar38)
    // The computer that calls in, its runs 1 and 2.
    static constexpr std::uint32_t kSerial = 4321;

    void SetUp() override
    {
        ViewerDaily::SetUp();
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
        const QVariantMap nine{{"KontrH", QTime(9, 0)}, {"Period", 60}};
        const struct {
            int computer;
            const char *ini;
            int typDan, board, b163;
        } pipes[] = {
            {kAccFree, "type=mirelda\n", 370, 27, 6},
            {kBoard27v40, "type=mirelda\n", 400, 27, 0},
            {kFirmware45, "type=mirelda\n", 450, 28, 0},
            {kB65, "type=mirelda\nb65=16\n", 370, 20, 0},
            {kDelvane40, "type=delvane\n", 400, 20, 0},
            {kDelvaneB65, "type=delvane\nb65=16\n", 370, 20, 0},
            {kFirmware38, "type=mirelda\n", 380, 5, 0},
        };
        for (const auto &p : pipes) {
            QVariantMap ident = nine;
            ident.insert(QStringLiteral("B163"), p.b163);
            preparePipe(p.computer, p.ini, adapter::test::identOf(2, p.typDan, p.board, ident));
        }
        ombrelText += "[qor" + QByteArray::number(kSerial) + "]\nIPServ=1\nnrun=2\n";
        writeOmbrel(ombrelText);
        reserve.emplace(inHome(QStringLiteral("rez")), databases().varpel.options());
        registerDaily38View(routines, views->services, DailyReserve{*reserve, views->feedback});
        views->state.view.SelYear = 2025;
    }
    void TearDown() override
    {
        views.reset();
        network.reset();
        ViewerDaily::TearDown();
    }

    const char *decoderOf(int computer) const
    {
        switch (computer) {
        case kAccFree:
        case kBoard27v40:
            return "SytkiF7";
        case kFirmware45:
            return "Sytki45";
        case kB65:
            return "SytkiCorr";
        case kDelvaneB65:
            return "SytkiDelv";
        default:
            return "Sytki38";
        }
    }

    // Daily records of the pipe's own layout: each day's start and its values.
    void storeRecords(int computer, const std::vector<std::pair<QDateTime, Values>> &days)
    {
        QByteArray bytes;
        for (const auto &[start, values] : days)
            bytes += dailyRecordOf(decoderOf(computer), start, values);
        ASSERT_EQ(sendPacket('d', 1, computer, bytes), adapter::PacketIntake::kStored);
    }

    // A daily record of the computer that calls in: the 76 bytes of the short
    // network record (no energy, no split totals), from a flow computer on `board`
    // with firmware 40.
    void storeNetworkDay(int run, int board, const QDateTime &start, float volume, float qsu)
    {
        QByteArray record(adapter::daily::network::kShortRecord, '\0');
        record[0] = 1;
        record.replace(1, 3, *DeviceMinutes::pack(start));
        adapter::test::putFloat(record, 9, volume);
        adapter::test::putFloat(record, 17, qsu);
        AppendCrc16(record);
        QByteArray header(1, char(run));
        header += char(7);
        header += char(board);
        header += char(40);
        header += 'd';
        ASSERT_EQ(sendNetworkPacket(kSerial, header + record), adapter::PacketIntake::kStored);
    }

    void selectNetworkPipe(int run, int board)
    {
        selectPipe(kFirmware38);
        ViewerState &state = views->state;
        state.pipe.CurPipeId = int(kSerial) * 10 + run;
        state.pipe.CurLineText = QString::number(run);
        state.context.CurPipeIdText = QString::number(kSerial);
        state.context.DataVersion = 40;
        state.context.BoardModel = board;
        state.context.IpServ = true;
    }

    void meterRun(int digits = 2)
    {
        PipeContext &c = views->state.context;
        c.MeterKind = 1;
        c.DpFlowmeter = false;
        c.MeterDigitsText = QString::number(digits);
        c.MeterReadingDivisor = 1;
        c.MeterReadingModulus = 100000;
    }

    // The total row of a month list.
    static ViewRow totalRow(const ViewResult &result)
    {
        for (const ViewRow &row : result.rows)
            if (row.caption == QStringLiteral("Всего "))
                return row;
        ADD_FAILURE() << "no total row in\n" << renderText(result).toStdString();
        return {};
    }

    // The list's column of a caption (the date is column 0); -1 when none.
    static int columnOf(const ViewResult &result, const QString &caption)
    {
        for (int i = 0; i < result.columns.size(); ++i)
            if (result.columns[i].caption == caption)
                return i;
        return -1;
    }

    QStringList sgraf(const char *columns) const { return sqliteRows(views->databases.work, "Sgraf", columns); }

    std::unique_ptr<adapter::NetRecords> network;
    std::optional<tables::Database> reserve;
};

TEST_F(ViewerNewerDaily, EachPipeIsReadFromTheTableAndInTheUnitItsDaysWereStoredIn)
{
    const QDateTime day = at(3, 10, 9);
    storeRecords(kFirmware38, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kFirmware45, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kBoard27v40, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kDelvane40, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kB65, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kDelvaneB65, {{day, {{"Rasx", 1234.5}}}});
    selectMonth(3);
    const struct {
        int computer;
        const char *table;
    } cases[] = {
        {kFirmware38, "sut38"}, {kFirmware45, "sutki"}, {kBoard27v40, "sutki"},
        {kDelvane40, "sut38"},  {kB65, "sutki"},        {kDelvaneB65, "sutki"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.computer);
        ASSERT_EQ(rowsOf(QLatin1String(c.table), c.computer * 10 + 1).size(), 1);
        for (const bool inM3 : {true, false}) {
            SCOPED_TRACE(inM3);
            selectPipe(c.computer, inM3);
            views->state.context.B65Flag = c.computer == kB65 || c.computer == kDelvaneB65;
            handedTo.clear();
            const QList<ViewRow> rows = valueRows(run());
            EXPECT_TRUE(handedTo.isEmpty()) << "the view of newer firmware ran itself";
            ASSERT_EQ(rows.size(), 1);
            // 1234.5 m3 without ShowInM3 is 1.2345 thousands.
            EXPECT_EQ(rows.front().cells.at(1).trimmed(), inM3 ? QStringLiteral("1234,5") : QStringLiteral("1,2345"));
        }
    }
}

TEST_F(ViewerNewerDaily, TheMonthTitleNamesTheComputerWithNumeroAndTheDayTitleWithN)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    selectPipe(kFirmware38);
    selectMonth(3);
    const QString month = run().Label1;
    EXPECT_TRUE(month.contains(QStringLiteral(" № 16 "))) << month.toStdString();
    EXPECT_TRUE(month.contains(QStringLiteral(" № 1:"))) << month.toStdString();
    EXPECT_FALSE(month.contains(QStringLiteral(" N "))) << month.toStdString();
    selectDay(3, 10);
    const QString day = run().Label1;
    EXPECT_TRUE(day.contains(QStringLiteral(" N 16 "))) << day.toStdString();
    EXPECT_FALSE(day.contains(QStringLiteral(" № "))) << day.toStdString();
}

TEST_F(ViewerNewerDaily, Sut38WithoutTheSummariesOptionCaptionsVWithoutChangingTheLanguageText)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    selectPipe(kFirmware38);
    selectMonth(3);
    const struct {
        bool nak;
        const char *caption;
    } cases[] = {{false, "V(с.у.),м3"}, {true, "Полн.объем(с.у.),м3"}};
    for (const auto &c : cases) {
        views->state.context.NakEnabled = c.nak;
        const ViewResult &shown = run();
        EXPECT_EQ(shown.columns.at(2).caption, QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(views->state.texts.TxtVolume, QStringLiteral("объем"));
}

TEST_F(ViewerNewerDaily, AComputerThatCallsInListsAndSumsOnlyTheSelectedRun)
{
    storeNetworkDay(1, 21, at(3, 10, 9), 1000, 0);
    storeNetworkDay(2, 21, at(3, 10, 9), 7000, 0);
    storeNetworkDay(1, 21, at(3, 11, 9), 2000, 0);
    selectNetworkPipe(1, 21);
    selectMonth(3);
    const ViewResult &shown = run();
    const QList<ViewRow> rows = valueRows(shown);
    ASSERT_EQ(rows.size(), 2) << renderText(shown).toStdString();
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolStdTotal, 3000.0);
    EXPECT_DOUBLE_EQ(numberIn(totalRow(shown).cells.at(1)), 3000.0);
}

TEST_F(ViewerNewerDaily, AShortNetworkRecordShowsEmptyEnergyAndEndOfDayCells)
{
    storeNetworkDay(1, 27, at(3, 10, 9), 1000, 0);
    selectNetworkPipe(1, 27);
    PipeContext &c = views->state.context;
    c.B163ModeFlag = c.Cmd8b96Bit1 = true;
    selectMonth(3);
    const ViewResult &shown = run();
    const QList<ViewRow> rows = valueRows(shown);
    ASSERT_EQ(rows.size(), 1) << renderText(shown).toStdString();
    for (const char *caption : {"Энергия", "EnergyAV", "QsuEnd", "QsuAvEnd", "EnergyEnd ", "EnergyAvEnd"}) {
        const int column = columnOf(shown, QString::fromUtf8(caption));
        ASSERT_GT(column, 0) << caption;
        EXPECT_EQ(rows.front().cells.at(column - 1), QString()) << caption;
    }
    EXPECT_EQ(sgraf("Rasx, Energy"), QStringList{QStringLiteral("1000.0|")});
}

TEST_F(ViewerNewerDaily, SituationsOfTheCutOffAloneReachNeitherSituationTable)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    const qint64 cutOffAlone = 536870912;
    ASSERT_EQ(sendPacket('L', 1, kFirmware38,
                         situation38(at(3, 10, 11), cutOffAlone, 40, 30, 60) +
                             situation38(at(3, 10, 12), qint64(1) << 30, 250, 100, 16)),
              0);
    selectPipe(kFirmware38);
    selectMonth(3);
    run();
    EXPECT_FALSE(views->state.dailyAlarms.NoDailyAlarms);
    EXPECT_EQ(sqliteRows(views->databases.work, "StrAvSit", "Dlit, Qsu, Qru").size(), 1)
        << sqliteRows(views->databases.work, "StrAvSit", "AvSit, Dlit, Qsu, Qru").join('\n').toStdString();
    EXPECT_EQ(sqliteRows(views->databases.work, "StrAVPrz", "Qsu, Qru, nSit"), QStringList{"100.0|250.0|3"});

    // Without the situation table the next pipe's run leaves NoDailyAlarms set,
    // and its situation tables empty.
    QFile::remove(QDir(databases().varpel.folder()).filePath(QStringLiteral("sutavar38.DB")));
    ASSERT_FALSE(databases().varpel.exists(QStringLiteral("sutavar38")));
    run();
    EXPECT_TRUE(views->state.dailyAlarms.NoDailyAlarms);
    EXPECT_TRUE(sqliteRows(views->databases.work, "StrAvSit", "Dlit").isEmpty());
}

TEST_F(ViewerNewerDaily, AMissingDailyTableComesBackFromTheReserveFolder)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    ASSERT_TRUE(QDir().mkpath(reserve->folder()));
    const QString sut38 = QStringLiteral("sut38");
    databases().varpel.copy(sut38, *reserve, sut38);
    QFile::remove(QDir(databases().varpel.folder()).filePath(QStringLiteral("sut38.DB")));
    selectPipe(kFirmware38);
    selectMonth(3);

    views->state.settings.ReserveOption = false;
    run();
    EXPECT_TRUE(views->window.calls.isEmpty()) << "nothing to show, nothing restored";

    views->state.settings.ReserveOption = true;
    EXPECT_EQ(valueRows(run()).size(), 1);
    EXPECT_EQ(views->feedback.messages.size(), 1);
}

} // namespace
} // namespace qm::viewer::test

#pragma once

#include "adapter/network/netrecords.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "viewer/views/daily38.h"
#include "viewer/views/tests/dailysupport.h"
#include "viewer/views/tests/worktablerows.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The daily view of newer firmware over daily rows that the adapter's daily decoders
// stored: local records of the layouts of newer firmware and network records of a
// computer that calls in, besides the pipes of the daily view's tests.
namespace qm::viewer::test {

using Values = std::vector<std::pair<const char *, double>>;

// A situation of sutavar38 as a local computer sends it: its start, mask, the
// volumes at working and standard conditions (m3) and its length in seconds.
inline QByteArray situation38(const QDateTime &start, qint64 mask, float qru, float qsu, std::int32_t seconds)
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

} // namespace qm::viewer::test

/*
 * Puts the daily alarm views on top of the adapter's own storage for the tests. A test selects a
 * pipe, which brings the adapter's settings and the viewer's context into line, then sends packets
 * and calls runDayAlarmes to get the list as text. The base fixture's setup, decoders and packets
 * must exist before the network records and the viewer are made, so teardown goes the other way
 * round. networkSummary supplies the bytes for pipes that call in.
 */
#include "viewer/views/tests/dailyalarmsupport.h"

#include "common/crc16.h"
#include "common/timecodes.h"

#include <QtEndian>

#include <cmath>

namespace qm::viewer::test {

void DailyAlarmViewTest::SetUp()
{
    CurrentIntakeTest::SetUp();
    network = std::make_unique<adapter::NetRecords>(*setup, decoders);
    packets->setNetworkRecords(network.get());
    resetViewer();
}

void DailyAlarmViewTest::resetViewer()
{
    views = std::make_unique<ViewHarness>(homePath());
    ViewerState &state = views->state;
    state.view.DayMode = true;
    state.view.MonthMode = false;
    state.view.SelYear = 2024;
    state.view.SelMonth = 6;
    state.view.SelDay = 10;
    state.context.VolumeUnitText = QStringLiteral("м3");
    state.settings.ShowInM3 = true;
}

void DailyAlarmViewTest::TearDown()
{
    views.reset();
    network.reset();
    CurrentIntakeTest::TearDown();
}

void DailyAlarmViewTest::selectPipe(int family, int typDan, int board)
{
    writeOmbrel(family == 3 ? "[groups]\n[qor2]\ntype=cosvari\n" : "[groups]\n[qor2]\ntype=mirelda\n");
    putIdent(kPipe, adapter::test::identOf(family, typDan, board));
    const IdentDevice device = identDevice(family, typDan, board);
    ViewerState &state = views->state;
    state.pipe.CurPipeId = kPipe;
    state.context.DeviceFamily = FamilyCode(device.family);
    state.context.DataVersion = device.dataVersion;
    state.context.BoardModel = device.board;
    state.context.IpServ = false;
}

void DailyAlarmViewTest::selectNetworkPipe(int run)
{
    writeOmbrel("[qor512034]\nIPServ=1\nnrun=2\n");
    ViewerState &state = views->state;
    // The run becomes the last digit of the pipe number: run 1 of 512034 gives 5120341.
    state.pipe.CurPipeId = int(kSerial) * 10 + run;
    state.context.DeviceFamily = FamilyCode::MireldaProtocol;
    state.context.DataVersion = 45;
    state.context.BoardModel = 21;
    state.context.IpServ = true;
}

QString DailyAlarmViewTest::runDayAlarmes()
{
    // Cleared first, so that rows left by an earlier run cannot pass for this one's.
    views->window.result = {};
    DayAlarmes(views->services);
    EXPECT_TRUE(views->window.failures.isEmpty()) << views->window.failures.join(QLatin1Char('\n')).toStdString();
    return renderText(views->window.result);
}

QByteArray networkSummary(int run, const QDateTime &start, qint64 mask, float qru, float qsu, int count,
                          std::int32_t seconds)
{
    QByteArray record(48, '\0');
    record[0] = 3;
    record.replace(1, 3, *DeviceMinutes::pack(start));
    adapter::test::putFloat(record, 8, qru);
    adapter::test::putFloat(record, 12, qsu);
    record[19] = char(count);
    for (int offset = 28; offset < 44; offset += 4)
        adapter::test::putFloat(record, offset, NAN); // nothing frozen
    qToLittleEndian(mask, record.data() + 20);
    qToLittleEndian(seconds, record.data() + 44);
    // The checksum covers the 48 bytes as they stand, so the fields must be set before it; the
    // header goes in front afterwards and stays outside it.
    AppendCrc16(record);
    QByteArray header(1, char(run));
    header += QByteArray::fromHex("07152d") + 'L';
    return header + record;
}

} // namespace qm::viewer::test

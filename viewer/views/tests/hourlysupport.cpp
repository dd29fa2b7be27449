#include "viewer/views/tests/hourlysupport.h"

#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/eventdecoders.h"
#include "adapter/eventrecords.h"
#include "adapter/tests/currentsupport.h"
#include "adapter/tests/eventsupport.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "platform/codepage/codepage.h"
#include "platform/format/regional.h"

#include <QFile>

#include <cstring>

namespace qm::viewer::test {

namespace {

using adapter::test::putFloat;

QByteArray recordsOf(const std::vector<QByteArray> &records)
{
    QByteArray bytes;
    for (const QByteArray &record : records)
        bytes += record;
    return bytes;
}

} // namespace

QDateTime marchAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

void HourlyViewTest::SetUp()
{
    ViewerTablesTest::SetUp();
    adapter::registerAlarmSummaryDecoders(decoders, *twins);
    adapter::registerEventDecoders(decoders, *setup, {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
    network = std::make_unique<adapter::NetRecords>(*setup, decoders);
    packets->setNetworkRecords(network.get());
    format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    format::setDecimalSeparator(QLatin1Char('.'));
    const QVariantMap clock{{"KontrH", QTime(9, 0)}, {"Period", 60}};
    const struct {
        int computer;
        const char *type;
        int family, typDan, board;
    } pipes[] = {
        {kFirmware30, "mirelda", 2, 300, 5}, {kFirmware45, "mirelda", 2, 450, 5}, {kBoard27, "mirelda", 2, 400, 27},
        {kBoard26, "mirelda", 2, 370, 26},   {kDelvane, "delvane", 2, 400, 5},    {kCosvari, "cosvari", 3, 5, 0},
        {kFirmware20, "mirelda", 2, 200, 5}, {kFirmware38, "mirelda", 2, 380, 5},
        {kFirmware36, "mirelda", 2, 360, 5},
    };
    for (const auto &pipe : pipes)
        preparePipe(pipe.computer, QByteArray("type=") + pipe.type + "\n",
                    adapter::test::identOf(pipe.family, pipe.typDan, pipe.board, clock));
    ombrelText += "[qor" + QByteArray::number(kSerial) + "]\nIPServ=1\nnrun=2\n";
    writeOmbrel(ombrelText);
    // [ColNames] beside the adapter's own settings.
    QFile ini(inHome(QStringLiteral("Tarvenix.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(codepage::toCp1251(QStringLiteral("[ColNames]\r\nrasx=Объем\r\n")));
    ini.close();

    views = std::make_unique<ViewHarness>(homePath());
    views->services.pipeStorages = [this] {
        return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
    };
    ViewerState &state = views->state;
    state.folders.IniDir = homePath();
    state.view.DayMode = true;
    state.view.MonthMode = false;
    state.view.SelYear = 2025;
    state.view.SelMonth = 3;
    state.view.SelDay = 10;
    registerHourlyViews(routines, views->services);
}

void HourlyViewTest::TearDown()
{
    views.reset();
    network.reset();
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
    format::setDecimalSeparator({});
    ViewerTablesTest::TearDown();
}

void HourlyViewTest::storeRecords(int computer, char letter, const char *decoder, const std::vector<HourValues> &records)
{
    std::vector<QByteArray> bytes;
    for (const HourValues &r : records) {
        adapter::test::PeriodRecordBuilder record(decoder, letter);
        record.start(r.start);
        using Kind = adapter::period::PeriodEnd::Kind;
        const Kind end = adapter::period::layoutOf(decoder, letter)->end.kind;
        if (end == Kind::EndTime)
            record.end(r.start.addSecs(60 * r.minutes).time());
        else if (end == Kind::Length)
            record.length(r.minutes);
        record.value("Rasx", r.volume).value("Perep", r.dp).value("Davl", r.pressure).value("Temp", r.temperature);
        if (r.density != 0)
            record.value("Plotn", r.density);
        if (r.heat != 0)
            record.value("Teplo", r.heat).value("Energy", r.energy);
        // A Cosvari cycle record is its operative record and one byte more.
        const bool cosvariCycle = letter == 'k' && std::strncmp(decoder, "hourCorr", 8) != 0;
        bytes.push_back(record.bytes() + QByteArray(cosvariCycle ? 1 : 0, '\0'));
    }
    ASSERT_EQ(sendPacket(letter, 1, computer, recordsOf(bytes)), adapter::PacketIntake::kStored) << decoder;
}

void HourlyViewTest::storeDaily(int computer, const char *decoder, const std::vector<DailyValues> &days)
{
    std::vector<QByteArray> bytes;
    for (const DailyValues &d : days) {
        adapter::test::DailyRecordBuilder record(decoder);
        record.start(d.start).value("Rasx", d.volume).value("Perep", d.work);
        if (d.qsu != 0 || d.qru != 0)
            record.value("QSU", d.qsu).value("QRU", d.qru);
        if (d.counter != 0)
            record.value("SchF", d.counter);
        bytes.push_back(record.bytes());
    }
    ASSERT_EQ(sendPacket('d', 1, computer, recordsOf(bytes)), adapter::PacketIntake::kStored) << decoder;
}

void HourlyViewTest::storeNetworkHours(int run, const std::vector<HourValues> &records)
{
    for (const HourValues &r : records) {
        QByteArray record(74, '\0');
        record[0] = 2;
        record.replace(1, 3, *DeviceMinutes::pack(r.start));
        putFloat(record, 9, r.volume);
        AppendCrc16(record);
        // Run, model 7, board 21, firmware 40, letter 'r'.
        const QByteArray header = QByteArray(1, char(run)) + QByteArray::fromHex("071528") + 'r';
        ASSERT_EQ(sendNetworkPacket(kSerial, header + record), adapter::PacketIntake::kStored);
    }
}

void HourlyViewTest::storeNetworkDay(int run, const QDateTime &start, float volume)
{
    QByteArray record(74, '\0');
    record[0] = 1;
    record.replace(1, 3, *DeviceMinutes::pack(start));
    putFloat(record, 9, volume);
    AppendCrc16(record);
    const QByteArray header = QByteArray(1, char(run)) + QByteArray::fromHex("071528") + 'd';
    ASSERT_EQ(sendNetworkPacket(kSerial, header + record), adapter::PacketIntake::kStored);
}

void HourlyViewTest::storeAlarm(int computer, const QDateTime &when, int code)
{
    const QByteArray record =
        adapter::test::eventRecord(adapter::events::alarm13, 13, adapter::timelayouts::kMdyHms, when, {{"T_Avar", code}});
    ASSERT_EQ(sendPacket('a', 1, computer, record), adapter::PacketIntake::kStored);
}

void HourlyViewTest::storeIntervention(int computer, const QDateTime &when)
{
    const QByteArray record =
        adapter::test::eventRecord(adapter::events::intervention, 16, adapter::timelayouts::kMdyHms, when, {});
    ASSERT_EQ(sendPacket('u', 1, computer, record), adapter::PacketIntake::kStored);
}

void HourlyViewTest::selectPipe(int computer)
{
    const PipeStorage storage = *PipeStorage::read(setup->ombrel.snapshot(), databases().varpel, computer * 10 + 1,
                                                   QDate(2025, 6, 15));
    const adapter::PacketContext &identity = storage.identity();
    ViewerState &state = views->state;
    state.pipe.CurPipeId = computer * 10 + 1;
    state.pipe.ObjectSelected = false;
    PipeContext &c = state.context;
    c.CurPipeIdText = QString::number(computer * 10 + 1);
    c.CurPipeName = QStringLiteral("Нитка %1").arg(computer);
    c.DeviceFamily = FamilyCode(identity.family);
    c.DataVersion = identity.firmware;
    c.BoardModel = identity.board;
    c.IpServ = false;
    c.ContractHour = QTime(9, 0);
    c.MeterKind = 0;
    c.DpFlowmeter = true;
    c.DensityInput = 0;
    c.DensityInputPresent = false;
    c.MeterReadingDivisor = 1;
    c.MeterDigitsText = QStringLiteral("2");
    c.QuantityWord = QStringLiteral("Q");
    showInCubicMetres(false);
}

void HourlyViewTest::selectNetworkPipe(int run)
{
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.pipe.CurPipeId = int(kSerial) * 10 + run;
    state.context.CurPipeIdText = QString::number(kSerial);
    state.pipe.CurLineText = QString::number(run);
    state.context.DataVersion = 40;
    state.context.BoardModel = 21;
    state.context.IpServ = true;
}

void HourlyViewTest::showInCubicMetres(bool inM3)
{
    views->state.settings.ShowInM3 = inM3;
    views->state.context.VolumeUnitText = inM3 ? QStringLiteral("м3") : QStringLiteral("тыс.м3");
}

const ViewResult &HourlyViewTest::runKind(char kind)
{
    views->window.result = {};
    const char *command = kind == 'h' ? routine::hour_switch : kind == 'k' ? routine::N53Click : routine::rour_switch;
    EXPECT_TRUE(routines.run(QString::fromLatin1(command)));
    EXPECT_TRUE(views->window.failures.isEmpty()) << views->window.failures.join(QLatin1Char('\n')).toStdString();
    return views->window.result;
}

QStringList HourlyViewTest::rowLines() const
{
    QStringList lines;
    for (const ViewRow &row : views->window.result.rows)
        lines.append((QStringList{row.caption} + row.cells).join(QLatin1Char('\t')));
    return lines;
}

QString HourlyViewTest::golden(const QString &name) const
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace qm::viewer::test

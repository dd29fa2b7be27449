#include "endtoend/tests/chain.h"

#include "common/captions.h"
#include "common/crc16.h"
#include "common/messages.h"
#include "common/netrecord.h"
#include "common/pollrequest.h"
#include "common/timecodes.h"
#include "emulators/standins/launcher.h"
#include "platform/codepage/codepage.h"
#include "platform/process/process.h"
#include "testsupport/timelimit.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <bit>
#include <csignal>
#include <cstring>
#include <ctime>

namespace qm::endtoend::test {

namespace {

const QString kScanner = QString::fromUtf16(Caption::Scanner);
const QString kAdapter = QString::fromUtf16(Caption::Adapter);
const QString kNetServer = QString::fromUtf16(Caption::NetServer);
const QString kPacketBuffer = QString::fromUtf16(Caption::PacketBuffer);

// A section served over IP makes the adapter start the network server. It never
// calls, so the tasks the adapter queues for it never leave the server.
constexpr int kSilentCallingIn = 30001;

constexpr int kTcpComBase = 100;

const QDateTime kFirstMessageAt(QDate(2024, 3, 5), QTime(10, 0));

QString program(const char *name)
{
    return QDir(QStringLiteral(QUELMAR_BIN_DIR)).filePath(QLatin1String(name));
}

QString sourceFile(const QString &relative)
{
    return QDir(QStringLiteral(ENDTOEND_SOURCE_DIR)).filePath(relative);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool listens(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}


// A record of a calling-in device as it lays its day or hour out: the type byte,
// the time in minutes since 2000, values at their offsets, little-endian, and the
// record's CRC. Floats with a flag carry it in the two lowest bits: both set, a
// good value.
class NetRecord {
  public:
    NetRecord(std::uint8_t type, int length) : bytes_(length - 2, '\0') { bytes_[0] = char(type); }
    NetRecord(std::uint8_t type, int length, const QDateTime &time) : NetRecord(type, length) { minutes(1, time); }
    void minutes(int at, const QDateTime &time)
    {
        bytes_.replace(at, 3, DeviceMinutes::pack(time).value_or(QByteArray(3, '\0')));
    }
    // Characters of the device's code page, ASCII here, ended by the zero after them.
    void text(int at, const char *text) { bytes_.replace(at, qsizetype(std::strlen(text)), text); }
    void real(int at, float value) { put(at, std::bit_cast<std::uint32_t>(value)); }
    void flagged(int at, float value, bool good = true)
    {
        real(at, value);
        bytes_[at] = char((bytes_[at] & ~3) | (good ? 3 : 0));
    }
    void integer(int at, std::int32_t value) { put(at, std::uint32_t(value)); }
    void byte(int at, int value) { bytes_[at] = char(value); }
    // A total kept as a whole number of ten thousands and a float rest.
    void split(int at, std::int32_t tenThousands, float rest)
    {
        integer(at, tenThousands);
        real(at + 4, rest);
    }
    QByteArray sealed() const
    {
        QByteArray record = bytes_;
        AppendCrc16(record);
        return record;
    }

  private:
    void put(int at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = char(value >> (8 * i));
    }
    QByteArray bytes_;
};

// The day of calling-in device `device` (0, 1, ...).
QByteArray dailyRecord(const QDateTime &day, int device)
{
    NetRecord r(1, 124, day);
    r.flagged(5, 19.0f);                     // differential pressure
    r.real(9, 12500.0f + 250.0f * device);   // volume
    r.real(13, 400.0f);                      // volume at working conditions
    r.real(17, 12500.0f + 250.0f * device);  // volume at standard conditions
    r.real(29, 0.5f);                        // counter, float part
    r.flagged(33, 5.5f);                     // pressure
    r.flagged(37, 4.25f);                    // temperature
    r.integer(49, 0);                        // alarm durations
    r.integer(53, 0);
    r.byte(57, 1);                           // the counter reading is valid
    r.byte(61, 0x08);                        // units set
    r.integer(62, 123456);                   // counter
    r.flagged(66, 0.6875f);                  // density
    r.real(74, 425.5f);                      // energy
    r.split(78, 12, 3456.5f);                // counter at the start of the day
    r.split(86, 13, 2500.0f);                // volume
    r.split(94, 0, 0.0f);                    // volume during alarms
    r.split(102, 4, 1250.25f);               // energy
    r.split(110, 0, 0.0f);                   // energy during alarms
    r.real(118, 0.0f);                       // energy during alarms, of the day
    return r.sealed();
}

// The hour from `hour` of calling-in device `device`; the second device's pressure
// failed at 10:00.
QByteArray hourlyRecord(const QDateTime &hour, int device)
{
    const float step = float(hour.time().hour());
    NetRecord r(2, 76, hour);
    r.flagged(5, 18.5f);                 // differential pressure
    r.real(9, 480.0f + 10.0f * step);    // volume, first reading
    r.real(21, 18.25f);                  // differential pressure, second reading
    r.real(25, 500.0f + 10.0f * step);   // volume, second reading
    r.flagged(33, 5.25f, !(device == 1 && hour.time().hour() == 10)); // pressure
    r.flagged(37, 4.0f);                 // temperature
    r.flagged(66, 0.6875f);              // density
    return r.sealed();
}

// The alarm of calling-in device `device` at `time`: the pressure (kind 0,
// number 1) above its upper limit (code 1).
QByteArray alarmRecord(const QDateTime &time, int device)
{
    NetRecord r(16, 16, time);
    r.byte(5, 1);
    r.byte(6, 0);
    r.byte(7, 1);
    r.real(10, 7.625f + float(device));
    return r.sealed();
}

// An intervention: the upper pressure limit (kind 11) set from 7.5 to 8.
QByteArray interventionRecord(const QDateTime &time)
{
    NetRecord r(4, 24, time);
    r.byte(6, 11);
    r.real(8, 7.5f);
    r.real(12, 8.0f);
    return r.sealed();
}

// The alarm summary of the day: two alarms of situation 5 that lasted 8725 s,
// the volumes during them and the values at their end, flags as read.
QByteArray dailyAlarmRecord(const QDateTime &time)
{
    NetRecord r(3, 50, time);
    r.real(8, 750.0f);    // volume at working conditions
    r.real(12, 2000.0f);  // volume at standard conditions
    r.byte(19, 2);        // alarms
    r.integer(20, 5);     // situation, 64 bits
    r.integer(24, 0);
    r.flagged(28, 18.5f); // differential pressure
    r.flagged(32, 5.25f); // pressure
    r.flagged(36, 4.0f);  // temperature
    r.flagged(40, 0.6875f); // density
    r.integer(44, 8725);  // duration, whole seconds
    return r.sealed();
}

// The programmed parameters of calling-in device `device`, read at `time` and 30 s,
// laid out at their offsets in the adapter's packet (the record's own offset + 5):
// the first device measures with an orifice and sets the unit flag, the second
// with a counter, whose type and model stand where the orifice's values would.
QByteArray staticRecord(const QDateTime &time, int device)
{
    const auto at = [](int inPacket) { return inPacket - NetRecordHeader::kLength; };
    const bool orifice = device == 0;
    NetRecord r(5, 528);
    r.text(at(114), orifice ? "Vyezd-1 Severnyi uchastok" : "Vyezd-2 Zapadnyi uchastok"); // the run's name
    if (orifice) {
        r.real(at(178), 300.0f);   // pipe diameter, mm
        r.real(at(182), 150.5f);   // orifice diameter, mm
        r.real(at(186), 0.5f);     // flow cut-off
        r.real(at(190), 0.125f);   // roughness
        r.real(at(194), 2.5f);     // differential pressure switch point
        r.real(at(198), 2.0f);     // low cell
        r.real(at(202), 4.0f);     // high cell
        r.real(at(329), 11.25f);   // expansion of the orifice's steel: A, B, C
        r.real(at(333), 0.0078125f);
        r.real(at(337), -0.001953125f);
        r.real(at(341), 16.5f);    // of the pipe's steel
        r.real(at(345), 0.015625f);
        r.real(at(349), -0.00390625f);
    } else {
        r.text(at(178), "RVG G250");
        r.text(at(301), "BK\r\n");
    }
    r.real(at(206), 0.01171875f);  // viscosity
    r.byte(at(210), 10);           // contract hour
    r.real(at(215), 1.0f);         // counter calibration
    r.real(at(219), 25.0f);        // differential pressure upper limit
    r.real(at(227), 0.5f);         // counter range
    r.real(at(231), 1000.0f);
    r.text(at(239), "GOST-30319"); // the calculation standard, ten characters
    r.real(at(249), 0.6875f);      // density, CO2, N2
    r.real(at(253), 1.25f);
    r.real(at(257), 0.875f);
    r.real(at(269), 0.25f);        // pressure limits
    r.real(at(273), 7.5f);
    r.real(at(281), -40.0f);       // temperature limits
    r.real(at(285), 60.0f);
    r.byte(at(298), 3);            // minimum flow in alarm
    r.byte(at(299), orifice ? 0x28 : 0x00);
    r.byte(at(300), 1);            // flange tapping
    r.real(at(321), 33.5f);        // heat of combustion
    r.real(at(325), 0.984375f);    // flow coefficient
    r.byte(at(354), 5);            // growth of the volume
    r.text(at(355), "GRS Vostochnaya");
    r.text(at(381), orifice ? "20001" : "20002");
    r.text(at(419), "V45.26");
    r.minutes(at(459), time);
    r.byte(at(462), 30);
    r.byte(at(463), 45);           // firmware
    r.byte(at(464), 0x84);         // variant b1, calculation method
    r.byte(at(465), 0x02);         // variant b4
    r.byte(at(466), 26);           // board
    r.byte(at(467), 0x25);         // algorithm 5
    r.byte(at(468), 0x21);         // B153
    r.byte(at(469), orifice ? 0x09 : 0x01); // second board variant; accumulated totals on the first
    r.byte(at(470), 6);            // B163
    r.byte(at(471), 0x10);         // b65
    r.minutes(at(473), QDateTime(QDate(2024, 2, 29), QTime(9, 0)));  // configured
    r.minutes(at(477), QDateTime(QDate(2024, 1, 1), QTime(10, 0)));  // hourly archive from
    r.byte(at(480), 2);            // months of it
    r.minutes(at(481), QDateTime(QDate(2023, 6, 1), QTime(10, 0)));  // daily archive from
    r.byte(at(484), 4);
    return r.sealed();
}

QStringList linesOf(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines of a table dump without its header, sorted.
QStringList sortedRows(QStringList lines)
{
    if (!lines.isEmpty())
        lines.removeFirst();
    lines.sort();
    return lines;
}

} // namespace

namespace {

// The computer of this section on the emulated device of this protocol, address
// and firmware, serving its fixed archive (the type's when none is named).
Computer emulated(int number, const QString &type, int firmware, bool tcp, const QStringList &more,
                  const QString &archive = {})
{
    const QString served = archive.isEmpty() ? type : archive;
    return {number, type,
            QStringList{QStringLiteral("--protocol"), type, QStringLiteral("--address"), QString::number(number % 1000),
                        QStringLiteral("--firmware"), QString::number(firmware), QStringLiteral("--archive"),
                        sourceFile(QStringLiteral("archives/%1.txt").arg(served))}
                + more,
            tcp, firmware};
}

} // namespace

Computer mirelda(const QStringList &more) { return emulated(1, QStringLiteral("mirelda"), 30, false, more); }
Computer tarvenix(const QStringList &more) { return emulated(2, QStringLiteral("tarvenix"), 20, false, more); }
Computer cosvari(const QStringList &more) { return emulated(1005, QStringLiteral("cosvari"), 30, true, more); }
Computer quindle(const QStringList &more)
{
    return emulated(7, QStringLiteral("tarvenix"), 20, false, QStringList{QStringLiteral("--quindle")} + more);
}
Computer pelmark(const QStringList &more)
{
    // It keeps no archive the test reads; the emulator is given one all the same.
    Computer computer = emulated(8, QStringLiteral("controller"), 6, false, more, QStringLiteral("mirelda"));
    computer.type = QStringLiteral("Pelmark");
    return computer;
}
Computer mirelda45(const QStringList &more)
{
    return emulated(3, QStringLiteral("mirelda"), 45, false, QStringList{QStringLiteral("--little-endian")} + more,
                    QStringLiteral("mirelda45"));
}
Computer mireldaEeprom(const QStringList &more)
{
    return emulated(4, QStringLiteral("mirelda"), 30, false, QStringList{QStringLiteral("--eeprom")} + more,
                    QStringLiteral("eeprom"));
}
// Both speak the Mirelda protocol; the configuration names their type.
Computer delvane(const QStringList &more)
{
    Computer computer = emulated(5, QStringLiteral("mirelda"), 30, false, QStringList{QStringLiteral("--delvane")} + more,
                                 QStringLiteral("delvane"));
    computer.type = QStringLiteral("delvane");
    return computer;
}
Computer pendrel(const QStringList &more)
{
    Computer computer = emulated(6, QStringLiteral("mirelda"), 30, false, more);
    computer.type = QStringLiteral("pendrel");
    return computer;
}

void ChainTest::SetUp()
{
    MessagesTest::SetUp();
    qputenv("QUELMAR_PROGRAMS_DIR", QUELMAR_BIN_DIR);
    qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(homeDir()));
    // The archives' times are naive local times: one zone, without summer time.
    qputenv("TZ", "UTC");
    tzset();
    // The packet buffer hands records on at once.
    qputenv("QUELMAR_RECORD_PAUSE_MS", "1");
    ASSERT_TRUE(QDir(homeDir()).mkpath(QStringLiteral("base")));
}

void ChainTest::TearDown()
{
    callingIn_.clear();
    endDispatcher();
    closeScanner();
    for (const QString &caption : {kAdapter, kNetServer, kPacketBuffer})
        standin::endWindowOwners(caption);
    for (const std::unique_ptr<QProcess> &program : programs_) {
        program->kill();
        program->waitForFinished(5000);
    }
    programs_.clear();
    dispatcher_.reset();
    qunsetenv("QUELMAR_RECORD_PAUSE_MS");
    MessagesTest::TearDown();
}

QString ChainTest::startEmulator(const Computer &computer)
{
    programs_.push_back(std::make_unique<QProcess>());
    QProcess &emulator = *programs_.back();
    emulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    emulator.start(program("deviceemu"), computer.emulator + (computer.tcp ? QStringList{QStringLiteral("--tcp"),
                                                                                         QStringLiteral("0")}
                                                                           : QStringList{QStringLiteral("--pty")}));
    // "pty /dev/pts/N" or "tcp 127.0.0.1:port".
    if (!emulator.waitForReadyRead(qm::test::timeLimitMs(10s)))
        return {};
    const QString line = QString::fromUtf8(emulator.readLine()).trimmed();
    const QString address = line.section(QLatin1Char(' '), 1);
    return computer.tcp ? address.section(QLatin1Char(':'), 1) : address;
}

void ChainTest::writeConfiguration(const std::vector<Computer> &computers, const QStringList &addresses,
                                   int callingIn)
{
    // The dispatcher's trigger listener on a port of its own, when the dispatcher runs.
    QString ombrel = QStringLiteral("[modules]\nkalmet=kalmet.exe\nhistory=scan.hst\n"
                                    "[groups]\nlastGr=1\nlog=1\ndump=1\nportserv=%2\ntrigger_addr=127.0.0.1\n"
                                    "[SERV_PAR]\nportserv=%1\nlisten_addr=127.0.0.1\n")
                         .arg(serverPort_)
                         .arg(freePort());
    QString ports = QStringLiteral("[ports]\n");
    QString sections;
    int com = 0;
    for (std::size_t i = 0; i < computers.size(); ++i) {
        const Computer &c = computers[i];
        sections += QStringLiteral("[qor%1]\nname=ГРС %1\nrun1=Нитка 1\ntype=%2\nbaudRate=9600\n"
                                   "BaseDepth=2\nYearBase=2024\nMonthBase=3\nrepeat=2\nwait=2000\n")
                        .arg(c.number)
                        .arg(c.type);
        ++com;
        if (c.tcp) {
            // The channel of a TCP computer is keyed by com + address: kept apart from
            // the serial ports' keys.
            sections += QStringLiteral("com=%1\nconnect=TCP\nIP=127.0.0.1\nPORT=%2\n")
                            .arg(kTcpComBase + com)
                            .arg(addresses[i]);
        } else {
            ports += QStringLiteral("com%1=%2\n").arg(com).arg(addresses[i]);
            sections += QStringLiteral("com=%1\nconnect=DIRECT\n").arg(com);
        }
        if (c.firmware > 0 && c.type != QLatin1String("tarvenix"))
            sections += QStringLiteral("nVersPO=%1\n").arg(c.firmware);
    }
    for (int i = 0; i < callingIn; ++i)
        sections += QStringLiteral("[qor%1]\nname=Выезд %2\n").arg(kFirstSerial + std::uint32_t(i)).arg(i + 1);
    sections += QStringLiteral("[qor%1]\nname=Выезд без связи\nIPServ=1\n").arg(kSilentCallingIn);

    const auto write = [this](const QString &name, const QString &text) {
        QFile file(QDir(homeDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(codepage::toCp1251(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    };
    write(QStringLiteral("ombrel.ini"), ombrel + ports + sections);
    QString files = QStringLiteral("[Files]\nBase_Path=base\n");
    if (!tableServer_.isEmpty())
        files += QStringLiteral("TableServer=%1\nTablePassword=%2\n").arg(tableServer_, tablePassword_);
    write(QStringLiteral("Tarvenix.ini"), files);
}

void ChainTest::useTableServer(const QString &connection, const QString &password)
{
    tableServer_ = connection;
    tablePassword_ = password;
}

void ChainTest::startChain(const std::vector<Computer> &computers, int callingIn, Start start)
{
    QStringList addresses;
    for (const Computer &computer : computers) {
        addresses.append(startEmulator(computer));
        ASSERT_FALSE(addresses.last().isEmpty()) << "emulator " << computer.type.toStdString();
    }
    serverPort_ = freePort();
    writeConfiguration(computers, addresses, callingIn);

    if (start == Start::ByDispatcher) {
        dispatcherProgram_ = std::make_unique<QProcess>();
        dispatcherProgram_->setProcessChannelMode(QProcess::ForwardedChannels);
        dispatcherProgram_->setWorkingDirectory(homeDir());
        dispatcherProgram_->start(program("brennick"), {});
        ASSERT_TRUE(dispatcherProgram_->waitForStarted(5000));
    } else {
        dispatcher_ = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::DispatcherClass),
                                                       QString::fromUtf16(Caption::Dispatcher));
        dispatcher_->setHandler([this](const winmsg::Message &m) -> std::int32_t {
            if (m.msg == WM_REQUEST_DONE)
                ended_.append(m.lParam);
            return 0;
        });
        programs_.push_back(std::make_unique<QProcess>());
        QProcess &scanner = *programs_.back();
        scanner.setProcessChannelMode(QProcess::ForwardedChannels);
        scanner.setWorkingDirectory(homeDir());
        // "0": the scanner starts the adapter and keeps its window hidden.
        scanner.start(program("scanner"), {QStringLiteral("0")});
        ASSERT_TRUE(scanner.waitForStarted(5000));
    }
    ASSERT_NE(process::WaitForWindow(QString(), kScanner, qm::test::timeLimit(20s)), 0u);
    ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), kAdapter) != 0; }, 20s)) << "no adapter";
    ASSERT_TRUE(pumpUntil([this] { return listens(serverPort_); }, 20s)) << "no network server";
    ASSERT_TRUE(pumpUntil([] { return ownerOf(kPacketBuffer) != 0; }, 20s)) << "no packet buffer";
}

void ChainTest::endDispatcher()
{
    if (!dispatcherProgram_ || dispatcherProgram_->state() == QProcess::NotRunning)
        return;
    dispatcherProgram_->terminate();
    if (!dispatcherProgram_->waitForFinished(qm::test::timeLimitMs(20s)))
        dispatcherProgram_->kill();
    dispatcherProgram_->waitForFinished(5000);
}

void ChainTest::closeScanner()
{
    const winmsg::Hwnd scanner = winmsg::FindWindow(QString(), kScanner);
    if (scanner == 0)
        return;
    winmsg::PostMessage(scanner, WM_CLOSE, 0, 0);
    pumpUntil([] { return winmsg::FindWindow(QString(), kScanner) == 0; }, 20s);
}

bool ChainTest::tryOffer(int number, char letter)
{
    const std::optional<std::uint64_t> word =
        PollRequestWord::pack({.number = std::uint32_t(number), .run = 1, .letter = letter, .writeToDatabase = true});
    if (!word)
        return false;
    const winmsg::SendResult sent = winmsg::SendMessage(winmsg::FindWindow(QString(), kScanner), WM_POLL_REQUEST,
                                                        PollRequestWord::low(*word), PollRequestWord::high(*word), 15s);
    return sent.answered() && sent.result != 0;
}

bool ChainTest::offer(int number, char letter, std::chrono::milliseconds within)
{
    QElapsedTimer timer;
    timer.start();
    const auto limit = qm::test::timeLimit(within);
    while (!tryOffer(number, letter)) {
        if (timer.elapsed() >= limit.count())
            return false;
        // Busy: the dispatcher offers it again a moment later.
        pumpUntil([] { return false; }, 100ms);
    }
    return true;
}

bool ChainTest::requestEnded(int number, char letter) const
{
    const std::uint32_t request = std::uint8_t(letter) + 256u + std::uint32_t(number % 1000) * 65536u;
    return ended_.contains(request);
}

void ChainTest::startCallingIn(int devices, int messages, bool events)
{
    for (int i = 0; i < devices; ++i) {
        callingin::DeviceSettings settings;
        settings.port = serverPort_;
        settings.header = DevicePacket::Header{45, 26, 0, kFirstSerial + std::uint32_t(i), 7};
        settings.kinds = events ? "drLuas" : "dr";
        settings.messages = messages;
        settings.interval = 0ms;
        settings.replyTimeout = 5s;
        settings.sendLimit = 10;
        // Patient enough to outlast a restart of the network road.
        settings.callPause = 500ms;
        settings.callLimit = 80;
        settings.clock = [sent = 0]() mutable { return kFirstMessageAt.addSecs(3600 * sent++); };
        const QDateTime lastMessageAt = kFirstMessageAt.addSecs(3600 * (messages - 1));
        settings.record = [i, lastMessageAt](char letter, const QDateTime &time) -> std::optional<QByteArray> {
            switch (letter) {
            case 'd':
                return dailyRecord(time, i);
            case 'r':
                return hourlyRecord(time, i);
            case 's':
                // The programmed parameters come last: what the meter is, as the hourly
                // records before them say it too, stays in the ident row.
                return time == lastMessageAt ? std::optional(staticRecord(time, i)) : std::nullopt;
            }
            // Events come with the first message only.
            if (time != kFirstMessageAt)
                return std::nullopt;
            switch (letter) {
            case 'a':
                return alarmRecord(time, i);
            case 'u':
                return interventionRecord(time);
            }
            return dailyAlarmRecord(time);
        };
        callingIn_.push_back(std::make_unique<callingin::CallingInDevice>(settings));
        callingIn_.back()->start();
    }
}

const callingin::DeviceStats &ChainTest::callingInStats(int device) const
{
    return callingIn_.at(std::size_t(device))->stats();
}

bool ChainTest::callingInFinished() const
{
    return std::all_of(callingIn_.begin(), callingIn_.end(), [](const auto &device) { return device->isFinished(); });
}

QStringList ChainTest::rows(const QString &table, int pipe) const
{
    const QString base = QDir(homeDir()).filePath(QStringLiteral("base"));
    // On files a missing table needs no tool; on a server the tool finds it missing.
    if (tableServer_.isEmpty() && !QFile::exists(QDir(base).filePath(table + QStringLiteral(".DB"))))
        return {};
    QProcess tool;
    tool.start(program("packettool"), {QStringLiteral("dump"), table, QStringLiteral("--base"), base});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    const QByteArray dump = tool.readAllStandardOutput();
    // What the table held, for a look when it is not what the golden file says.
    QFile actual(QDir(QStringLiteral(ENDTOEND_ACTUAL_DIR)).filePath(table + QStringLiteral(".csv")));
    if (QDir().mkpath(QStringLiteral(ENDTOEND_ACTUAL_DIR)) && actual.open(QIODevice::WriteOnly))
        actual.write(dump);
    return pipeRows(sortedRows(linesOf(dump)), pipe);
}

QStringList ChainTest::pipeRows(QStringList rows, int pipe)
{
    if (pipe != 0) {
        const QString key = QString::number(pipe) + QLatin1Char(',');
        rows.removeIf([&key](const QString &line) { return !line.startsWith(key); });
    }
    return rows;
}

QStringList ChainTest::goldenRows(const QString &table, int pipe)
{
    QFile golden(sourceFile(QStringLiteral("goldens/%1.csv").arg(table)));
    if (!golden.open(QIODevice::ReadOnly))
        return {QStringLiteral("no golden file %1").arg(golden.fileName())};
    return pipeRows(sortedRows(linesOf(golden.readAll())), pipe);
}

void ChainTest::expectGoldenRows(const QString &table) const
{
    EXPECT_EQ(rows(table).join(QLatin1Char('\n')).toStdString(), goldenRows(table).join(QLatin1Char('\n')).toStdString())
        << "table " << table.toStdString() << " (what it holds: " ENDTOEND_ACTUAL_DIR "/" << table.toStdString()
        << ".csv)";
}

int ChainTest::archiveRecords(const QString &archive, char letter)
{
    QFile file(sourceFile(QStringLiteral("archives/%1.txt").arg(archive)));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString prefix = QStringLiteral("record %1 ").arg(QLatin1Char(letter));
    int count = 0;
    for (const QString &line : linesOf(file.readAll()))
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

ombrel::Ombrel ChainTest::ombrel() const
{
    return ombrel::Ombrel(QDir(homeDir()).filePath(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter);
}

bool ChainTest::scannerLogHas(const QByteArray &text) const
{
    const QDir home(homeDir());
    for (const QString &name : home.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile log(home.filePath(name));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text))
            return true;
    }
    return false;
}

pid_t ChainTest::ownerOf(const QString &caption)
{
    const QList<winmsg::WindowInfo> windows = winmsg::EnumWindows(QString(), caption);
    return windows.isEmpty() ? 0 : windows.first().pid;
}

} // namespace qm::endtoend::test

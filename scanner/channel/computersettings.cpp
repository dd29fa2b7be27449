/*
 * Builds one computer's settings from its configuration section, working on a copy so that a
 * refused value leaves the held settings alone. readComputerSettings runs the helpers in a fixed
 * order: link, board, pacing, family, facts, runs, names. Later steps depend on earlier ones: the
 * facts need the board and the family, and the runs need the eeprom flag. Only the link and pacing
 * steps can refuse a section; the others narrow or translate what they read. For adapter
 * connections the link step also reads a calibration file, whose faults are logged but refuse
 * nothing.
 */
#include "scanner/channel/computersettings.h"

#include "common/device.h"
#include "platform/paths/paths.h"
#include "scanner/channel/adapterfile.h"
#include "scanner/channel/texts.h"

#include <QFile>

namespace qm::scanner {

namespace {

namespace key = ombrel::qor;
using QorSection = ombrel::SectionReader<ombrel::Kind::Qor>;

constexpr int kMaxCom = 255;

bool inRange(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

// Keeps the low eight bits, so a larger value wraps: 266 becomes 10. Callers do not check the
// range first.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

QString upper(const QString &text) { return text.toUpper(); }

// Records of the daily-alarm archive: boards 10..14 keep fewer.
int dailyAlarmRingSize(int board) { return board < 10 || board > 14 ? 22528 : 5632; }

// Link and exchange keys, in the order the reader has always taken them; false on
// the first refused value. Connect kinds with a line adapter read the adapter file.
bool readLink(const ombrel::Ombrel &ini, int number, const QorSection &q, LinkSettings &link, const LogSink &log)
{
    link.com = q.read(key::com);
    // Both ends count as valid: 1 and 255 pass, 0 and 256 are refused. Fields already written stay
    // in the caller's copy, which is dropped on refusal.
    if (!inRange(link.com, 1, kMaxCom))
        return false;
    const auto connect = connectKindFromText(q.read(key::connect));
    if (!connect)
        return false;
    link.connect = *connect;
    link.baud = q.read(key::baudRate);
    if (!inRange(link.baud, 110, 256000))
        return false;
    link.modemInit = q.read(key::iniString);
    link.dialText = q.read(key::atDial);
    link.dialRepeats = q.read(key::dialRpt);
    if (link.dialRepeats < 1)
        return false;
    link.connectWait = q.read(key::connectWait);
    if (link.connectWait < 1000)
        return false;
    AdapterSettings &adapter = link.adapter;
    adapter.line = q.read(key::line);
    adapter.speed = q.read(key::speed);
    adapter.transmitLevel = q.read(key::outAmpl);
    adapter.receiveLevel = q.read(key::inpAmpl);
    if (!inRange(adapter.line, 0, 7) || !inRange(adapter.speed, 0, 5) || !inRange(adapter.transmitLevel, 0, 255)
        || !inRange(adapter.receiveLevel, 0, 255))
        return false;
    // This has to follow the reads above, because the file's first two fields replace the receive
    // and transmit levels taken from the section.
    if (link.connect == ConnectKind::Adapter || link.connect == ConnectKind::PhoneAdapter)
        readAdapterCalibration(ini, number, adapter, log);
    link.radioAddress = q.read(key::addr);
    link.radio8Bit = q.read(key::vPad);
    link.ipAddress = q.read(key::IP);
    link.tcpPort = q.read(key::PORT);
    link.repeat = q.read(key::repeat);
    // The last check doubles as the result, so a zero or negative repeat refuses the section.
    return link.repeat >= 1;
}

// Pacing keys that follow the board in the section's order.
bool readPacing(const QorSection &q, LinkSettings &link)
{
    link.preamble = byteOf(q.read(key::preamb));
    link.wait = q.read(key::wait);
    // A wait below 100 refuses the section, as does an interval below 10 further down; the
    // preamble is only narrowed to a byte.
    if (link.wait < 100)
        return false;
    link.interval = q.read(key::interval);
    return link.interval >= 10;
}

// Some types set two flags, so a test of tarvenix alone also matches Quindle and Brastow, and a
// test of pendrel also matches Delvane.
DeviceFamily familyOfType(const QString &type, bool initiative)
{
    DeviceFamily family;
    family.initiative = initiative;
    switch (deviceTypeFromText(type)) {
    case DeviceType::Tarvenix:
        family.tarvenix = true;
        break;
    case DeviceType::Quindle:
        family.tarvenix = family.quindle = true;
        break;
    case DeviceType::Brastow:
        family.tarvenix = family.brastow = true;
        break;
    case DeviceType::Pendrel:
        family.pendrel = true;
        break;
    case DeviceType::Cosvari:
        family.cosvari = true;
        break;
    case DeviceType::Pelmark:
        family.pelmark = true;
        break;
    case DeviceType::Delvane:
        family.pendrel = family.delvane = true;
        break;
    // Neither sets a type flag; an unrecognised type is accepted here rather than refused.
    case DeviceType::Mirelda:
    case DeviceType::Unknown:
        break;
    }
    return family;
}

void readDates(const QorSection &q, DeviceDates &dates)
{
    dates.configuration = q.read(key::configDate);
    dates.hourlyBegin = q.read(key::hourlyArchiveBegin);
    dates.dailyBegin = q.read(key::dailyArchiveBegin);
    dates.monthlyBegin = q.read(key::monthlyArchiveBegin);
    dates.sutkiBase = q.read(key::SutkiBase);
    dates.hourBase = q.read(key::HourBase);
    dates.mesBase = q.read(key::MesBase);
    dates.baseDepthIs2 = q.read(key::BaseDepth) == 2;
    dates.monthBase = byteOf(q.read(key::MonthBase));
    dates.yearBase = ombrel::storedYear(q.read(key::YearBase));
}

// Both board limits are inclusive; passing the same number twice tests for a single board.
bool isVersion37On(int firmware, int board, int lowest, int highest)
{
    return firmware == 37 && inRange(board, lowest, highest);
}

// Device keys after the family; `facts` holds what the branches do not read.
void readFacts(const ombrel::Ombrel &ini, const QorSection &q, const DeviceFamily &family, DeviceFacts &facts)
{
    facts.byteSwap = q.read(key::swap) == 0;
    // For other families the key is not read and the value already in the facts stays.
    if (family.pelmark)
        facts.controllerStatus = ini.groups().read(ombrel::groups::status) == 1;
    const bool pendrel = family.pendrel;
    // Several flags below are masked with pendrel, which by now also covers computers with the
    // eeprom flag. Without it a nonzero key still gives false.
    facts.passwConst = q.read(key::passw_const) != 0 && pendrel;
    // Identification writes gost2005 for every Mirelda-protocol computer, and the names
    // of Cosvari parameters depend on it too: only the Tarvenix family and the
    // controller have no such calculation.
    facts.gost2005 = q.read(key::gost2005) != 0 && !family.tarvenix && !family.pelmark;
    const int b153 = q.read(key::b153);
    facts.b153Bit02 = (b153 & 0x02) && pendrel;
    facts.b153Bit04 = (b153 & 0x04) && pendrel;
    facts.b153Bit20 = (b153 & 0x20) && pendrel;
    facts.needRpassw = q.read(key::NeedRpassw);
    facts.b65 = byteOf(q.read(key::b65));
    facts.cmd8b96 = byteOf(q.read(key::cmd8b96));
    facts.noSummerWinter = q.read(key::no_summer_winter) != 0 && pendrel;
    facts.noless25 = q.read(key::noless25) != 0;
    facts.firmware = facts.firmwareCopy = byteOf(q.read(key::nVersPO));
    const int b163 = q.read(key::b163);
    // With b163 = 0x46 and firmware 30 both flags are set. Firmware 29 clears the first, and b163
    // = 0x02 gives neither, because the second needs both bits of 0x06.
    facts.b163Bit40 = facts.firmware > 29 && (b163 & 0x40);
    facts.b163Bits6 = (b163 & 0x06) == 0x06;
    facts.poIndH = q.read(key::poIndH);
    readDates(q, facts.dates);
    facts.ktr3coeff = q.read(key::ktr3coeff) != 0;
    // Firmware 37 on board 21 or boards 26 to 29 reads a method for each run; other combinations
    // read the single compress key. The branch not taken leaves its fields as they were.
    if (isVersion37On(facts.firmware, facts.board, 21, 21) || isVersion37On(facts.firmware, facts.board, 26, 29)) {
        for (int k = 1; k <= 3; ++k) {
            const int alg = q.read(key::Alg, k);
            // At most one of the five flags is set: alg 4 sets the fourth, while 3 or a value
            // above 5 sets none.
            facts.methods[static_cast<std::size_t>(k - 1)] = {alg == 0, alg == 1, alg == 2, alg == 4, alg == 5};
        }
    } else {
        facts.compressOff = q.read(key::compress) == 0;
    }
    // Zero means true here, as with swap and compress above: the key's sense is the reverse of the
    // field's.
    facts.differentialPressure = q.read(key::flow) == 0;
    facts.reqToSec = q.read(key::req_to_sec) != 0;
    facts.gasBlend = q.read(key::gas_blend) != 0;
}

// Empty or unrecognised text falls back to gas without a message.
Substance substanceOf(const QString &text)
{
    const QString value = upper(text);
    if (value == QLatin1String("CONDENSAT-AUTO"))
        return Substance::CondensateAuto;
    if (value == QLatin1String("CONDENSAT-HAND"))
        return Substance::CondensateHand;
    return Substance::Gas;
}

void readRun(const QorSection &q, int k, bool eeprom, RunSettings &run)
{
    run.counterRaw = q.read(key::count, k);
    run.counter = run.counterRaw != 0;
    // With the eeprom flag the press key is not read and the pressure counts as gauge. Otherwise
    // only ABS, in any letter case, means absolute; an empty value means gauge.
    run.gaugePressure = eeprom || upper(q.read(key::press, k)) != QLatin1String("ABS");
    run.substance = substanceOf(q.read(key::substance, k));
    run.ont = q.read(key::ONT, k) != 0;
    run.gasDensity = q.read(key::gas_dens, k) != 0;
    run.ultrasonic = q.read(key::Ultr, k) != 0;
    run.isQ = q.read(key::isQ, k) != 0;
    run.gasReportPath = q.read(key::gq417_, k);
}

// Keys every computer has, calling-in controllers too.
void readNames(const QorSection &q, ComputerSettings &settings)
{
    ComputerNames &names = settings.names;
    for (int k = 1; k <= 3; ++k)
        names.runs[static_cast<std::size_t>(k - 1)] = q.read(key::run, k);
    names.computer = q.read(key::name);
    names.password = q.read(key::password);
    // Cut from the password just read; left(12) gives the whole text when it is shorter.
    names.shortPassword = names.password.left(12);
    names.accessCode = q.read(key::Kod);
    settings.facts.ostrev = q.read(key::ostrev);
    settings.facts.opStFXP = q.read(key::OpStFXP);
}

} // namespace

// Letter case does not matter, as the text is upper-cased before the table is searched: r_adapter
// gives PhoneAdapter. Unknown text gives nothing, which makes readLink refuse the section.
std::optional<ConnectKind> connectKindFromText(const QString &text)
{
    static const struct {
        const char *name;
        ConnectKind kind;
    } kKinds[] = {
        {"DIRECT", ConnectKind::Direct},   {"PHONE", ConnectKind::Phone},
        {"ADAPTER", ConnectKind::Adapter}, {"RADIOPAD", ConnectKind::RadioPad},
        {"MOSCAD", ConnectKind::Moscad},   {"R_ADAPTER", ConnectKind::PhoneAdapter},
        {"TCP", ConnectKind::Tcp},
    };
    const QString value = upper(text);
    for (const auto &kind : kKinds) {
        if (value == QLatin1String(kind.name))
            return kind.kind;
    }
    return std::nullopt;
}

bool isInitiativeController(const ombrel::Ombrel &ini, int number) { return ini.qor(number).read(key::IPServ) != 0; }

std::optional<ComputerSettings> readComputerSettings(const ombrel::Ombrel &ini, int number,
                                                     const ComputerSettings &held, const LogSink &log)
{
    const QorSection q = ini.qor(number);
    const bool initiative = q.read(key::IPServ) != 0;
    // A calling-in controller has no link of the scanner's own: it starts afresh
    // rather than from the computer the channel served before.
    ComputerSettings settings = initiative ? ComputerSettings{} : held;
    // For a calling-in controller the first operand is already false, so neither the link keys nor
    // the adapter file is read.
    if (!initiative && !readLink(ini, number, q, settings.link, log))
        return std::nullopt;
    // The board must be set before readFacts, which chooses between methods and the compress key
    // by it. The ring size is taken from the narrowed byte, not from the raw key.
    settings.facts.board = byteOf(q.read(key::nPlat));
    settings.facts.dailyAlarmRing = dailyAlarmRingSize(settings.facts.board);
    if (!initiative && !readPacing(q, settings.link))
        return std::nullopt;
    settings.family = familyOfType(q.read(key::type), initiative);
    settings.link.rs232 = upper(q.read(key::iterface)) == QLatin1String("RS-232");
    settings.facts.eeprom = initiative || q.read(key::eeprom) != 0;
    // This must come before readFacts: a Mirelda computer with the eeprom flag can have its
    // passw_const, b153 and no_summer_winter flags set only because pendrel is added here.
    settings.family.pendrel = settings.family.pendrel || settings.facts.eeprom;
    readFacts(ini, q, settings.family, settings.facts);
    // readFacts overwrites reqToSec from the key, so the flag for calling-in controllers is added
    // afterwards.
    settings.facts.reqToSec = settings.facts.reqToSec || initiative;
    for (int k = 1; k <= 3; ++k)
        readRun(q, k, settings.facts.eeprom, settings.runs[static_cast<std::size_t>(k - 1)]);
    readNames(q, settings);
    return settings;
}

void readAdapterCalibration(const ombrel::Ombrel &ini, int number, AdapterSettings &adapter, const LogSink &log)
{
    // Defaults are set before the file is opened, so a missing file or line leaves no options from
    // an earlier calibration; the two levels keep the values passed in.
    adapter.calibration = AdapterCalibration{};
    const QString path = paths::findNoCase(paths::mapWindowsPath(ini.modules().read(ombrel::modules::adapt_cfg)));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        log(text::kAdapterFileOpenFailed.toString());
        return;
    }
    const AdapterFileLine line = parseAdapterFileLine(file.readAll(), number);
    if (line.status == AdapterFileLine::Status::LineMissing) {
        log(text::kAdapterLineMissing.toString());
        return;
    }
    // Each field counts when the line holds it, also when a later one is missing.
    const auto has = [&](int n) { return line.fieldsRead >= n; };
    // Fields are numbered from 1, so field(8) reads index 7. Ask has(n) first, as this does not
    // check that the line held the field.
    const auto field = [&](int n) { return line.fields[static_cast<std::size_t>(n - 1)]; };
    AdapterCalibration &options = adapter.calibration;
    if (has(1))
        adapter.receiveLevel = field(1);
    if (has(2))
        adapter.transmitLevel = field(2);
    if (has(3))
        options.rOption = field(3) != 0;
    if (has(4))
        options.fOption = field(4) != 0;
    if (has(5))
        options.dEnable = field(5) != 0;
    if (has(6))
        options.cCommand = field(6) != 0;
    if (has(7))
        options.mcValue = field(7);
    if (has(8))
        options.dValue = field(8) != 0;
    // Logged after the fields have been applied: with three fields read, both levels and rOption
    // come from the file and the other options keep their defaults.
    if (line.status == AdapterFileLine::Status::FieldMissing)
        log(text::kAdapterFieldMissing.toString());
}

} // namespace qm::scanner

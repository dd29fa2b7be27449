/*
 * Turns one flow computer's section into the entries the editor shows: stored numbers and words
 * become list rows, and values outside a list become a default row. loadFlowComputer fills the
 * settings in steps from one snapshot; the calling-in flag is read early, because it decides which
 * steps run. For a calling-in controller setCallingIn comes last and blanks what belongs to a
 * polled one.
 */
#include "confeditor/flowcomputer.h"

#include "confeditor/flowcomputertexts.h"

#include <algorithm>

namespace qm::confeditor {

namespace key = ombrel::qor;

namespace {

using QorReader = ombrel::SectionReader<ombrel::Kind::Qor>;

constexpr int kMaxStuff = 255;
constexpr int kTextChars = 127; // name and organisation
constexpr int kMsPerSecond = 1000;
constexpr int kDefaultPreamble = 5;
constexpr int kOddSpeedRow = 3; // what a speed outside the list reads as
constexpr int kDefaultBaudRate = 2400;
constexpr int kArchiveStarts = 3;
// The RTS delay shown when the file has none: for the loaded baud rate, and for one chosen later.
constexpr char kLoadedRtsDelay[] = "150";
constexpr char kChosenRtsDelay[] = "120";

// In the order of Link, since linkOfText and linkText convert between index and enumerator by a
// plain cast.
constexpr std::array<const char *, 7> kLinkTexts{"direct", "phone",     "adapter", "radiopad",
                                                 "moscad", "r_adapter", "TCP"};

// The value itself when it is a row, 0 to rows - 1, otherwise the fallback. For a list stored from
// 1 the caller passes the value less one, so a stored 0 arrives as -1 and gets the fallback too.
int rowOrDefault(int value, std::size_t rows, int fallback)
{
    return value >= 0 && std::size_t(value) < rows ? value : fallback;
}

int typeRow(const QString &type)
{
    const auto *at = std::find(kTypeRows.begin(), kTypeRows.end(), deviceTypeFromText(type));
    return at == kTypeRows.end() ? kMireldaRow : int(at - kTypeRows.begin());
}

int baudRow(int baudRate)
{
    // A speed outside the list, such as 1234, shows as 2400, row 3; that entry must stay in
    // kBaudRates, or the second search would end past the list.
    const auto *at = std::find(kBaudRates.begin(), kBaudRates.end(), baudRate);
    if (at == kBaudRates.end())
        at = std::find(kBaudRates.begin(), kBaudRates.end(), kDefaultBaudRate);
    return int(at - kBaudRates.begin());
}

// The density splits only "gas" into two rows; an unknown text gives Gas even when the density is
// set.
int mediumOf(const QString &substance, int gasDensity)
{
    if (substance.compare(QLatin1String("gas"), Qt::CaseInsensitive) == 0)
        return gasDensity != 0 ? GasWithDensity : Gas;
    if (substance.compare(QLatin1String("condensat-hand"), Qt::CaseInsensitive) == 0)
        return CondensateByHand;
    if (substance.compare(QLatin1String("condensat-auto"), Qt::CaseInsensitive) == 0)
        return CondensateAuto;
    return Gas;
}

void loadChromatograph(const QorReader &q, FlowComputerSettings &s)
{
    s.chromModel = rowOrDefault(q.read(key::typ_chrom), text::ChromModelRows.size(), 0);
    s.concentrationUnit = rowOrDefault(q.read(key::cnc_chrom), text::ConcentrationUnitRows.size(), 0);
    s.heatUnit = rowOrDefault(q.read(key::tpl_chrom), text::HeatUnitRows.size(), 0);
    s.calculation = rowOrDefault(q.read(key::rasch_chrom), text::CalculationRows.size(), 0);
    s.reportForm = rowOrDefault(q.read(key::rpt_chrom), text::ReportFormRows.size(), 0);
}

void loadDeviceOptions(const ombrel::Ombrel &ini, const QorReader &q, FlowComputerSettings &s)
{
    loadChromatograph(q, s);
    s.analyser = q.read(key::GQ417) != 0;
    s.accumulation = QString::number(q.read(key::tacc));
    s.ktr3 = q.read(key::ktr3coeff) != 0;
    s.gasBlend = q.read(key::gas_blend) != 0;
    s.interface = q.read(key::iterface).compare(QLatin1String("rs-485"), Qt::CaseInsensitive) == 0 ? Bell485 : Rs232;
    s.baudRate = baudRow(q.read(key::baudRate));
    // Looked up by the speed in the section, not by the row shown: for 1234 the list shows 2400,
    // yet br_1234 is read.
    s.rtsDelay = ini.rts().readText(ombrel::rts::br_, q.read(key::baudRate), QString::fromLatin1(kLoadedRtsDelay));
}

void loadRun(const QorReader &q, int k, bool callingIn, RunSettings &run)
{
    run.name = q.read(key::run, k);
    run.composition = q.read(key::stuff, k);
    // A calling-in controller's run loads only its name and composition; the lists stay at kNoRow
    // and the meter off.
    if (callingIn)
        return;
    run.pressure = q.read(key::press, k).compare(QLatin1String("abs"), Qt::CaseInsensitive) == 0 ? Absolute : Gauge;
    run.medium = mediumOf(q.read(key::substance, k), q.read(key::gas_dens, k));
    run.meter = q.read(key::count, k) != 0;
    run.meterType = run.meter ? q.read(key::count_type, k) : QString();
}

void loadLink(const QorReader &q, FlowComputerSettings &s)
{
    s.accessCodeNeeded = q.read(key::NeedRpassw) != 0;
    s.accessCode = q.read(key::Kod);
    s.preamble = rowOrDefault(q.read(key::preamb), kPreambles, kDefaultPreamble);
    s.port = q.readText(key::com);
    // Addresses are stored from 1: 1 gives row 0, 246 gives row 245, and 0 or 247 falls back to
    // row 0.
    s.rtu = rowOrDefault(q.read(key::rtu) - 1, kRtuAddresses, 0);
    s.replyTime = QString::number(q.read(key::wait));
    s.replyGap = QString::number(q.read(key::interval));
    s.repetitions = QString::number(q.read(key::repeat));
    s.modemString = q.read(key::iniString);
    s.dialCommand = q.read(key::atDial);
    s.connectionWait = QString::number(q.read(key::connectWait) / kMsPerSecond);
    s.dialRepetitions = QString::number(q.read(key::dialRpt));
    s.line = rowOrDefault(q.read(key::line), kLines, 0);
    s.adapterSpeed = rowOrDefault(q.read(key::speed), text::AdapterSpeedRows.size(), kOddSpeedRow);
    s.transmitLevel = QString::number(q.read(key::outAmpl));
    s.receiveLevel = QString::number(q.read(key::inpAmpl));
    s.radioAddress = q.read(key::addr);
    s.eightBit = q.read(key::vPad) != 0;
    s.ipAddress = q.read(key::IP);
    s.tcpPort = q.readText(key::PORT);
}

} // namespace

QList<CompositionRow> compositionRows(const ombrel::Ombrel &ini)
{
    QList<CompositionRow> rows;
    // Unnamed compositions are left out, so a row's value is the section number j, not its place
    // in the list.
    for (int j = 1; j <= kMaxStuff; ++j) {
        const QString name = ini.stuff(j).read(ombrel::stuff::name);
        if (!name.isEmpty())
            rows.append({name, j});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CompositionRow &a, const CompositionRow &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    rows.prepend({QString(), 0});
    return rows;
}

Link linkOfText(const QString &connect)
{
    for (std::size_t row = 0; row < kLinkTexts.size(); ++row) {
        if (connect.compare(QLatin1String(kLinkTexts[row]), Qt::CaseInsensitive) == 0)
            return Link(row);
    }
    return Link::Direct;
}

QString linkText(Link link)
{
    return QString::fromLatin1(kLinkTexts[std::size_t(link)]);
}

FlowComputerSettings loadFlowComputer(const ombrel::Ombrel &ini, int number)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    const QorReader q = snapshot.qor(number);
    FlowComputerSettings s;
    s.name = q.read(key::name, QString()).left(kTextChars);
    s.callingIn = q.read(key::IPServ) == 1;
    // The number of a calling-in controller is its serial number, so no address or node is worked
    // out from it; 0 is a new flow computer, which starts in node 0 without an address.
    if (!s.callingIn && number != 0) {
        s.address = QString::number(addressOf(number));
        s.node = QString::number(nodeOf(number));
    } else {
        s.node = QStringLiteral("0");
    }
    s.type = typeRow(q.read(key::type));
    if (!s.callingIn)
        loadDeviceOptions(snapshot, q, s);
    s.archiveStart = rowOrDefault(q.read(key::BaseDepth), kArchiveStarts, 0);
    s.month = q.readText(key::MonthBase);
    s.year = q.readText(key::YearBase);
    // nrun 3 gives row 2, and 0 or 4 gives row 0, one run.
    s.runCount = rowOrDefault(q.read(key::nrun) - 1, kRuns, 0);
    for (int k = 1; k <= kRuns; ++k)
        loadRun(q, k, s.callingIn, s.run(k));
    // Needs the analyser flag that loadDeviceOptions sets; for a calling-in controller it is still
    // false, so the report files stay empty.
    for (int k = 1; k <= kRuns && s.analyser; ++k)
        s.run(k).reportFile = q.read(key::gq417_, k);
    s.link = int(linkOfText(q.read(key::connect)));
    s.password = q.read(key::password);
    if (!s.callingIn)
        loadLink(q, s);
    s.organisation = q.read(key::nazvorg).left(kTextChars);
    if (s.callingIn) {
        const int iniType = q.read(key::IniType);
        // Types 1 and 2 become rows 0 and 1; with any other no row is chosen.
        s.callingInType = iniType >= 1 && iniType <= 2 ? iniType - 1 : kNoRow;
        s.serialNumber = QString::number(number);
        // Last, because it overrides what was loaded above: the type becomes Mirelda and the node
        // "0" is blanked.
        setCallingIn(s, true);
    }
    return s;
}

QString rtsDelayForBaudRate(const ombrel::Ombrel &ini, int baudRow)
{
    if (baudRow < 0 || baudRow >= int(kBaudRates.size()))
        return {};
    return ini.rts().readText(ombrel::rts::br_, kBaudRates[std::size_t(baudRow)], QString::fromLatin1(kChosenRtsDelay));
}

// The accumulation period, never shown, keeps its value: blanked, it would be written as 0.
void setCallingIn(FlowComputerSettings &s, bool callingIn)
{
    s.callingIn = callingIn;
    if (callingIn)
        s.type = kMireldaRow;
    // Done in both directions, so clearing the box also leaves these texts empty and these lists
    // without a row.
    s.node.clear();
    s.analyser = false;
    s.accessCodeNeeded = false;
    s.preamble = kNoRow;
    s.ktr3 = false;
    s.gasBlend = false;
    s.port.clear();
    s.interface = kNoRow;
    s.rtsDelay.clear();
    s.baudRate = kNoRow;
    s.replyTime.clear();
    s.replyGap.clear();
    s.repetitions.clear();
    s.link = kNoRow;
    // Names and compositions are kept, since a calling-in controller has them too.
    for (RunSettings &run : s.runs) {
        run.pressure = kNoRow;
        run.medium = kNoRow;
    }
}

} // namespace qm::confeditor

#include "confeditor/flowcomputersave.h"

#include "confeditor/flowcomputerrules.h"
#include "confeditor/flowcomputertexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace qm::confeditor {

namespace key = ombrel::qor;

namespace {

using QorReader = ombrel::SectionReader<ombrel::Kind::Qor>;

constexpr int kMsPerSecond = 1000;
constexpr int kMaxCom = 255;
constexpr int kMaxSite = 8;
constexpr int kMaxLastNode = 255; // what [groups] lastGr reads as at most

struct Range {
    int control;
    QString FlowComputerSettings::*field;
    int low;
    int high;
    const char16_t *message;
};

// Checked whether the field is shown or not: a hidden field keeps what it loaded.
const Range kRanges[] = {
    {fc::ReplyTime, &FlowComputerSettings::replyTime, 100, 100000, text::InvalidReplyTime},
    {fc::ReplyGap, &FlowComputerSettings::replyGap, 10, 20000, text::InvalidReplyGap},
    {fc::Repetitions, &FlowComputerSettings::repetitions, 1, 100, text::InvalidRepetitions},
    {fc::ConnectionWait, &FlowComputerSettings::connectionWait, 5, 300, text::InvalidConnectionWait},
    {fc::DialRepetitions, &FlowComputerSettings::dialRepetitions, 1, 1000, text::InvalidDialRepetitions},
    {fc::TransmitLevel, &FlowComputerSettings::transmitLevel, 0, 255, text::InvalidTransmitLevel},
    {fc::ReceiveLevel, &FlowComputerSettings::receiveLevel, 0, 255, text::InvalidReceiveLevel},
};

FlowComputerRefusal refusal(int control, const char16_t *message)
{
    return {{control, QString::fromUtf16(message)}, {}};
}

bool isChromatograph(const FlowComputerSettings &s)
{
    return !s.callingIn && s.type == kChromatographRow;
}

bool isRow(int row, std::size_t rows)
{
    return row >= 0 && std::size_t(row) < rows;
}

// The node typed or chosen: a decimal number, else −1.
int nodeOfField(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString trimmed = text.trimmed();
    return digits.match(trimmed).hasMatch() ? trimmed.toInt() : -1;
}

// Modems take their commands in either case and host names are not case
// sensitive, so texts that differ only in case reach the same device.
bool sameTarget(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Ports are compared as the numbers the scanner opens ("01" is COM1).
bool samePort(const QString &a, const QString &b)
{
    const int portA = intOfField(a);
    const int portB = intOfField(b);
    return portA > 0 && portB > 0 ? portA == portB : sameTarget(a, b);
}

// Another flow computer at the same address over the same kind of link must be
// told apart by its port, telephone number, line, radio address or IP address.
FlowComputerCheck linkConflict(const QorReader &other, const FlowComputerSettings &s)
{
    if (other.read(key::IPServ) == 1 || linkOfText(other.read(key::connect)) != s.linkKind())
        return std::nullopt; // a calling-in controller is reached by no link
    switch (s.linkKind()) {
    case Link::Direct:
        if (samePort(other.readText(key::com), s.port))
            return refusal(fc::Port, text::DirectLinkConflict);
        break;
    case Link::Phone:
    case Link::RemoteAdapter:
        if (sameTarget(other.read(key::atDial), s.dialCommand))
            return refusal(fc::DialCommand, text::PhoneLinkConflict);
        break;
    case Link::Adapter: {
        const int line = other.read(key::line);
        if ((line >= 0 && line < kLines ? line : 0) == s.line)
            return refusal(fc::Line, text::AdapterLinkConflict);
        break;
    }
    case Link::Radio:
        if (sameTarget(other.read(key::addr), s.radioAddress))
            return refusal(fc::RadioAddress, text::RadioLinkConflict);
        break;
    case Link::Tcp:
        if (sameTarget(other.read(key::IP), s.ipAddress))
            return refusal(fc::IpAddress, text::TcpLinkConflict);
        break;
    case Link::Moscad:
        break;
    }
    return std::nullopt;
}

// Whether another flow computer has the number, and the first link conflict.
struct Others {
    bool numberTaken = false;
    FlowComputerCheck conflict;
};

Others compareWithOthers(const ombrel::Ombrel &snapshot, int editedNumber, int number, const FlowComputerSettings &s)
{
    Others others;
    const int address = intOfField(s.address);
    for (const int other : snapshot.computerNumbers()) {
        if (other == editedNumber)
            continue;
        if (other == number)
            others.numberTaken = true;
        else if (!s.callingIn && !others.conflict && addressOf(other) == address)
            others.conflict = linkConflict(snapshot.qor(other), s);
    }
    return others;
}

FlowComputerCheck checkRanges(const FlowComputerSettings &s)
{
    for (const Range &range : kRanges) {
        if (!inRange(intOfField(s.*range.field), range.low, range.high))
            return refusal(range.control, range.message);
    }
    return std::nullopt;
}

// What the scanner can connect to: a dotted IPv4 address of a host, or a host name,
// no longer than the scanner keeps.
bool isHostAddress(const QString &text)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    static const QRegularExpression name(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)*[A-Za-z]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    const QString host = text.trimmed();
    if (host.isEmpty() || host.size() > key::IP.maxChars[ombrel::Reader::Scanner])
        return false;
    if (const QRegularExpressionMatch match = dotted.match(host); match.hasMatch()) {
        quint64 value = 0;
        for (int part = 1; part <= 4; ++part) {
            const int byte = match.captured(part).toInt();
            if (byte > 255)
                return false;
            value = value * 256 + quint64(byte);
        }
        return value != 0 && value != 0xFFFFFFFFu; // no host and every host
    }
    return name.match(host).hasMatch();
}

// Entries the scanner would refuse the flow computer for.
FlowComputerCheck checkLink(const FlowComputerSettings &s)
{
    if (!isRow(s.link, text::LinkKindRows.size()))
        return refusal(fc::LinkKind, text::InvalidLinkKind);
    const int port = intOfField(s.port);
    switch (s.linkKind()) {
    case Link::Moscad:
        if (!inRange(port, 1, kMaxSite))
            return refusal(fc::Port, text::InvalidSiteNumber);
        break;
    case Link::Tcp:
        break; // the port field is hidden; the scanner keys the channel by it and the address
    default:
        if (!inRange(port, 1, kMaxCom))
            return refusal(fc::Port, text::InvalidComPort);
        break;
    }
    if (!isRow(s.baudRate, kBaudRates.size()))
        return refusal(fc::BaudRate, text::InvalidBaudRate); // every link kind: the scanner needs one
    if (!isChromatograph(s) && !isRow(s.preamble, kPreambles))
        return refusal(fc::Preamble, text::InvalidPreamble);
    if (s.linkKind() == Link::Tcp && !isHostAddress(s.ipAddress))
        return refusal(fc::IpAddress, text::InvalidIpAddress);
    return std::nullopt;
}

FlowComputerCheck checkCallingIn(const ombrel::Ombrel &snapshot, int editedNumber, const FlowComputerSettings &s)
{
    const int serial = intOfField(s.serialNumber);
    if (!inRange(serial, 1, kMaxSerialNumber)) {
        const QString range =
            QString::asprintf(QString::fromUtf16(text::AllowedWholeRange).toUtf8().constData(), 1, kMaxSerialNumber);
        return FlowComputerRefusal{{fc::SerialNumber, range}, QString::fromUtf16(text::InvalidSerialNumber)};
    }
    if (serial != editedNumber && compareWithOthers(snapshot, editedNumber, serial, s).numberTaken)
        return refusal(fc::SerialNumber, text::InvalidComputerAddress);
    return std::nullopt;
}

FlowComputerCheck checkPolled(const ombrel::Ombrel &snapshot, int editedNumber, const FlowComputerSettings &s)
{
    const int node = nodeOfField(s.node);
    const int address = intOfField(s.address);
    const int number = enteredNumber(s);
    const Others others = compareWithOthers(snapshot, editedNumber, number, s);
    if (others.conflict)
        return others.conflict;
    if (!inRange(node, 0, kMaxNode))
        return refusal(fc::Node, text::InvalidComputerAddress); // the scanner polls no other node
    if (!inRange(address, 1, kMaxAddress) || (number != editedNumber && others.numberTaken))
        return refusal(fc::Address, text::InvalidComputerAddress);
    if (FlowComputerCheck refused = checkRanges(s))
        return refused;
    return checkLink(s);
}

QString typeText(const FlowComputerSettings &s)
{
    return deviceTypeText(s.callingIn ? DeviceType::Mirelda : kTypeRows[std::size_t(s.type)]);
}

QString baudRateText(const FlowComputerSettings &s)
{
    return QString::number(kBaudRates[std::size_t(s.baudRate)]);
}

QString pressureText(int pressure)
{
    return QLatin1String(pressure == Absolute ? "abs" : "izb");
}

QString substanceText(int medium)
{
    switch (medium) {
    case CondensateByHand:
        return QStringLiteral("condensat-hand");
    case CondensateAuto:
        return QStringLiteral("condensat-auto");
    default:
        return QStringLiteral("gas");
    }
}

// A key that the type fixes rather than a field.
constexpr int kNoField = 0;

// The writes of a save into one section. A key is written where the programs would
// read something other than what the dialog showed: it is missing, or holds a value
// of another meaning. A key that already means what its field shows keeps its line
// as the file holds it ("ABS" for "abs", 24 for 2024). A field the dialog hid
// showed nothing, so a value its key holds stays.
template <ombrel::Kind K>
class SaveWriter {
public:
    SaveWriter(ombrel::SectionWriter<K> out, ombrel::SectionReader<K> held, const FieldStates &states)
        : out_(std::move(out)), held_(std::move(held)), states_(states)
    {
    }

    template <typename T>
    void write(int field, const ombrel::Key<K, T> &key, const std::type_identity_t<ombrel::detail::ValueOf<T>> &value)
    {
        if (!keeps(field, held_.has(key), held_.holds(key, value)))
            out_.write(key, value);
    }
    template <typename T>
    void write(int field, const ombrel::KeyFamily<K, T> &key, int k,
               const std::type_identity_t<ombrel::detail::ValueOf<T>> &value)
    {
        if (!keeps(field, held_.has(key, k), held_.holds(key, k, value)))
            out_.write(key, k, value);
    }
    template <typename T>
    void writeText(int field, const ombrel::Key<K, T> &key, const QString &typed)
    {
        if (!keeps(field, held_.has(key), held_.holdsText(key, typed)))
            out_.writeText(key, typed);
    }
    template <typename T>
    void writeText(int field, const ombrel::KeyFamily<K, T> &key, int k, const QString &typed)
    {
        if (!keeps(field, held_.has(key, k), held_.holdsText(key, k, typed)))
            out_.writeText(key, k, typed);
    }
    template <typename T>
    void remove(int field, const ombrel::KeyFamily<K, T> &key, int k)
    {
        if (!keeps(field, held_.has(key, k), held_.readsAsDefault(key, k)))
            out_.remove(key, k);
    }

private:
    bool keeps(int field, bool present, bool agrees) const
    {
        return agrees || (present && field != kNoField && !states_.value(field).shown);
    }

    ombrel::SectionWriter<K> out_;
    ombrel::SectionReader<K> held_;
    const FieldStates &states_;
};

using QorSave = SaveWriter<ombrel::Kind::Qor>;
using RtsSave = SaveWriter<ombrel::Kind::Rts>;

// The RTS delay is kept per baud rate, for every channel of the scanner.
void writeInterface(RtsSave &rts, QorSave &q, const FlowComputerSettings &s)
{
    const bool rs485 = s.interface == Bell485;
    q.write(fc::Interface, key::iterface, QLatin1String(rs485 ? "rs-485" : "rs-232"));
    if (!rs485)
        return;
    rts.write(fc::RtsDelay, ombrel::rts::delay, 1);
    rts.writeText(fc::RtsDelay, ombrel::rts::br_, kBaudRates[std::size_t(s.baudRate)],
                  ombrel::rtsDelayText(s.rtsDelay.trimmed()));
}

void writeModem(QorSave &q, const FlowComputerSettings &s)
{
    q.write(fc::ModemString, key::iniString, s.modemString);
    q.write(fc::DialCommand, key::atDial, s.dialCommand);
    q.write(fc::ConnectionWait, key::connectWait, intOfField(s.connectionWait) * kMsPerSecond);
    q.write(fc::DialRepetitions, key::dialRpt, intOfField(s.dialRepetitions));
}

void writeAdapter(QorSave &q, const FlowComputerSettings &s)
{
    q.write(fc::Line, key::line, s.line);
    q.write(fc::AdapterSpeed, key::speed, s.adapterSpeed);
    q.write(fc::TransmitLevel, key::outAmpl, intOfField(s.transmitLevel));
    q.write(fc::ReceiveLevel, key::inpAmpl, intOfField(s.receiveLevel));
}

void writeLink(QorSave &q, const FlowComputerSettings &s)
{
    q.writeText(fc::Port, key::com, s.port.trimmed());
    q.write(fc::Rtu, key::rtu, s.rtu + 1);
    q.writeText(fc::BaudRate, key::baudRate, baudRateText(s));
    q.write(fc::ReplyTime, key::wait, intOfField(s.replyTime));
    q.write(fc::ReplyGap, key::interval, intOfField(s.replyGap));
    q.write(fc::Repetitions, key::repeat, intOfField(s.repetitions));
    q.write(fc::LinkKind, key::connect, linkText(s.linkKind()));
    switch (s.linkKind()) {
    case Link::Phone:
        writeModem(q, s);
        break;
    case Link::Adapter:
        writeAdapter(q, s);
        break;
    case Link::RemoteAdapter:
        writeModem(q, s);
        writeAdapter(q, s);
        break;
    case Link::Radio:
        q.write(fc::RadioAddress, key::addr, s.radioAddress);
        q.write(fc::EightBit, key::vPad, s.eightBit ? 1 : 0);
        break;
    case Link::Tcp:
        q.write(fc::IpAddress, key::IP, s.ipAddress.trimmed());
        if (isChromatograph(s)) {
            q.writeText(fc::TcpPort, key::PORT, s.tcpPort);
            q.write(fc::CallingIn, key::IPServ, 0);
            q.write(fc::CallingInType, key::IniType, s.callingInType + 1);
        }
        break;
    case Link::Direct:
    case Link::Moscad:
        break;
    }
}

void writeArchiveStart(QorSave &q, const FlowComputerSettings &s)
{
    q.write(fc::FromGivenDepth, key::BaseDepth, s.archiveStart);
    q.writeText(fc::Year, key::YearBase, s.year);
    q.writeText(fc::Month, key::MonthBase, s.month);
}

// Nothing else: the password, the preamble and the runs past the first keep what
// the section held.
void writeChromatograph(RtsSave &rts, QorSave &q, const FlowComputerSettings &s)
{
    writeInterface(rts, q, s);
    writeLink(q, s);
    q.write(kNoField, key::nrun, 1);
    q.write(kNoField, key::run, 1, QString());
    q.write(fc::ChromModel, key::typ_chrom, s.chromModel);
    q.write(fc::ConcentrationUnit, key::cnc_chrom, s.concentrationUnit);
    q.write(fc::HeatUnit, key::tpl_chrom, s.heatUnit);
    q.write(fc::Calculation, key::rasch_chrom, s.calculation);
    q.write(fc::ReportForm, key::rpt_chrom, s.reportForm);
    q.write(fc::Organisation, key::nazvorg, s.organisation);
    writeArchiveStart(q, s);
}

void writeRun(QorSave &q, int k, const FlowComputerSettings &s)
{
    const RunSettings &run = s.run(k);
    q.write(fc::runName(k), key::run, k, run.name);
    q.write(fc::composition(k), key::stuff, k, run.composition);
    if (s.callingIn)
        return;
    q.write(fc::pressure(k), key::press, k, pressureText(run.pressure));
    q.write(fc::medium(k), key::substance, k, substanceText(run.medium));
    if (run.medium == GasWithDensity)
        q.write(fc::medium(k), key::gas_dens, k, 1);
    else
        q.remove(fc::medium(k), key::gas_dens, k);
    q.write(fc::reportFile(k), key::gq417_, k, run.reportFile);
    q.write(fc::meter(k), key::count, k, run.meter ? 1 : 0);
    if (run.meter)
        q.write(fc::meterType(k), key::count_type, k, run.meterType);
}

void writeFlowComputerKeys(RtsSave &rts, QorSave &q, const FlowComputerSettings &s)
{
    const bool polled = !s.callingIn;
    if (polled) {
        q.write(fc::Accumulation, key::tacc, intOfField(s.accumulation));
        q.write(fc::Ktr3, key::ktr3coeff, s.ktr3 ? 1 : 0);
        q.write(fc::Analyser, key::GQ417, s.analyser ? 1 : 0);
        q.write(fc::GasBlend, key::gas_blend, s.gasBlend ? 1 : 0);
        writeInterface(rts, q, s);
    }
    writeArchiveStart(q, s);
    q.write(fc::RunCount, key::nrun, s.runCount + 1);
    for (int k = 1; k <= kRuns; ++k)
        writeRun(q, k, s);
    if (polled) {
        q.write(fc::AccessCodeNeeded, key::NeedRpassw, s.accessCodeNeeded ? 1 : 0);
        q.write(fc::AccessCode, key::Kod, s.accessCode);
    }
    q.write(fc::Password, key::password, s.password);
    if (polled) {
        q.write(fc::Preamble, key::preamb, s.preamble);
        writeLink(q, s);
    }
    q.write(fc::CallingIn, key::IPServ, s.callingIn ? 1 : 0);
    if (s.callingIn)
        q.write(fc::CallingInType, key::IniType, s.callingInType + 1);
    q.write(fc::Organisation, key::nazvorg, s.organisation);
    if (polled)
        q.writeText(fc::TcpPort, key::PORT, s.tcpPort);
}

// The keys of the section that the entries give, where the file as it is now
// (`held`, the section before a renumbering) does not already mean them.
ombrel::Batch sectionKeys(const ombrel::Ombrel &current, int heldNumber, int number, const FlowComputerSettings &s)
{
    const FieldStates states = fieldStates(s);
    ombrel::Batch batch;
    QorSave q(batch.qor(number), current.qor(heldNumber), states);
    RtsSave rts(batch.rts(), current.rts(), states);
    q.write(fc::Name, key::name, s.name);
    q.write(fc::Type, key::type, typeText(s));
    if (isChromatograph(s))
        writeChromatograph(rts, q, s);
    else
        writeFlowComputerKeys(rts, q, s);
    return batch;
}

// The scanner walks the nodes up to [groups] lastGr.
void raiseLastNode(const ombrel::Ombrel &snapshot, ombrel::Batch &batch, int node)
{
    const int lastNode = std::min(snapshot.groups().read(ombrel::groups::lastGr), kMaxLastNode);
    if (node > lastNode)
        batch.groups().write(ombrel::groups::lastGr, node);
}

} // namespace

int enteredNumber(const FlowComputerSettings &s)
{
    if (s.callingIn)
        return intOfField(s.serialNumber);
    return computerNumber(std::max(nodeOfField(s.node), 0), intOfField(s.address));
}

FlowComputerCheck checkFlowComputer(const ombrel::Ombrel &ini, int editedNumber, const FlowComputerSettings &s)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    return s.callingIn ? checkCallingIn(snapshot, editedNumber, s) : checkPolled(snapshot, editedNumber, s);
}

// Under the file's lock, from the file as it is then: a renumbered section takes
// along every device fact the scanner wrote up to this moment.
bool writeFlowComputer(const ombrel::Ombrel &ini, int editedNumber, const FlowComputerSettings &s)
{
    const int number = enteredNumber(s);
    return ini.update([&](const ombrel::Ombrel &current) {
        ombrel::Batch batch;
        const bool renumbered = editedNumber != 0 && number != editedNumber;
        if (renumbered) {
            batch.qor(number).copyFrom(current.qor(editedNumber));
            batch.qor(editedNumber).removeSection();
        }
        if (!s.callingIn)
            raiseLastNode(current, batch, nodeOfField(s.node));
        batch.append(sectionKeys(current, renumbered ? editedNumber : number, number, s));
        return batch;
    });
}

} // namespace qm::confeditor

/*
 * Checks how a flow computer's settings are read from its [qor<N>] section, judged, written back
 * and turned into shown or enabled fields. A typical path is to write a small ombrel.ini, load
 * settings, change a few, pass them to checkFlowComputer and then writeFlowComputer, and compare
 * the file's lines. The number ties these steps together: node × 1000 + address for an ordinary
 * computer, the serial number for one that calls in, 0 for a new one. List choices are often held
 * as rows, so the value in the file can differ: runCount 1 is written as nrun=2.
 */
#include "confeditor/flowcomputer.h"
#include "confeditor/flowcomputerrules.h"
#include "confeditor/flowcomputersave.h"
#include "confeditor/flowcomputertexts.h"
#include "confeditor/tests/fixture.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::confeditor {

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. It
// therefore stands outside the unnamed namespace below, where that lookup would not see it.
void PrintTo(const FlowComputerRefusal &refused, std::ostream *out)
{
    *out << "field " << refused.refusal.control << ": " << refused.refusal.message.toStdString();
    // Only some refusals bring a caption of their own, such as the one for a serial number out of
    // range.
    if (!refused.caption.isEmpty())
        *out << " (" << refused.caption.toStdString() << ")";
}

namespace {

// The message constants are UTF-16 arrays; without a length, fromUtf16 reads up to the terminating
// zero.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The expected result for a refusal at one field. The caption stays empty, so a refusal that
// carries a caption does not compare equal and has to be spelled out in full.
FlowComputerCheck refused(int control, const char16_t *message)
{
    return FlowComputerRefusal{{control, u(message)}, {}};
}

class FlowComputerTest : public test::ConfigTest {
  protected:
    // A new reader for each call, so a check after a write does not depend on what an earlier
    // reader object may still hold.
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // A new flow computer as the editor opens it, with a node and an address.
    FlowComputerSettings newComputer(int node, int address) const
    {
        // Number 0 asks for the defaults of a new computer; the RTS delay among them still comes
        // from the file, so a test that cares about it writes [rts] first.
        FlowComputerSettings s = loadFlowComputer(ini(), 0);
        s.node = QString::number(node);
        s.address = QString::number(address);
        // The defaults leave the port empty. A valid one here lets a test spoil a single field and
        // know that the refusal comes from that field.
        s.port = QStringLiteral("1");
        return s;
    }

    // An editedNumber of 0 means that no existing section belongs to these settings, so a section
    // that already has their number counts as taken.
    FlowComputerCheck check(const FlowComputerSettings &s, int editedNumber = 0) const
    {
        return checkFlowComputer(ini(), editedNumber, s);
    }

    // The section's lines from `first` up to, without, the line that starts with `end`.
    QStringList linesFrom(const QString &section, const QString &first, const QString &end) const
    {
        const QStringList lines = sectionLines(section);
        const qsizetype from = lines.indexOf(first);
        // When `first` is missing, from and to are both -1, the loop does not run and the result
        // is empty. When no line starts with `end`, the result reaches to the end of the section.
        qsizetype to = from;
        while (to >= 0 && to < lines.size() && !lines[to].startsWith(end))
            ++to;
        return from < 0 ? QStringList{} : lines.mid(from, to - from);
    }
};

TEST_F(FlowComputerTest, ANewFlowComputerShowsTheDefaultsOfTheConfigurationProgram)
{
    // The default baud rate is 2400, so the delay of exactly this key must turn up in the new
    // computer's settings.
    writeIni({"[rts]", "br_2400=-30"});
    const FlowComputerSettings s = loadFlowComputer(ini(), 0);
    EXPECT_FALSE(s.callingIn);
    EXPECT_EQ(s.address, "");
    EXPECT_EQ(s.node, "0");
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.type, kMireldaRow);
    EXPECT_EQ(s.linkKind(), Link::Direct);
    EXPECT_EQ(s.port, "");
    // baudRate is a row of kBaudRates and not the rate itself, hence the lookup.
    EXPECT_EQ(kBaudRates[std::size_t(s.baudRate)], 2400);
    // Loaded with the sign the file has. An entry without a sign is written with a minus: 5
    // becomes br_9600=-5 in the writing test below.
    EXPECT_EQ(s.rtsDelay, "-30");
    EXPECT_EQ(s.interface, Rs232);
    EXPECT_EQ(s.preamble, 5);
    // Row 0 stands for RTU address 1: the rows start at 0 and the addresses at 1.
    EXPECT_EQ(s.rtu, 0);
    EXPECT_EQ(s.replyTime, "4000");
    EXPECT_EQ(s.replyGap, "1000");
    EXPECT_EQ(s.repetitions, "6");
    EXPECT_EQ(s.modemString, "at&fE0s0=0");
    EXPECT_EQ(s.dialCommand, "atd");
    EXPECT_EQ(s.connectionWait, "50");
    EXPECT_EQ(s.dialRepetitions, "3");
    EXPECT_EQ(s.adapterSpeed, 4);
    EXPECT_EQ(s.transmitLevel, "172");
    EXPECT_EQ(s.receiveLevel, "251");
    EXPECT_EQ(s.ipAddress, "0.0.0.0");
    EXPECT_EQ(s.tcpPort, "911");
    EXPECT_EQ(s.accumulation, "60");
    EXPECT_EQ(s.year, "0");
    // Row 0 of the run count means one run; all three runs have settings whatever the count.
    EXPECT_EQ(s.runCount, 0);
    for (const RunSettings &run : s.runs) {
        EXPECT_EQ(run.pressure, Gauge);
        EXPECT_EQ(run.medium, Gas);
        EXPECT_EQ(run.composition, 0);
    }
}

TEST_F(FlowComputerTest, LoadingReadsOddValuesAsTheEditorShowsThem)
{
    // Values outside a list fall back to a default row: rtu=246 is the last address and gives row
    // 245, while 247 gives row 0; nrun=3 gives row 2 and nrun=4 row 0. Words are matched without
    // regard to case. The connection wait is in milliseconds in the file and in whole seconds in
    // the editor, so 12345 shows as 12. A meter type or report file is shown only when the key
    // that switches it on is set.
    const struct {
        const char *line;
        std::function<bool(const FlowComputerSettings &)> shows;
    } cases[] = {
        {"type=PELMARK", [](const auto &s) { return s.type == kChromatographRow; }},
        {"type=Delvane", [](const auto &s) { return s.type == 7; }},
        {"type=unknown", [](const auto &s) { return s.type == kMireldaRow; }},
        {"connect=Moscad", [](const auto &s) { return s.linkKind() == Link::Moscad; }},
        {"connect=tcp", [](const auto &s) { return s.linkKind() == Link::Tcp; }},
        {"connect=modem", [](const auto &s) { return s.linkKind() == Link::Direct; }},
        {"baudRate=1234", [](const auto &s) { return kBaudRates[std::size_t(s.baudRate)] == 2400; }},
        {"baudRate=115200", [](const auto &s) { return s.baudRate == 15; }},
        {"preamb=11", [](const auto &s) { return s.preamble == 5; }},
        {"preamb=0", [](const auto &s) { return s.preamble == 0; }},
        {"rtu=247", [](const auto &s) { return s.rtu == 0; }},
        {"rtu=246", [](const auto &s) { return s.rtu == 245; }},
        {"line=8", [](const auto &s) { return s.line == 0; }},
        {"speed=6", [](const auto &s) { return s.adapterSpeed == 3; }},
        {"nrun=4", [](const auto &s) { return s.runCount == 0; }},
        {"nrun=3", [](const auto &s) { return s.runCount == 2; }},
        {"iterface=RS-485", [](const auto &s) { return s.interface == Bell485; }},
        {"connectWait=12345", [](const auto &s) { return s.connectionWait == "12"; }},
        {"press2=ABS", [](const auto &s) { return s.run(2).pressure == Absolute; }},
        {"substance1=gas\r\ngas_dens1=1", [](const auto &s) { return s.run(1).medium == GasWithDensity; }},
        {"substance1=Condensat-Auto", [](const auto &s) { return s.run(1).medium == CondensateAuto; }},
        {"substance3=water", [](const auto &s) { return s.run(3).medium == Gas; }},
        {"count2=0\r\ncount_type2=RVG", [](const auto &s) { return s.run(2).meterType.isEmpty(); }},
        {"gq417_1=c:\\gq\\run1.txt", [](const auto &s) { return s.run(1).reportFile.isEmpty(); }},
        {"GQ417=1\r\ngq417_1=c:\\gq\\run1.txt",
         [](const auto &s) { return s.run(1).reportFile == "c:\\gq\\run1.txt"; }},
    };
    for (const auto &c : cases) {
        // An entry with a CR LF inside becomes two lines of the file, which is how a case sets a
        // key together with the one it depends on.
        writeIni({"[qor2005]", "name=Node 2", QString::fromLatin1(c.line)});
        const FlowComputerSettings s = loadFlowComputer(ini(), 2005);
        EXPECT_TRUE(c.shows(s)) << c.line;
        // 2005 splits into node 2 and address 5.
        EXPECT_EQ(s.node, "2");
        EXPECT_EQ(s.address, "5");
    }
}

TEST_F(FlowComputerTest, ACallingInControllerShowsItsSerialNumberAndNoLink)
{
    // The section holds a type, a link, a port and a wait on purpose: IPServ=1 must make the
    // loader pass over them all.
    writeIni({"[qor12345678]", "name=ТЭЦ", "IPServ=1", "IniType=2", "type=Pelmark", "connect=phone", "com=4",
              "wait=9000", "run1=Вход", "stuff1=3", "[stuff3]", "name=Уренгой"});
    const FlowComputerSettings s = loadFlowComputer(ini(), 12345678);
    EXPECT_TRUE(s.callingIn);
    EXPECT_EQ(s.serialNumber, "12345678");
    // IniType counts from 1 and the row from 0, so 2 is row 1.
    EXPECT_EQ(s.callingInType, 1);
    EXPECT_EQ(s.address, "");
    EXPECT_EQ(s.node, "");
    EXPECT_EQ(s.type, kMireldaRow);
    // kNoRow leaves a list without a selection, which differs from row 0, a real choice.
    EXPECT_EQ(s.link, kNoRow);
    EXPECT_EQ(s.port, "");
    EXPECT_EQ(s.replyTime, "");
    EXPECT_EQ(s.baudRate, kNoRow);
    EXPECT_EQ(s.run(1).name, "Вход");
    // The number of the [stuff3] section and not a row: with one named composition, the list has
    // just two rows.
    EXPECT_EQ(s.run(1).composition, 3);
    EXPECT_EQ(s.run(1).pressure, kNoRow);
}

TEST_F(FlowComputerTest, CompositionsAreListedByNameAfterAnEmptyRow)
{
    writeIni({"[stuff1]", "name=Ямбург", "[stuff2]", "name=", "[stuff3]", "name=Уренгой", "[stuff9]", "name=Азот"});
    // [stuff2] has an empty name and is left out. The others are sorted by name, so each row
    // carries its section number along: the second row is composition 9.
    EXPECT_EQ(compositionRows(ini()), (QList<CompositionRow>{{"", 0}, {"Азот", 9}, {"Уренгой", 3}, {"Ямбург", 1}}));
}

// Two flow computers of one address and link kind must differ in what tells them
// apart on the link; calling-in controllers have no link.
TEST_F(FlowComputerTest, ConflictTable)
{
    // Each of these helpers enters what the conflict check compares for one link kind. This one
    // needs only a port, because a new computer already has a direct link.
    const auto direct = [](FlowComputerSettings &s) { s.port = "3"; };
    const auto phone = [](FlowComputerSettings &s) {
        s.link = int(Link::Phone);
        s.dialCommand = "atd5551234";
    };
    // Upper case here against lower case in the file, so that the two match only if case is
    // ignored.
    const auto remote = [](FlowComputerSettings &s) {
        s.link = int(Link::RemoteAdapter);
        s.dialCommand = "ATD5551234";
    };
    const auto adapter = [](FlowComputerSettings &s) {
        s.link = int(Link::Adapter);
        s.line = 0;
    };
    // Lower case, to be compared with R12 in the file.
    const auto radio = [](FlowComputerSettings &s) {
        s.link = int(Link::Radio);
        s.radioAddress = "r12";
    };
    const auto tcp = [](FlowComputerSettings &s) {
        s.link = int(Link::Tcp);
        s.ipAddress = "Gw7.example";
    };
    // Site 2, the same as in the file's section; at one address that would be a clash on another
    // link kind, but here it is allowed.
    const auto moscad = [](FlowComputerSettings &s) {
        s.link = int(Link::Moscad);
        s.port = "2";
    };
    // The cases come in pairs: one where the telling value is equal, perhaps written otherwise,
    // and one where it differs. com=03 equals port 3 because ports are compared as numbers. A
    // computer without atDial counts as having the default atd, so two computers with no telephone
    // number clash.
    const struct {
        const char *what;
        QStringList other; // another flow computer, always at address 5
        std::function<void(FlowComputerSettings &)> enter;
        FlowComputerCheck expected;
    } cases[] = {
        {"same port, same kind",
         {"[qor1005]", "connect=direct", "com=3"},
         direct,
         refused(fc::Port, text::DirectLinkConflict)},
        {"the same port number written otherwise",
         {"[qor1005]", "connect=DIRECT", "com=03"},
         direct,
         refused(fc::Port, text::DirectLinkConflict)},
        {"another port", {"[qor1005]", "connect=direct", "com=4"}, direct, std::nullopt},
        {"another address", {"[qor1006]", "connect=direct", "com=3"}, direct, std::nullopt},
        {"another link kind", {"[qor1005]", "connect=phone", "com=3"}, direct, std::nullopt},
        {"a calling-in controller", {"[qor12345005]", "IPServ=1", "connect=direct", "com=3"}, direct, std::nullopt},
        {"same telephone number",
         {"[qor1005]", "connect=phone", "atDial=atd5551234"},
         phone,
         refused(fc::DialCommand, text::PhoneLinkConflict)},
        {"telephone number differing only in case",
         {"[qor1005]", "connect=r_adapter", "atDial=atd5551234"},
         remote,
         refused(fc::DialCommand, text::PhoneLinkConflict)},
        {"no telephone number reads as atd",
         {"[qor1005]", "connect=phone"},
         [](FlowComputerSettings &s) { s.link = int(Link::Phone); },
         refused(fc::DialCommand, text::PhoneLinkConflict)},
        {"another telephone number", {"[qor1005]", "connect=phone", "atDial=atd5551235"}, phone, std::nullopt},
        {"same line",
         {"[qor1005]", "connect=adapter", "line=0"},
         adapter,
         refused(fc::Line, text::AdapterLinkConflict)},
        {"a line outside the list reads as the first",
         {"[qor1005]", "connect=adapter", "line=9"},
         adapter,
         refused(fc::Line, text::AdapterLinkConflict)},
        {"another line", {"[qor1005]", "connect=adapter", "line=1"}, adapter, std::nullopt},
        {"radio address differing only in case",
         {"[qor1005]", "connect=radiopad", "addr=R12"},
         radio,
         refused(fc::RadioAddress, text::RadioLinkConflict)},
        {"another radio address", {"[qor1005]", "connect=radiopad", "addr=R13"}, radio, std::nullopt},
        {"host name differing only in case",
         {"[qor1005]", "connect=TCP", "IP=gw7.EXAMPLE"},
         tcp,
         refused(fc::IpAddress, text::TcpLinkConflict)},
        {"another IP address", {"[qor1005]", "connect=TCP", "IP=10.0.0.1"}, tcp, std::nullopt},
        {"MOSCAD never conflicts", {"[qor1005]", "connect=moscad", "com=2"}, moscad, std::nullopt},
    };
    for (const auto &c : cases) {
        writeIni(c.other);
        // This is number 2005 and the other computer is mostly 1005. The number is free, so a
        // refusal can only come from the link, and it shows that the node does not keep two
        // computers of one address apart.
        FlowComputerSettings s = newComputer(2, 5);
        c.enter(s);
        EXPECT_EQ(check(s), c.expected) << c.what;
    }
}

TEST_F(FlowComputerTest, AComputerBeingEditedIsComparedWithEveryOtherWhereverItStands)
{
    // A clashing section stands before the edited one, so a search that stopped at the edited
    // section's place or looked only behind it would miss one. [qor7] has the same port but
    // another address and must not matter.
    writeIni({"[qor2005]", "connect=direct", "com=3", "[qor1005]", "connect=direct", "com=3", "[qor7]", "com=3"});
    FlowComputerSettings s = loadFlowComputer(ini(), 1005);
    s.port = "3";
    EXPECT_EQ(check(s, 1005), refused(fc::Port, text::DirectLinkConflict));
    // Port 4 is used by no other section, so the edited computer passes.
    s.port = "4";
    EXPECT_EQ(check(s, 1005), std::nullopt);
}

TEST_F(FlowComputerTest, TheNumberMustBeFreeWithANodeTheScannerPollsAndAnAddressOnTheWire)
{
    // Both sections are on a phone link while the settings under test are direct. No link conflict
    // can arise, and each refusal comes from the number alone.
    writeIni({"[groups]", "lastGr=7", "[qor2005]", "connect=phone", "[qor8005]", "connect=phone", "com=1"});
    // A node from 0 to 7 and an address from 1 to 254 are judged first as single fields, then the
    // number they make must be free. Node 2 with address 5 makes 2005: refused for a new computer
    // and for 3006, which would be moved onto an existing section, but accepted for 2005 itself.
    // Being the edited number does not help 8005, whose node is out of range.
    const struct {
        const char *node;
        int address;
        int editedNumber;
        FlowComputerCheck expected;
    } cases[] = {
        {"2", 6, 0, std::nullopt},
        {"7", 254, 0, std::nullopt},
        {"8", 6, 0, refused(fc::Node, text::InvalidComputerAddress)},
        {"8", 5, 8005, refused(fc::Node, text::InvalidComputerAddress)}, // the scanner never polls it
        {"", 6, 0, refused(fc::Node, text::InvalidComputerAddress)},
        {"-1", 6, 0, refused(fc::Node, text::InvalidComputerAddress)},
        {"2", 255, 0, refused(fc::Address, text::InvalidComputerAddress)},
        {"2", 0, 0, refused(fc::Address, text::InvalidComputerAddress)},
        {"2", 5, 0, refused(fc::Address, text::InvalidComputerAddress)},    // [qor2005] exists
        {"2", 5, 3006, refused(fc::Address, text::InvalidComputerAddress)}, // renumbered onto it
        {"2", 5, 2005, std::nullopt},                                       // itself
    };
    for (const auto &c : cases) {
        FlowComputerSettings s = newComputer(0, c.address);
        // Set as text after newComputer, which takes an int and could not give an empty node.
        s.node = QString::fromLatin1(c.node);
        EXPECT_EQ(check(s, c.editedNumber), c.expected) << "node " << c.node << " address " << c.address;
    }
}

TEST_F(FlowComputerTest, ACallingInControllerNeedsAFreeSerialNumberInRange)
{
    // One section of each kind: serial numbers and ordinary numbers name the same [qor<N>]
    // sections, so serial number 1005 is refused although an ordinary computer holds it.
    writeIni({"[qor12345678]", "IPServ=1", "[qor1005]", "connect=direct", "com=3"});
    // The one expected refusal here with a caption: the message tells the range and the caption
    // says what is wrong.
    const FlowComputerRefusal range{{fc::SerialNumber, QStringLiteral("Допустимый диапазон: 1 ... 99999999")},
                                    u(text::InvalidSerialNumber)};
    const struct {
        const char *serial;
        int editedNumber;
        FlowComputerCheck expected;
    } cases[] = {
        {"0", 0, range},
        {"100000000", 0, range},
        {"", 0, range},
        {"1", 0, std::nullopt},
        {"99999999", 0, std::nullopt},
        {"1005", 0, refused(fc::SerialNumber, text::InvalidComputerAddress)},
        {"12345678", 0, refused(fc::SerialNumber, text::InvalidComputerAddress)},
        {"12345678", 12345678, std::nullopt},
    };
    for (const auto &c : cases) {
        // Address 0 would be refused for an ordinary computer; after setCallingIn only the serial
        // number is judged.
        FlowComputerSettings s = newComputer(0, 0);
        setCallingIn(s, true);
        s.serialNumber = QString::fromLatin1(c.serial);
        EXPECT_EQ(check(s, c.editedNumber), c.expected) << c.serial;
    }
}

TEST_F(FlowComputerTest, EntriesOutsideTheirRangesAreRefusedShownOrNot)
{
    using Field = QString FlowComputerSettings::*;
    // Each case names its field by a pointer to member, so one loop can put a text into different
    // fields. Neighbouring entries mark a limit: port 255 passes and 256 does not, receive level 0
    // passes and -1 does not.
    const struct {
        Field field;
        const char *entry;
        FlowComputerCheck expected;
    } cases[] = {
        {&FlowComputerSettings::replyTime, "99", refused(fc::ReplyTime, text::InvalidReplyTime)},
        {&FlowComputerSettings::replyTime, "100000", std::nullopt},
        {&FlowComputerSettings::replyTime, "", refused(fc::ReplyTime, text::InvalidReplyTime)},
        {&FlowComputerSettings::replyGap, "20001", refused(fc::ReplyGap, text::InvalidReplyGap)},
        {&FlowComputerSettings::replyGap, "10", std::nullopt},
        {&FlowComputerSettings::repetitions, "0", refused(fc::Repetitions, text::InvalidRepetitions)},
        {&FlowComputerSettings::repetitions, "100", std::nullopt},
        {&FlowComputerSettings::connectionWait, "4", refused(fc::ConnectionWait, text::InvalidConnectionWait)},
        {&FlowComputerSettings::connectionWait, "300", std::nullopt},
        {&FlowComputerSettings::dialRepetitions, "1001", refused(fc::DialRepetitions, text::InvalidDialRepetitions)},
        {&FlowComputerSettings::transmitLevel, "256", refused(fc::TransmitLevel, text::InvalidTransmitLevel)},
        {&FlowComputerSettings::receiveLevel, "-1", refused(fc::ReceiveLevel, text::InvalidReceiveLevel)},
        {&FlowComputerSettings::receiveLevel, "0", std::nullopt},
        {&FlowComputerSettings::port, "USB", refused(fc::Port, text::InvalidComPort)},
        {&FlowComputerSettings::port, "0", refused(fc::Port, text::InvalidComPort)},
        {&FlowComputerSettings::port, "256", refused(fc::Port, text::InvalidComPort)},
        {&FlowComputerSettings::port, "255", std::nullopt},
    };
    for (const auto &c : cases) {
        // No ombrel.ini is written in this test, so the settings are plain defaults and no other
        // computer can clash. The link stays direct, so the dialling and level entries are refused
        // though their fields are not shown for this link.
        FlowComputerSettings s = newComputer(0, 5);
        s.*c.field = QString::fromLatin1(c.entry);
        EXPECT_EQ(check(s), c.expected) << "entry " << c.entry;
    }
}

TEST_F(FlowComputerTest, TheLinkMustBeOneTheScannerCanUse)
{
    // The port field has two meanings: a COM port up to 255, or for MOSCAD a site number, where 8
    // passes and 9 does not. A TCP link does not use it, so it may be empty there. Spaces around
    // an IP address are accepted, and so is a host name.
    const struct {
        const char *what;
        std::function<void(FlowComputerSettings &)> enter;
        FlowComputerCheck expected;
    } cases[] = {
        {"no link kind", [](auto &s) { s.link = kNoRow; }, refused(fc::LinkKind, text::InvalidLinkKind)},
        {"no baud rate", [](auto &s) { s.baudRate = kNoRow; }, refused(fc::BaudRate, text::InvalidBaudRate)},
        {"no preamble", [](auto &s) { s.preamble = kNoRow; }, refused(fc::Preamble, text::InvalidPreamble)},
        {"a chromatograph controller writes no preamble",
         [](auto &s) {
             s.type = kChromatographRow;
             // The same missing row that is refused in the case before, now with a type that has
             // no preamble to write.
             s.preamble = kNoRow;
         },
         std::nullopt},
        {"MOSCAD site 9",
         [](auto &s) {
             s.link = int(Link::Moscad);
             s.port = "9";
         },
         refused(fc::Port, text::InvalidSiteNumber)},
        {"MOSCAD site 8",
         [](auto &s) {
             s.link = int(Link::Moscad);
             s.port = "8";
         },
         std::nullopt},
        {"TCP with no port and a host name",
         [](auto &s) {
             s.link = int(Link::Tcp);
             s.port.clear();
             s.ipAddress = "gis-3.gaz.local";
         },
         std::nullopt},
        {"TCP with a dotted address",
         [](auto &s) {
             s.link = int(Link::Tcp);
             s.ipAddress = " 10.20.0.15 ";
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        FlowComputerSettings s = newComputer(0, 5);
        c.enter(s);
        EXPECT_EQ(check(s), c.expected) << c.what;
    }
    for (const char *ip : {"0.0.0.0", "255.255.255.255", "10.20.0.256", "10.20.0", "gis 3", "-gis.local",
                           "gis-3.gaz-transit.local", ""}) {
        FlowComputerSettings s = newComputer(0, 5);
        s.link = int(Link::Tcp);
        s.ipAddress = QString::fromLatin1(ip);
        EXPECT_EQ(check(s), refused(fc::IpAddress, text::InvalidIpAddress)) << ip;
    }
}

TEST_F(FlowComputerTest, AFlowComputerIsWrittenKeyByKeyWithTheRtsDelayOfItsBaudRate)
{
    writeIni({"[groups]", "lastGr=0", "[stuff1]", "name=Уренгой"});
    FlowComputerSettings s = newComputer(1, 5);
    s.name = "ГРС Восток";
    s.port = "3";
    // The row of 9600, which also picks the key br_9600 in [rts] for the delay below.
    s.baudRate = 9;
    s.interface = Bell485;
    s.rtsDelay = "5";
    s.password = "7731";
    s.runCount = 1;
    // In order: name, composition, pressure, medium, meter box, meter type, report file.
    s.run(1) = {"Нитка 1", 1, Absolute, GasWithDensity, true, "RVG G250", {}};
    // The meter box is off, so the type entered here must not reach the file.
    s.run(2) = {"Нитка 2", 0, Gauge, CondensateAuto, false, "not written", {}};
    ASSERT_EQ(check(s), std::nullopt);
    // Number 0: there is no old section to replace, so a new one is made.
    ASSERT_TRUE(writeFlowComputer(ini(), 0, s));

    // Run 3 lies beyond nrun=2 and its keys are written all the same. gas_dens appears only for
    // the run whose medium includes the density, and count_type only for the run with a meter. The
    // order of the lines is compared too.
    EXPECT_EQ(sectionLines("qor1005"), (QStringList{"name=ГРС Восток",
                                                    "type=mirelda",
                                                    "tacc=60",
                                                    "ktr3coeff=0",
                                                    "GQ417=0",
                                                    "gas_blend=0",
                                                    "iterface=rs-485",
                                                    "BaseDepth=0",
                                                    "YearBase=0",
                                                    "MonthBase=0",
                                                    "nrun=2",
                                                    "run1=Нитка 1",
                                                    "stuff1=1",
                                                    "press1=abs",
                                                    "substance1=gas",
                                                    "gas_dens1=1",
                                                    "gq417_1=",
                                                    "count1=1",
                                                    "count_type1=RVG G250",
                                                    "run2=Нитка 2",
                                                    "stuff2=0",
                                                    "press2=izb",
                                                    "substance2=condensat-auto",
                                                    "gq417_2=",
                                                    "count2=0",
                                                    "run3=",
                                                    "stuff3=0",
                                                    "press3=izb",
                                                    "substance3=gas",
                                                    "gq417_3=",
                                                    "count3=0",
                                                    "NeedRpassw=0",
                                                    "Kod=",
                                                    "password=7731",
                                                    "preamb=5",
                                                    "com=3",
                                                    "rtu=1",
                                                    "baudRate=9600",
                                                    "wait=4000",
                                                    "interval=1000",
                                                    "repeat=6",
                                                    "connect=direct",
                                                    "IPServ=0",
                                                    "nazvorg=",
                                                    "PORT=911"}));
    // The delay goes to the section shared by all computers, under the key of the baud rate, so it
    // holds for every computer at that rate.
    EXPECT_EQ(sectionLines("rts"), (QStringList{"delay=1", "br_9600=-5"}));
    // The computer's node is 1, above the stored 0, so the last node is raised.
    EXPECT_EQ(sectionLines("groups"), QStringList{"lastGr=1"});
}

TEST_F(FlowComputerTest, EachLinkKindWritesItsOwnKeys)
{
    // The link's own keys start at connect; those before it, from com to repeat, are the same for
    // each kind and are compared separately. The remote adapter writes the phone's keys followed
    // by the adapter's.
    const struct {
        Link link;
        QStringList keys; // from connect on
    } cases[] = {
        {Link::Direct, {"connect=direct"}},
        {Link::Phone,
         {"connect=phone", "iniString=at&fE0s0=0", "atDial=atd84951234567", "connectWait=60000", "dialRpt=3"}},
        {Link::Adapter, {"connect=adapter", "line=2", "speed=1", "outAmpl=170", "inpAmpl=251"}},
        {Link::Radio, {"connect=radiopad", "addr=R12", "vPad=1"}},
        {Link::Moscad, {"connect=moscad"}},
        {Link::RemoteAdapter,
         {"connect=r_adapter", "iniString=at&fE0s0=0", "atDial=atd84951234567", "connectWait=60000", "dialRpt=3",
          "line=2", "speed=1", "outAmpl=170", "inpAmpl=251"}},
        {Link::Tcp, {"connect=TCP", "IP=10.20.0.15"}},
    };
    for (const auto &c : cases) {
        // Empties the file, so that [qor5] from the case before neither takes the number nor
        // leaves its keys behind.
        writeIni({});
        FlowComputerSettings s = newComputer(0, 5);
        s.link = int(c.link);
        s.port = "2";
        // Row 16 is RTU address 17, the value expected in the file.
        s.rtu = 16;
        s.dialCommand = "atd84951234567";
        // Seconds here, milliseconds in the file: 60 becomes connectWait=60000.
        s.connectionWait = "60";
        s.line = 2;
        s.adapterSpeed = 1;
        s.transmitLevel = "170";
        s.radioAddress = "R12";
        s.eightBit = true;
        // Every link's fields are filled in each case, so a key of another link that slipped into
        // the section would show in the comparison.
        s.ipAddress = "10.20.0.15";
        ASSERT_EQ(check(s), std::nullopt) << linkText(c.link).toStdString();
        ASSERT_TRUE(writeFlowComputer(ini(), 0, s));
        EXPECT_EQ(linesFrom("qor5", "com=2", "connect="),
                  (QStringList{"com=2", "rtu=17", "baudRate=2400", "wait=4000", "interval=1000", "repeat=6"}));
        // IPServ is the first key after those of the link, which makes it the end mark.
        EXPECT_EQ(linesFrom("qor5", c.keys.first(), "IPServ="), c.keys);
        EXPECT_TRUE(sectionLines("rts").isEmpty()); // RS-232
    }
}

TEST_F(FlowComputerTest, AChromatographControllerWritesOneRunAndKeepsWhatTheEditorDoesNotShow)
{
    // Holds a password, a preamble, a second run and NeedRpassw, none of which the editor shows
    // for this type; the test follows what becomes of them.
    writeIni({"[qor7]", "name=ГИС", "type=Pelmark", "password=secret", "preamb=3", "nrun=2", "run1=Вход", "run2=Выход",
              "NeedRpassw=1"});
    FlowComputerSettings s = loadFlowComputer(ini(), 7);
    ASSERT_EQ(s.type, kChromatographRow);
    s.name = "Хроматограф ГИС-3";
    s.link = int(Link::Tcp);
    s.ipAddress = "10.20.0.15";
    s.chromModel = 1;
    s.reportForm = 2;
    s.organisation = "ООО Газтранзит";
    s.archiveStart = 2;
    s.month = "3";
    s.year = "2024";
    // This and the preamble are changed although their fields are hidden for this type: the file
    // must keep secret and 3.
    s.password = "changed";
    s.preamble = 7;
    ASSERT_EQ(check(s, 7), std::nullopt);
    ASSERT_TRUE(writeFlowComputer(ini(), 7, s));
    // Existing keys keep their places and new ones follow after them. nrun drops from 2 to 1 and
    // run1 is emptied, but run2 stays, because keys that are not written are not removed either.
    EXPECT_EQ(sectionLines("qor7"), (QStringList{"name=Хроматограф ГИС-3",
                                                 "type=Pelmark",
                                                 "password=secret",
                                                 "preamb=3",
                                                 "nrun=1",
                                                 "run1=",
                                                 "run2=Выход",
                                                 "NeedRpassw=1",
                                                 "iterface=rs-232",
                                                 "com=",
                                                 "rtu=1",
                                                 "baudRate=2400",
                                                 "wait=4000",
                                                 "interval=1000",
                                                 "repeat=6",
                                                 "connect=TCP",
                                                 "IP=10.20.0.15",
                                                 "PORT=911",
                                                 "IPServ=0",
                                                 "IniType=0",
                                                 "typ_chrom=1",
                                                 "cnc_chrom=0",
                                                 "tpl_chrom=0",
                                                 "rasch_chrom=0",
                                                 "rpt_chrom=2",
                                                 "nazvorg=ООО Газтранзит",
                                                 "BaseDepth=2",
                                                 "YearBase=2024",
                                                 "MonthBase=3"}));
}

TEST_F(FlowComputerTest, ACallingInControllerWritesNoLinkAndNoLastNode)
{
    writeIni({"[groups]", "lastGr=0"});
    // Node and address do not count here, since the serial number alone names the section.
    FlowComputerSettings s = newComputer(0, 0);
    setCallingIn(s, true);
    s.serialNumber = "12345678";
    s.callingInType = 1;
    s.name = "Узел учета ТЭЦ";
    s.run(1).name = "Вход";
    ASSERT_EQ(check(s), std::nullopt);
    ASSERT_TRUE(writeFlowComputer(ini(), 0, s));
    // The section has no connect, com or other link key. Row 1 of the calling-in type is written
    // as IniType=2, and the untouched run count as nrun=1.
    EXPECT_EQ(sectionLines("qor12345678"),
              (QStringList{"name=Узел учета ТЭЦ", "type=mirelda", "BaseDepth=0", "YearBase=0", "MonthBase=0", "nrun=1",
                           "run1=Вход", "stuff1=0", "run2=", "stuff2=0", "run3=", "stuff3=0", "password=", "IPServ=1",
                           "IniType=2", "nazvorg="}));
    // 12345678 divided by 1000 would give 12345, which is no node, so a serial number must leave
    // lastGr alone.
    EXPECT_EQ(sectionLines("groups"), QStringList{"lastGr=0"});
}

TEST_F(FlowComputerTest, RenumberingMovesTheSectionWithTheDeviceFacts)
{
    // The nVersPO, cfg_year, versPOstr and poIndH keys are not entered in the editor; they can
    // reach the new section only by being carried over from the old one.
    writeIni({"[groups]", "lastGr=3", "[qor1005]", "name=Котельная", "type=mirelda", "connect=direct", "com=3",
              "nVersPO=45", "cfg_year=24", "versPOstr=\" 2D 01 \"", "poIndH=1", "substance1=gas", "gas_dens1=1",
              "Ultr1=1", "[qor2007]", "name=Other"});
    FlowComputerSettings s = loadFlowComputer(ini(), 1005);
    // Only the address changes, so the number goes from 1005 to 1006.
    s.address = "6";
    s.run(1).medium = Gas; // "Газ/пл." to "Газ": the density key goes
    ASSERT_EQ(check(s, 1005), std::nullopt);
    ASSERT_TRUE(writeFlowComputer(ini(), 1005, s));

    EXPECT_FALSE(ini().qor(1005).exists());
    const QStringList moved = sectionLines("qor1006");
    // The carried keys keep both their values and their order, including the quotes around
    // versPOstr.
    EXPECT_EQ(moved.mid(0, 8), (QStringList{"name=Котельная", "type=mirelda", "connect=direct", "com=3", "nVersPO=45",
                                            "cfg_year=24", "versPOstr=\" 2D 01 \"", "poIndH=1"}));
    EXPECT_TRUE(moved.contains("Ultr1=1"));
    EXPECT_TRUE(moved.contains("substance1=gas"));
    EXPECT_FALSE(ini().qor(1006).has(ombrel::qor::gas_dens, 1));
    // Reading takes off the quotes, which are there to keep the spaces at both ends.
    EXPECT_EQ(ini().qor(1006).read(ombrel::qor::versPOstr), " 2D 01 ");
    // The moved section comes last, behind 2007, although its old place was before it.
    EXPECT_EQ(ini().computerNumbers(), (QList<int>{2007, 1006}));
    // Node 1 is below 3, and lastGr is not lowered.
    EXPECT_EQ(sectionLines("groups"), QStringList{"lastGr=3"});
}

// The scanner writes a device fact while the configuration program waits for the
// file's lock: the renumbered section takes it along.
TEST_F(FlowComputerTest, RenumberingKeepsAFactWrittenWhileItWaitedForTheLock)
{
    writeIni({"[groups]", "lastGr=3", "[qor1005]", "name=Котельная", "type=mirelda", "connect=direct", "com=3",
              "nVersPO=45"});
    // Loaded while the file still says nVersPO=45, so these settings know nothing of the later
    // values.
    FlowComputerSettings s = loadFlowComputer(ini(), 1005);
    s.address = "6";

    // The lock is held on a separate file beside the ini, because the ini itself is replaced by
    // renaming and a lock on it would stay with the old file.
    const int lock = ::open(QFile::encodeName(iniPath() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    // flock belongs to the open file and not to the process, so a writer that opens the lock file
    // itself has to wait even in another thread of this test.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::atomic<bool> written{false};
    std::thread program([&] { written = writeFlowComputer(ini(), 1005, s); });
    // Gives the writer time to reach the lock. If it is slower, it finds the new file at once and
    // the test still passes, only without the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // What the scanner writes under the lock: a whole new file renamed into place.
    writeIni(iniPath() + ".new", {"[groups]", "lastGr=3", "[qor1005]", "name=Котельная", "type=mirelda",
                                  "connect=direct", "com=3", "nVersPO=46", "nPlat=27"});
    // The rename swaps the whole file in one step, so a reader sees the old or the new content and
    // nothing in between. It has to happen before the lock is released.
    ASSERT_EQ(::rename(QFile::encodeName(iniPath() + ".new").constData(), QFile::encodeName(iniPath()).constData()),
              0);
    ::close(lock);
    // Waits for the writer to end before its result and the file are looked at.
    program.join();

    ASSERT_TRUE(written);
    EXPECT_FALSE(ini().qor(1005).exists());
    // 46 and the added nPlat exist only in the replaced file. A writer that had copied the section
    // before it got the lock would give 45 and lose nPlat.
    EXPECT_EQ(ini().qor(1006).read(ombrel::qor::nVersPO), 46);
    EXPECT_EQ(ini().qor(1006).read(ombrel::qor::nPlat), 27);
}

TEST_F(FlowComputerTest, WhatIsShownFollowsTypeLinkRunsAndTheBoxes)
{
    FlowComputerSettings s;
    // Both helpers hold s by reference and work out the states anew on each call, so the next
    // check sees each change made to s below.
    const auto shown = [&s](int id) { return fieldStates(s).value(id).shown; };
    const auto enabled = [&s](int id) { return fieldStates(s).value(id).enabled; };

    const struct {
        Link link;
        QList<int> shownFields;
        QList<int> hiddenFields;
    } links[] = {
        {Link::Direct,
         {fc::Port, fc::BaudRate, fc::Interface, fc::ReplyTime},
         {fc::Rtu, fc::IpAddress, fc::ModemString, fc::Line, fc::RadioAddress}},
        {Link::Phone,
         {fc::ModemString, fc::DialCommand, fc::ConnectionWait, fc::DialRepetitions},
         {fc::Line, fc::TransmitLevel}},
        {Link::Adapter, {fc::Line, fc::AdapterSpeed, fc::TransmitLevel, fc::ReceiveLevel}, {fc::DialCommand}},
        {Link::Radio, {fc::RadioAddress, fc::SevenBit, fc::EightBit}, {fc::Line, fc::DialCommand}},
        {Link::Moscad,
         {fc::Port, fc::Rtu},
         {fc::BaudRate, fc::ReplyTime, fc::ReplyGap, fc::Repetitions, fc::Interface}},
        {Link::RemoteAdapter, {fc::DialCommand, fc::Line, fc::ReceiveLevel}, {fc::RadioAddress}},
        {Link::Tcp, {fc::IpAddress, fc::TcpPort, fc::ReplyTime}, {fc::Port, fc::BaudRate, fc::Rtu}},
    };
    for (const auto &l : links) {
        s.link = int(l.link);
        for (const int id : l.shownFields)
            EXPECT_TRUE(shown(id)) << linkText(l.link).toStdString() << " " << id;
        for (const int id : l.hiddenFields)
            EXPECT_FALSE(shown(id)) << linkText(l.link).toStdString() << " " << id;
        // The port field is shown for both direct and MOSCAD links, and only this tells whether it
        // holds a site number.
        EXPECT_EQ(portIsSiteNumber(s), l.link == Link::Moscad);
    }

    s.link = int(Link::Direct);
    s.type = 0;
    // Row 1 means two runs, so the fields of run 2 can be edited and those of run 3 cannot.
    s.runCount = 1;
    EXPECT_TRUE(enabled(fc::runName(2)) && enabled(fc::pressure(2)));
    EXPECT_FALSE(enabled(fc::runName(3)) || enabled(fc::composition(3)) || enabled(fc::meter(3)));
    EXPECT_FALSE(enabled(fc::meterType(2)));
    // A meter type can be entered only once the run's meter box is set.
    s.run(2).meter = true;
    EXPECT_TRUE(enabled(fc::meterType(2)));
    EXPECT_FALSE(shown(fc::reportFile(1)));
    // The analyser box shows the report files of all runs, but the third stays disabled because
    // the run count still ends at two.
    s.analyser = true;
    EXPECT_TRUE(shown(fc::reportFile(3)));
    EXPECT_FALSE(enabled(fc::reportFile(3)));
    EXPECT_FALSE(shown(fc::AccessCode));
    s.accessCodeNeeded = true;
    EXPECT_TRUE(shown(fc::AccessCode));
    EXPECT_FALSE(enabled(fc::RtsDelay));
    // The RTS delay matters only on RS-485, so it was disabled with the interface before.
    s.interface = Bell485;
    EXPECT_TRUE(enabled(fc::RtsDelay));
    EXPECT_FALSE(shown(fc::Month) || shown(fc::Year));
    // Of the archive start choices tried here, only this one asks for a month and a year.
    s.archiveStart = 2;
    EXPECT_TRUE(shown(fc::Month) && shown(fc::Year));
    EXPECT_FALSE(shown(fc::Accumulation));

    s.type = kMireldaRow; // its pressures and expansion factor are the device's own
    EXPECT_FALSE(enabled(fc::pressure(1)) || enabled(fc::Ktr3));
    EXPECT_TRUE(enabled(fc::medium(1)));

    // The analyser and access code boxes are still set from above, so the fields they would open
    // are hidden by the type alone.
    s.type = kChromatographRow;
    for (const int id : {fc::runName(1), fc::RunCount, fc::Analyser, fc::reportFile(1), fc::Ktr3, fc::GasBlend,
                         fc::Password, fc::AccessCodeNeeded, fc::AccessCode})
        EXPECT_FALSE(shown(id)) << id;
    for (const int id : {fc::ChromModel, fc::ConcentrationUnit, fc::HeatUnit, fc::Calculation, fc::ReportForm})
        EXPECT_TRUE(shown(id)) << id;

    // Starts from the chromatograph type on purpose: the switch must put the type back, or the run
    // fields checked next would stay hidden.
    setCallingIn(s, true);
    EXPECT_EQ(s.type, kMireldaRow);
    EXPECT_TRUE(shown(fc::SerialNumber) && shown(fc::CallingInType));
    for (const int id : {fc::Name, fc::RunCount, fc::runName(1), fc::composition(1), fc::Password, fc::Organisation,
                         fc::FromGivenDepth, fc::Month, fc::SerialNumber, fc::CallingInType})
        EXPECT_TRUE(enabled(id)) << id;
    // What the loader leaves empty for a calling-in controller, such as address, link and port,
    // cannot be edited either.
    for (const int id : {fc::Address, fc::Node, fc::Type, fc::LinkKind, fc::Port, fc::ReplyTime, fc::medium(1),
                         fc::meter(1), fc::Analyser, fc::Preamble, fc::AccessCodeNeeded})
        EXPECT_FALSE(enabled(id)) << id;
}

} // namespace
} // namespace qm::confeditor

#pragma once

#include "common/config/ombrel.h"
#include "common/device.h"

#include <QList>
#include <QString>

#include <array>

// One flow computer's [qor<N>] section as the flow-computer editor shows it:
// the entries of every field, the fixed lists and how a section loads.
namespace qm::confeditor {

// Control ids of the editor's fields.
namespace fc {
inline constexpr int Name = 1008;
inline constexpr int ModemString = 1009;
inline constexpr int DialCommand = 1010;
inline constexpr int RunCount = 1011;
inline constexpr int BaudRate = 1018;
inline constexpr int Port = 1019;
inline constexpr int ReplyTime = 1020;
inline constexpr int ReplyGap = 1021;
inline constexpr int Repetitions = 1022;
inline constexpr int ConnectionWait = 1023;
inline constexpr int DialRepetitions = 1024;
inline constexpr int AdapterSpeed = 1025;
inline constexpr int TransmitLevel = 1026;
inline constexpr int Password = 1027;
inline constexpr int Type = 1028;
inline constexpr int LinkKind = 1033;
inline constexpr int Line = 1037;
inline constexpr int ReceiveLevel = 1042;
inline constexpr int RadioAddress = 1044;
inline constexpr int Interface = 1048;
inline constexpr int Accumulation = 1049;
inline constexpr int Rtu = 1050;
inline constexpr int RtsDelay = 1056;
inline constexpr int Ktr3 = 1071;
inline constexpr int GasBlend = 1072;
inline constexpr int ChromModel = 1122;
inline constexpr int ConcentrationUnit = 1124;
inline constexpr int HeatUnit = 1125;
inline constexpr int Calculation = 1126;
inline constexpr int ReportForm = 1127;
inline constexpr int Address = 1130;
inline constexpr int Node = 1131;
inline constexpr int Preamble = 1132;
inline constexpr int SevenBit = 1133;
inline constexpr int EightBit = 1134;
inline constexpr int IpAddress = 1137;
inline constexpr int CallingInType = 1140;
inline constexpr int Analyser = 1148;
inline constexpr int Organisation = 1154;
inline constexpr int Month = 1156;
inline constexpr int Year = 1159;
inline constexpr int TcpPort = 1166;
inline constexpr int AccessCodeNeeded = 1174;
inline constexpr int AccessCode = 1175;
inline constexpr int CallingIn = 1176;
inline constexpr int SerialNumber = 1177;
inline constexpr int FromConfigDate = 1199;
inline constexpr int FromFirstRecord = 1200;
inline constexpr int FromGivenDepth = 1201;

// The fields of run k = 1..3.
constexpr int runName(int k)
{
    return 1010 + 2 * k;
}
constexpr int composition(int k)
{
    return 1011 + 2 * k;
}
constexpr int pressure(int k)
{
    return 1028 + k;
}
constexpr int medium(int k)
{
    return 1044 + k;
}
constexpr int meter(int k)
{
    return 1087 + k;
}
constexpr int meterType(int k)
{
    return 1090 + k;
}
constexpr int reportFile(int k)
{
    return 1052 + k;
}
constexpr int browse(int k)
{
    return 1080 + k;
}
} // namespace fc

// A list without a chosen row.
inline constexpr int kNoRow = -1;

inline constexpr int kRuns = 3;

// The type list; "Hemlar" is the chromatograph controller, written "Pelmark".
inline constexpr std::array<DeviceType, 8> kTypeRows{DeviceType::Tarvenix, DeviceType::Quindle, DeviceType::Brastow,
                                                     DeviceType::Mirelda,  DeviceType::Pendrel, DeviceType::Cosvari,
                                                     DeviceType::Pelmark,  DeviceType::Delvane};
inline constexpr int kMireldaRow = 3; // every calling-in controller is one, and so is an unknown type
inline constexpr int kChromatographRow = 6;

enum class Link { Direct, Phone, Adapter, Radio, Moscad, RemoteAdapter, Tcp };
enum Pressure { Absolute = 0, Gauge = 1 };
enum Medium { Gas = 0, GasWithDensity = 1, CondensateByHand = 2, CondensateAuto = 3 };
enum Interface { Rs232 = 0, Bell485 = 1 };

inline constexpr std::array<int, 16> kBaudRates{300,  600,  1200,  2400,  3200,  3600,  4800,  6400,
                                                7200, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
inline constexpr int kNodes = 8;      // "0".."7"
inline constexpr int kComPorts = 8;   // "1".."8"; others are typed
inline constexpr int kPreambles = 11; // "0".."10"
inline constexpr int kRtuAddresses = 246;
inline constexpr int kLines = 8; // shown "1".."8", stored 0..7

struct RunSettings {
    QString name;
    int composition = 0; // the [stuff<j>] number; 0 none
    int pressure = kNoRow;
    int medium = kNoRow;
    bool meter = false;
    QString meterType;
    QString reportFile; // the gas analyser's report file of the run
};

// The entries of the editor's fields: texts as typed, list rows as chosen.
struct FlowComputerSettings {
    bool callingIn = false;
    QString serialNumber;
    int callingInType = kNoRow;
    QString address;
    QString node; // the node list also takes typed text
    QString name;
    int type = kMireldaRow;

    int chromModel = 0;
    int concentrationUnit = 0;
    int heatUnit = 0;
    int calculation = 0;
    int reportForm = 0;

    bool analyser = false; // "ГЦ 417"
    int archiveStart = 0;  // BaseDepth: first record, configuration date, given month and year
    QString month;
    QString year;
    QString accumulation; // tacc: never shown, written back as loaded
    bool ktr3 = false;
    bool gasBlend = false;
    int interface = Rs232;
    QString rtsDelay;

    int runCount = 0; // row: one run less than the runs
    std::array<RunSettings, kRuns> runs;

    int link = int(Link::Direct);
    QString password;
    bool accessCodeNeeded = false; // "Требования СОУ"
    QString accessCode;
    int preamble = 5;
    QString port; // COM number, or the site of a MOSCAD link
    int rtu = 0;  // row: RTU address − 1
    int baudRate = kNoRow;
    QString replyTime;
    QString replyGap;
    QString repetitions;
    QString modemString;
    QString dialCommand;
    QString connectionWait; // seconds
    QString dialRepetitions;
    int line = 0;
    int adapterSpeed = 4;
    QString transmitLevel;
    QString receiveLevel;
    QString radioAddress;
    bool eightBit = false;
    QString ipAddress;
    QString tcpPort;
    QString organisation;

    RunSettings &run(int k) { return runs[std::size_t(k - 1)]; }
    const RunSettings &run(int k) const { return runs[std::size_t(k - 1)]; }
    Link linkKind() const { return Link(link); }
};

// A row of the composition lists: an empty row with the value 0, then every named
// [stuff<j>], sorted by text.
struct CompositionRow {
    QString name;
    int value = 0;
    bool operator==(const CompositionRow &) const = default;
};
QList<CompositionRow> compositionRows(const ombrel::Ombrel &ini);

// The row of a [qor<N>] `connect` text, compared without case; any other text is a direct link.
Link linkOfText(const QString &connect);
QString linkText(Link link);

// The section of flow computer `number`, or a new one (0); a missing section
// gives every default.
FlowComputerSettings loadFlowComputer(const ombrel::Ombrel &ini, int number);

// The RTS delay shown when another baud rate is chosen: [rts] br_<baud>, "120"
// when the file has none.
QString rtsDelayForBaudRate(const ombrel::Ombrel &ini, int baudRow);

// The calling-in box ticked or cleared: the fields of a polled flow computer are
// blanked, and a calling-in controller is a Mirelda.
void setCallingIn(FlowComputerSettings &settings, bool callingIn);

} // namespace qm::confeditor

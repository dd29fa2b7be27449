#pragma once

#include "common/config/ombrel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The parts of a channel's state, each read and changed as a whole.
namespace qm::scanner {

// Link kinds of [qor<N>] connect.
enum class ConnectKind : char {
    None = 0,
    Direct = 'd',
    Phone = 't',
    Adapter = 'a',
    RadioPad = 'r',
    Moscad = 'm',         // through the outside data-link program
    PhoneAdapter = 'l',   // telephone line with a line adapter behind the modem
    Tcp = 'u',
};

// DIRECT, PHONE, ADAPTER, RADIOPAD, MOSCAD, R_ADAPTER, TCP in any case; nothing else.
std::optional<ConnectKind> connectKindFromText(const QString &text);

// The line adapter's options from the calibration file.
struct AdapterCalibration {
    bool rOption = false;
    bool fOption = false;
    bool dEnable = false;  // send the D command and the M or C command
    bool cCommand = true;  // the C command rather than the M command
    int mcValue = 0;       // value of the M or C command
    bool dValue = false;   // value of the D command
    bool operator==(const AdapterCalibration &) const = default;
};

// The line adapter as it is to be set up.
struct AdapterSettings {
    int line = 0;
    int speed = 0; // speed index
    int transmitLevel = 0;
    int receiveLevel = 0;
    AdapterCalibration calibration;
    bool operator==(const AdapterSettings &) const = default;
};

// How the channel reaches the computer it serves, and the exchange's pacing.
struct LinkSettings {
    int com = 0; // COM number; for radio telemetry links the site
    ConnectKind connect = ConnectKind::None;
    int baud = 0;
    bool rs232 = false;
    QString modemInit;
    QString dialText;
    AdapterSettings adapter;
    QString radioAddress;
    int radio8Bit = 0;
    QString ipAddress;
    int tcpPort = 0;
    int preamble = 0;    // 0xFF bytes before a frame
    int repeat = 0;      // exchanges of one frame
    int wait = 0;        // ms for a reply; also the socket's read time-out
    int interval = 0;    // ms between reply bytes
    int dialRepeats = 0;
    int connectWait = 0; // ms
};

// Which protocol family the computer speaks.
struct DeviceFamily {
    bool tarvenix = false; // Tarvenix family: Tarvenix, Quindle, Brastow
    bool pendrel = false;  // Pendrel protocol: Pendrel, Delvane and every eeprom device
    bool quindle = false;
    bool brastow = false;
    bool cosvari = false;
    bool pelmark = false;  // the chromatograph controller
    bool delvane = false;
    bool initiative = false; // calls in; numbered by its serial number (IPServ)
};

// Alg<k> of a run: the run's calculation method.
struct RunMethod {
    bool alg0 = false;
    bool alg1 = false;
    bool alg2 = false;
    bool alg4 = false;
    bool alg5 = false;
};

// Dates and archive depths the device reported; years are full years.
struct DeviceDates {
    ombrel::DeviceDate configuration;
    ombrel::DeviceDate hourlyBegin;
    ombrel::DeviceDate dailyBegin;   // no hour
    ombrel::DeviceDate monthlyBegin; // year and month
    int sutkiBase = 0;
    int hourBase = 0;
    int mesBase = 0;
    bool baseDepthIs2 = false;
    int monthBase = 0;
    int yearBase = 0; // years after 2000
};

// What the device is, as the configuration file records it.
struct DeviceFacts {
    std::uint8_t firmware = 0;     // nVersPO
    std::uint8_t firmwareCopy = 0; // as read with the settings; the version writer compares
    std::uint8_t board = 0;        // nPlat
    int ostrev = 0;
    bool eeprom = false;
    bool reqToSec = false;
    bool noless25 = false;
    bool noSummerWinter = false;
    bool ktr3coeff = false;
    bool compressOff = false;
    bool differentialPressure = false;
    bool gasBlend = false;
    bool gost2005 = false;
    bool passwConst = false;
    bool byteSwap = false; // multi-byte values big-endian (swap is 0)
    int needRpassw = 0;
    std::uint8_t b65 = 0;
    std::uint8_t cmd8b96 = 0;
    bool b163Bits6 = false;  // bits 1 and 2 both set
    bool b163Bit40 = false;  // bit 0x40, counted above firmware 29
    bool b153Bit02 = false;
    bool b153Bit04 = false;
    bool b153Bit20 = false;
    int poIndH = 0;
    int opStFXP = 0;
    int dailyAlarmRing = 0; // records of the daily-alarm archive
    bool controllerStatus = false; // [groups] status = 1, read for Pelmark
    std::array<RunMethod, 3> methods{};
    DeviceDates dates;
};

// Names and access texts; passwords never reach a log.
struct ComputerNames {
    QString computer;
    std::array<QString, 3> runs;
    QString password;      // 16 characters
    QString shortPassword; // its first 12 characters
    QString accessCode;    // 4 characters
};

enum class Substance { Gas = 0, CondensateAuto = 1, CondensateHand = 2 };

struct RunSettings {
    bool gaugePressure = false;
    Substance substance = Substance::Gas;
    bool gasDensity = false;
    bool counter = false;
    int counterRaw = 0; // count<k> as written
    bool ont = false;
    bool ultrasonic = false;
    bool isQ = false;
    QString gasReportPath; // gq417_<k>
};

// Everything [qor<N>] says about the computer a channel serves.
struct ComputerSettings {
    LinkSettings link;
    DeviceFamily family;
    DeviceFacts facts;
    ComputerNames names;
    std::array<RunSettings, 3> runs;
};

// The gas composition a run's device uses, from the composition sections.
struct RunGasComposition {
    bool valid = false;
    float atmosphericPressure = 0;
    float density = 0;
    float co2 = 0;
    float n2 = 0;
    float heatOfCombustion = 0;
};

// One request: a letter for a run.
struct RequestDescriptor {
    int run = 0;
    char letter = 0;
    bool writeToDatabase = false;
    bool secondPass = false; // a Tarvenix archive read again from 2000
};

// The period of a request; years are years after 2000. The begin second carries
// the archive index for reads by index.
struct RequestPeriod {
    int beginMinute = 0;
    int beginSecond = 0;
    int beginMonth = 0;
    int beginDay = 0;
    int beginYear = 0;
    int beginHour = 0;
    int endMonth = 0;
    int endDay = 0;
    int endYear = 0;
    int endHour = 0;
    int spare = 0;
    bool operator==(const RequestPeriod &) const = default;
};

// The link as it is open now.
struct ConnectionState {
    ConnectKind openKind = ConnectKind::None;
    int openBaud = 0;
    QString modemInitInForce;
    QString dialTextInForce;
    AdapterSettings adapterInForce;
    QString radioAddressInForce;
    bool tcpConnected = false;
    std::uint32_t linkWindow = 0; // the data-link program's window
};

// Where the worker is in the request chains; the frame builders and the page
// readers follow it.
struct RequestChain {
    bool cycleFirstHourly = false;  // first hourly read of a cycle read by interval
    bool cycleSecondHourly = false; // second hourly read of it
    bool dailyAlarmDaily = false;   // daily read ahead of a view-only daily-alarm read
    int indexKind = 0;              // archive of a base-index read (6: daily alarms)
    std::uint32_t cycleFirstIndex = 0;  // archive indexes the two hourly reads found
    std::uint32_t cycleSecondIndex = 0;
    int cycleAddedCount = 0;            // byte 34 of the second hourly reply
    // End day and hour of the period of a view-only daily-alarm read, kept while
    // the chain reads the daily archive ahead of it, as a naive time like every
    // device time (pagingEpoch()); invalid while unset.
    QDateTime dailyAlarmEnd;
};

// The first instant a device archive holds. Device times are naive local times,
// held as Qt::UTC so that no daylight-saving rule moves them.
inline QDateTime pagingEpoch() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC); }

// Where the paged read of a request stands. Each channel keeps its own, so that
// reads on several channels never mix.
struct PagingState {
    int pageCounter = 0;     // pages taken by the running loop
    QByteArray previousPage; // the last page taken, as it came; empty: none
    int repeats = 0;         // times in a row the device sent that page again
    // Time stamp of the last record the eeprom loop accepted; back to the epoch
    // when a loop starts, so that no earlier read can hold records back.
    QDateTime previousRecordTime = pagingEpoch();
    QDateTime pageBegin;     // the begin the current page was asked from
    bool endMark = false;    // the daily-alarm read passed the end of its period
    int cycleRemaining = 0;  // cycle records still to ask for
};

// Bytes of the send frame that hold a password or an access code: every dump of
// the frame shows them masked.
struct FrameSecrets {
    struct Range {
        int offset = 0;
        int length = 0;
    };
    std::vector<Range> ranges;

    void add(int offset, int length) { ranges.push_back({offset, length}); }
    bool covers(int offset) const
    {
        return std::any_of(ranges.begin(), ranges.end(),
                           [offset](const Range &r) { return offset >= r.offset && offset < r.offset + r.length; });
    }
    // The same bytes within a buffer in which the frame starts `by` bytes later.
    FrameSecrets shifted(int by) const
    {
        FrameSecrets moved = *this;
        for (Range &range : moved.ranges)
            range.offset += by;
        return moved;
    }
};

// Values a request and the readers of its pages keep between steps.
struct RequestWork {
    bool acceptAllRecords = false;
    bool noIndexYet = false;       // the last-record query found no index yet
    int packetHint = 0;
    std::uint32_t archiveIndex = 0;
    int firstIndex = 0;
    unsigned cycleFields = 0;      // fields of a cycle read by index, bit k = field k
    bool settingsChanged = false;  // read the computer's settings again
    bool configurationNeeded = false; // the last reply asked for the computer to be configured
    // The last version reply found a higher firmware than the settings held; the
    // identification that follows records its configuration date as new.
    bool firmwareRise = false;
    // Hint of Cosvari packets: the records of the last archive prepared for sending
    // were long ones (with density input).
    bool longRecords = false;
    // The period as the request was set, before the page reads moved its begin:
    // what the result output compares record times with.
    RequestPeriod requested;
    // Its begin is the pipe's start, not a stored record: a record stamped with
    // the begin itself is sent too.
    bool beginIsPipeStart = false;
    RequestChain chain;
    PagingState paging;
};

} // namespace qm::scanner

#pragma once

#include "adapter/declarations/pipeconfig.h"
#include "adapter/declarations/recordcursor.h"
#include "adapter/declarations/recordtime.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The adapter's values for the packet in hand, which every decoder reads. Each
// packet and each last-record query makes its own context and derives every value
// itself, so that nothing of one packet leaks into the next and a packet that
// arrives while the adapter waits in a send of its own finds its own values.
namespace qm::adapter {

// The family code of the pipe (ident `TypeTV`); kNoFamily until something set it.
inline constexpr int kNoFamily = -1;

// Fields of the pipe's ident row that decoders and the dispatch read.
struct IdentItems {
    int Kondens = 0;
    int Rasch = 0;
    int Algoritm = 0;
    int B153 = 0;
    int B163 = 0;
    int Nak = 0;
    int Schet = 0;
};

// What a calling-in run's daily and hourly records keep in its ident row: the units
// (EdVal .. EdViz), the pressure type, whether the meter is a counter, and the
// contract hour. -1 (an invalid time) stands for a blank field or one the layout lacks.
struct RunFlags {
    std::array<int, 6> units{};
    int TypDavl = -1;
    int Schet = -1;
    QTime KontrH;

    bool operator==(const RunFlags &) const = default;
};
inline constexpr std::array<const char *, 6> kRunUnitFields = {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"};

// The last value V of the pipe's last row, as a real and as an integer (a 64-bit
// alarm mask does not survive a double).
struct StoredValue {
    double real = 0;
    qint64 integer = 0;
};

// What `LastRec` found: the time T and value V of the pipe's last stored row.
struct LastStored {
    QDateTime time;                   // invalid: no lower bound
    std::optional<StoredValue> value; // empty: nothing to compare with
    bool noIndexYet = false;          // the daily alarm table holds no row of the pipe
    // Read by archive index: the Index of the pipe's last row itself (V may have
    // gone on to the daily table's index).
    std::optional<qint64> storedIndex;
    // T is where the pipe's archive starts by ombrel.ini, not a stored row: a
    // record stamped with T itself is not stored yet.
    bool isPipeStart = false;
};

// What a local packet and a last-record query read from the flow computer's section
// of ombrel.ini.
struct SectionItems {
    std::array<QString, 3> runNames;
    int b65 = 0;
    int chromatographType = 0;
    bool directAndReverseVolumes = false; // ostrev
    bool runCountsQ = false;              // isQ<k>
    bool runUltrasonic = false;           // Ultr<k>
    std::optional<QDate> configurationDate;
    std::optional<PipeStart> start;
    int indexBase = 0;
    bool newConfiguration = false;
    QString type; // names the family of some devices
};

struct PacketContext : SectionItems {
    // The packet: letter, run and flow computer number (the serial number for a
    // network packet), and the adapter's own copy of the data.
    char letter = 0;
    int run = 0;
    std::uint32_t number = 0;
    bool network = false;
    int pipeKey = 0; // N_QorNit
    QByteArray data; // header included for a network packet
    std::uint32_t hint = 0;

    // The device.
    int family = kNoFamily;
    bool delvane = false;
    int firmware = 0;
    int board = 0;
    int modelCode = 0; // network packets

    // The pipe's ident row (for 'i' and 'I': the section).
    int periodMinutes = 60;
    QTime contractHour{0, 0};
    IdentItems ident;
    // A calling-in run's, as its ident row held them when the packet read it; nothing
    // for a row the packet makes.
    std::optional<RunFlags> runFlags;
    bool densityInput = false;

    // Set per packet and per record.
    qint64 archiveIndex = 0;
    QString legacyStem;
    bool eMass = true;
    bool shortRecord = false;
    LastStored last;
    QDateTime recordTime;
    // The layout by which the record walk read recordTime; nullptr when no walk read it.
    const RecordTimeLayout *recordTimeLayout = nullptr;
    // A network static record read before another run's stored one: the device's
    // names and facts in ombrel.ini are newer than its own and stay.
    bool olderThanDeviceFacts = false;
    // A network record whose message the network server doubts came from its device.
    bool doubtful = false;
    // A network static record that writes nothing into ombrel.ini: doubtful, or a
    // value outside what the programs read it as.
    bool deviceFactsRefused = false;
    // Set by a decoder that rejects a record: the other records are stored and
    // the packet is answered "not stored".
    bool error = false;

    // Bytes of the packet's data as the decoders count them: a network packet's
    // last two bytes are the record's CRC.
    qsizetype dataLength() const { return network ? qMax<qsizetype>(0, data.size() - 2) : data.size(); }

    // Work that must wait until the packet's rows are committed: sends to other
    // programs (whose handlers may send the adapter a packet of their own) and
    // side outputs. Dropped when the packet fails with an exception.
    void afterCommit(std::function<void()> action) { committed_.push_back(std::move(action)); }
    std::vector<std::function<void()>> takeAfterCommit() { return std::exchange(committed_, {}); }

  private:
    std::vector<std::function<void()>> committed_;
};

// The time of the record a decoder was given, by `layout` and the pipe's contract
// hour: the walk's when it read the record by the same layout, so that each record's
// local time is made once.
std::optional<QDateTime> recordTimeBy(const PacketContext &context, const RecordCursor &record,
                                      const RecordTimeLayout &layout);

// "N  k L": what Label3 shows of a packet or query.
QString keyText(const PacketContext &context);

// The stem of the pipe's files for the older dispatch program: "s", N with leading
// zeros to three digits, "r", the run, the letter ('g' for 'r'), "." (s012r1d.).
QString legacyStem(std::uint32_t number, int run, char letter);

} // namespace qm::adapter

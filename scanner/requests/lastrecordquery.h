#pragma once

#include "scanner/channel/channelstate.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>

// The question to the database adapter "KALMET" before an archive read into the
// database: where do the stored data of this run end? The answer becomes the
// begin of the request's period (a time, or for daily alarms read by archive
// index the index to go on from), so that only newer records are read.
namespace qm::scanner {

class CChannel;
class PacketRoad;

// What is asked.
struct LastRecordQuestion {
    int number = 0; // the computer's number N
    int run = 0;
    char letter = 0;
    bool mireldaProtocol = false;
    int firmware = 0; // nVersPO
    int board = 0;    // nPlat
};

struct LastRecord {
    enum class Outcome {
        Go,               // read from `period`
        NoIdentification, // the adapter has no identification of the pipe
        NoAdapter,        // the adapter cannot be started or did not answer
        TableBusy,        // another program held the adapter's table all the while
    };
    Outcome outcome = Outcome::NoAdapter;
    bool noIndexYet = false; // daily alarms with no archive index stored yet
    RequestPeriod period;
    // The begin is where the pipe's archive starts by ombrel.ini, the adapter's
    // answer while it holds none of it: a record at the begin itself is wanted.
    bool beginIsPipeStart = false;
};

// The adapter's answers: an archive index for daily alarms that Mirelda-protocol
// computers keep by index (firmware 40 and above, or 37 on board 21 or 26..29),
// else Calendar31Seconds of the last stored record; −1 no identification, −2 no
// index yet, LAST_RECORD_TABLE_BUSY a table held. The period ends at `now` (a local
// time).
LastRecord DecodeLastRecordAnswer(std::int32_t answer, const LastRecordQuestion &question, const QDateTime &now);

// The period of a read that starts with the archive: from 2000-01-01 00:00:00 to
// the hour of `now`.
RequestPeriod WholeArchivePeriod(const QDateTime &now);

// Asks the adapter, on the channel's worker. An answer equal to the pipe's start
// time (ombrel::pipeStart) sets beginIsPipeStart. A missing adapter is started
// ([modules] kalmet) and looked up again; the window found becomes the road's
// adapter window. While another program holds the table the adapter reads, the
// question is asked again every kBusyTablePause, up to kBusyTableTries times, so
// that the read starts where the stored data end once the table is free. Every wait
// has a deadline and wakes on the channel's stop.
inline constexpr std::chrono::milliseconds kBusyTablePause{5000};
inline constexpr int kBusyTableTries = 30;
LastRecord QueryLastRecord(CChannel &channel, PacketRoad &road, const LastRecordQuestion &question);

} // namespace qm::scanner

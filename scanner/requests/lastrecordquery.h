#pragma once

#include "scanner/channel/channelstate.h"

#include <QDateTime>
#include <QString>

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
        TableBusy,        // another program holds the adapter's table
    };
    Outcome outcome = Outcome::NoAdapter;
    bool noIndexYet = false; // daily alarms with no archive index stored yet
    RequestPeriod period;
    // The begin is where the pipe's archive starts by ombrel.ini, the adapter's
    // answer while it holds none of it: a record at the begin itself is wanted.
    bool beginIsPipeStart = false;
    QString busyTable = {}; // TableBusy: the table the adapter named, empty when it named none
};

// The adapter's answers: an archive index for daily alarms that Mirelda-protocol
// computers keep by index (firmware 40 and above, or 37 on board 21 or 26..29),
// else Calendar31Seconds of the last stored record; −1 no identification, −2 no
// index yet, a busy answer (busyTableOf) a table held. The period ends at `now` (a
// local time).
LastRecord DecodeLastRecordAnswer(std::int32_t answer, const LastRecordQuestion &question, const QDateTime &now);

// The period of a read that starts with the archive: from 2000-01-01 00:00:00 to
// the hour of `now`.
RequestPeriod WholeArchivePeriod(const QDateTime &now);

// Asks the adapter, on the channel's worker. An answer equal to the pipe's start
// time (ombrel::pipeStart) sets beginIsPipeStart. A missing adapter is started
// ([modules] kalmet) and looked up again; the window found becomes the road's
// adapter window. A table that another program holds is answered TableBusy at
// once: the request ends, and the scanner's core starts it again later, so that the
// channel serves its other computers meanwhile. Every wait has a deadline and wakes
// on the channel's stop.
LastRecord QueryLastRecord(CChannel &channel, PacketRoad &road, const LastRecordQuestion &question);

} // namespace qm::scanner

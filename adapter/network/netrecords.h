#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/intake/identrows.h"
#include "adapter/intake/intake.h"
#include "adapter/network/sentrecords.h"

#include <QDate>

#include <map>

// The records of flow computers that call in over the network, one record a packet:
// the pipe's ident row is made when missing, a record sent again is skipped
// (sentrecords.h), and the decoder that the dispatch table names for the letter
// stores the rest. A static record also writes the device's names into its section
// of ombrel.ini, unless the network server doubts that its device sent it or a
// value lies outside what the programs read it as.
//
//   NetRecords network(setup, decoders);
//   packets.setNetworkRecords(&network);
namespace qm::adapter {

class NetRecords : public NetworkRecords {
  public:
    NetRecords(IntakeSetup &setup, const Decoders &decoders);

    Result store(PacketContext &context, PacketTables &tables, const QorSection &section) override;

  private:
    void keepIdentRow(PacketContext &context, PacketTables &tables, const QorSection &section);
    // A static record whose message is doubtful, or one with a value out of range,
    // writes none of the device's facts; told once per device and day.
    void refuseDoubtfulFacts(PacketContext &context);
    void writeDeviceNames(PacketContext &context, const QorSection &current) const;

    IntakeSetup &setup_;
    const Decoders &decoders_;
    SentRecords sent_;
    std::map<std::uint32_t, QDate> factsToldOn_;
    IdentRows identRows_;
};

// The time of a network record: its DeviceMinutes at data offset 6; for a static
// record the reading time at offset 459, else the time of `clock`, read only then.
// Throws std::runtime_error when a record's time does not decode.
QDateTime networkRecordTime(const PacketContext &context, const LocalClock &clock);

} // namespace qm::adapter

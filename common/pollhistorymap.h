#pragma once

#include "common/config/ombrel.h"

#include <QString>

#include <cstdint>
#include <optional>

// The poll history file ("scan.hst"): per flow-computer address 1..254, 31 slots of
// 5 bytes, no header (39370 bytes). The scanner stamps a slot after each request;
// the poll history viewer maps the same file and reads the slots.
namespace qm {

namespace PollHistoryMap {

constexpr int kAddresses = 254;
constexpr int kSlotsPerAddress = 31;
constexpr int kSlotBytes = 5;
constexpr int kSlots = kAddresses * kSlotsPerAddress;
constexpr int kBytes = kSlots * kSlotBytes; // 39370

inline constexpr char kDefaultFileName[] = "scan.hst";

// The slot of a request: address 1..254 (the number within the node; computers of
// the same address in different nodes share their slots), run 1..3, letter and
// whether the request wrote parameters into the device. Nothing for an address
// outside 1..254, a run outside 1..3 (where the letter has one slot per run) or a
// letter without a slot.
std::optional<int> slotIndex(int address, int run, char letter, bool deviceWrite);

// The file that [modules] history names (default "scan.hst"), found without regard
// to case: a bare or relative name lies in the folder of the ombrel.ini in use, an
// absolute Windows path maps under the home folder. The scanner and the poll
// history viewer both open the file found here.
QString filePath(const ombrel::Ombrel &ini);

} // namespace PollHistoryMap

// One slot: a flags byte and the HistoryTime of the last success, low byte first.
struct PollHistorySlot {
    static constexpr std::uint8_t kHasTime = 0x01;     // a success time is stored
    static constexpr std::uint8_t kLastSucceeded = 0x02; // the last attempt succeeded
    static constexpr std::uint8_t kToDatabase = 0x04;  // the last success went to the database

    std::uint8_t flags = 0;
    std::uint32_t time = 0; // HistoryTime

    static PollHistorySlot read(const std::uint8_t *bytes);
    void write(std::uint8_t *bytes) const;

    bool hasTime() const { return flags & kHasTime; }
    bool lastAttemptSucceeded() const { return flags & kLastSucceeded; }
    bool wentToDatabase() const { return flags & kToDatabase; }

    // The slot after a failed attempt: only the success mark goes; the time of the
    // last success stays.
    PollHistorySlot afterFailure() const;
    // The slot after a success at `time` (a HistoryTime).
    static PollHistorySlot afterSuccess(bool toDatabase, std::uint32_t time);

    bool operator==(const PollHistorySlot &) const = default;
};

} // namespace qm

#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// Lengths of the device records of every request letter, family, firmware and
// board, declared once. Paging takes records of these layouts out of the replies,
// the result output walks the archive buffer and the views decode records by them.
namespace qm::scanner {

// Which rows of the table apply: Cosvari computers have a table of their own.
enum class RecordFamily : std::uint8_t {
    Tarvenix, // Tarvenix family: Tarvenix, Quindle, Brastow
    Cosvari,
    Other,    // Mirelda protocol (Mirelda, Pendrel, Delvane, eeprom devices) and Pelmark
};

// Device properties beside family, firmware and board that pick a layout.
namespace RecordFlag {
constexpr unsigned Delvane = 1u << 0;
constexpr unsigned Quindle = 1u << 1;
constexpr unsigned B163Bits6 = 1u << 2;          // b163 bits 1 and 2 both set
constexpr unsigned GasBlendOrGost2005 = 1u << 3; // gas_blend, or gost2005 on a Pendrel-protocol computer
constexpr unsigned Ktr3Coeff = 1u << 4;
constexpr unsigned B65Bit4 = 1u << 5;            // bit 0x10 of b65
} // namespace RecordFlag

struct RecordDevice {
    RecordFamily family = RecordFamily::Other;
    int firmware = 0; // nVersPO
    int board = 0;    // nPlat
    unsigned flags = 0;
};

// What a record length may further depend on.
struct RecordQuery {
    char letter = 0;
    int replyLengthByte = 0;    // 'f': byte 2 of the reply
    int cosvariRecordBytes = 0; // Cosvari: bytes per record of the reply (cosvariRecordBytes())
    unsigned cycleFields = 0;   // 'K': fields chosen in the cycle dialog, bit k = field k; 0 = all
};

struct RecordLayout {
    // Bytes one record takes in the archive buffer and in packets to the database;
    // 0 for a letter without records.
    int size = 0;
    // The record as the eeprom and controller pages carry it: blocks that each end in
    // their own CRC-16 and pass when the CRC over the whole block is 0. Paging checks
    // every block and keeps the first `size` bytes of the record.
    std::array<int, 4> crcBlocks{};
    int blockCount = 0;
    // False where the database adapter has no decoder for records of this layout.
    bool adapterStores = true;

    int wireSize() const;
    bool operator==(const RecordLayout &) const = default;
};

RecordLayout recordLayout(const RecordDevice &device, const RecordQuery &query);

// Length of a cycle record of the chosen fields (time 8, measurements 22 and 20,
// computer states 18 bytes, each with its own CRC); 0 chooses all four.
int cycleRecordLength(unsigned fields);

// Where the record of a parameter reply of `letter` starts (I, S, O, c, n, s, f, i,
// y); -1 for a letter without one. The records of Delvane computers and of
// firmware 45 on start one byte later; noless25 moves 'f' behind the run byte.
int replyRecordOffset(const RecordDevice &device, char letter, bool noless25);

// Whether Cosvari archive records of this letter and size are the long ones, with
// density input, which packets mark with the hint 1.
bool isLongCosvariRecord(char letter, int firmware, int size);

// Bytes per record of a Cosvari archive reply: (byte 2 − 9) / byte 5; 0 when the
// reply is too short or counts no records.
int cosvariRecordBytes(const std::uint8_t *reply, int replyLength);

} // namespace qm::scanner

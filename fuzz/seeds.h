#pragma once

// Seed inputs of the decoder fuzzers, made of real records, so that the fuzzers
// start from whole records instead of growing them byte by byte: the fixed archives
// of the end-to-end tests as the emulated flow computers send them, records the
// emulator generates for other families and firmwares, the packet fixtures, and the
// records of calling-in devices.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>

namespace qm::fuzz {

// The local records of a data-kind letter as the devices send them (stamp first),
// of every source above but the calling-in devices.
const QList<QByteArray> &localRecords(char letter);

// `records[first]` followed by the others in turn until `size` bytes (cut there);
// empty for an empty list.
QByteArray filledFrom(const QList<QByteArray> &records, qsizetype first, qsizetype size);

// The bytes of these values (each cut to a byte), for the header of a seed.
inline QByteArray headerBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// One seed for each record of the list: the header of that record's index, then
// `size` bytes of the records from that one on (filledFrom).
QList<QByteArray> recordSeeds(const QList<QByteArray> &records, qsizetype size,
                              const std::function<QByteArray(qsizetype index)> &header);

// Firmware versions of the families the records come from, in turn by index.
std::uint8_t seedFirmware(qsizetype index);

// The packet data (header and record) of a calling-in device's record of this
// letter, as the network intake gets it; empty for a letter without a record kind.
QByteArray networkPacketData(char letter, std::uint32_t serial);

// A seed for a network record: the header bytes, the serial (two bytes, least
// significant first) and the packet data of a calling-in device's record.
QByteArray networkSeed(const QByteArray &header, char letter, std::uint16_t serial);

// Seeds of the fuzzers that take a decoder of `decoders` by the first byte and a
// device by the next three: each record of the decoder's letter as a whole packet,
// for devices of every run, family and firmware in turn; a network record for the
// network decoders (names ending in "ZMC").
template <typename Decoders> QList<QByteArray> decoderSeeds(const Decoders &decoders)
{
    QList<QByteArray> seeds;
    for (std::size_t index = 0; index < std::size(decoders); ++index) {
        const auto &chosen = decoders[index];
        if (QByteArrayView(chosen.decoder).endsWith("ZMC")) {
            seeds.append(headerBytes({int(index), 0, 0, 0}) + networkPacketData(chosen.letter, 7));
            continue;
        }
        seeds += recordSeeds(localRecords(chosen.letter), 256, [index](qsizetype i) {
            return headerBytes({int(index), int(i), seedFirmware(i), int(1 + (i & 0x1F))});
        });
    }
    return seeds;
}

// Writes each seed as a file into the folder $QUELMAR_FUZZ_SEEDS names (scripts/fuzz
// sets it and reads the folder as a corpus), which then holds these seeds alone;
// nothing when it is not set.
void writeSeeds(const QList<QByteArray> &seeds);

} // namespace qm::fuzz

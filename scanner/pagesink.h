#pragma once

#include <cstdint>
#include <span>

namespace qm::scanner {

class CChannel;

// Where the paged reads hand what goes on while a read runs: the pages that are
// sent to the database one by one ([groups] OnePageToDB, the daily alarms of
// firmware 40 and above, the controller's pages), and the gas composition that a
// page of the controller's hourly values carries. The result output implements it.
class PageSink {
public:
    virtual ~PageSink() = default;

    // A page of the standard loop, as it stands in the channel's reply frame: its
    // records are bytes 7 .. L−3. False when it was not stored; the read then ends.
    virtual bool SendPageResults(CChannel &channel) = 0;

    // The records taken from one page of the eeprom or controller loop, back to
    // back in the layout of the channel's letter (never empty). False when they
    // were not stored; the read then ends.
    virtual bool SendRecordsToDatabase(CChannel &channel, std::span<const std::uint8_t> records) = 0;

    // A page of the controller's hourly values whose first record passed its CRC
    // test stands in the channel's reply frame.
    virtual void StoreControllerGasFacts(CChannel &channel) = 0;
};

} // namespace qm::scanner

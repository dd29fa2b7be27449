#pragma once

#include "scanner/paging/pagesink.h"

#include <cstdint>

// Paged archive reads. An archive does not fit in one reply: after the first
// exchange of a request has succeeded, a loop takes the records out of each reply,
// keeps them in the channel's archive buffer or hands the page to the database at
// once, asks for the next page and exchanges it, until the archive is exhausted or
// the read must end.
//
//   if (BuildRequestFrame(channel, choices) && Exchange(channel))
//       complete = ReadArchivePages(channel, sink, options.onePageToDb);
//
// Three loops: the standard loop (Tarvenix family, Cosvari, and Mirelda, Pendrel
// and Delvane computers without eeprom), the eeprom loop and the controller loop.
// A loop answers true when the archive was read to its end, false when an exchange
// failed, a stop was requested, the archive buffer would overflow, the device kept
// repeating a page, or the sink did not store a page. The records taken before
// stay in the archive buffer in every case:
//
//   standard loop   each page's bytes 7 .. L−3, as the device sent them
//   eeprom loop     each valid record without its final CRC (a first CRC block
//                   stays inside); cycle records whole, their fields' CRCs included
//   controller loop each valid record whole, its CRC included
//
// so that the buffer holds whole records of the channel's GetRecordSize() back to
// back. With OnePageToDB, pages of a request that writes to the database go to the
// sink as they come and the eeprom and controller loops do not keep them; the
// daily alarms of firmware 40 and above (37 on board 21) always go to the sink,
// and are kept unless OnePageToDB is set.
namespace qm::scanner {

class CChannel;

// How often in a row a device may send the previous page again before the read
// ends: it is asked again each time until then.
inline constexpr int kRepeatedPageLimit = 5;

// Resets the archive buffer and runs the loop of the channel's device for its
// letter: eeprom devices the eeprom loop, the chromatograph controller the
// controller loop, others the standard loop. A letter outside the loop's archives
// reads nothing and answers true. `onePageToDb` is [groups] OnePageToDB. It returns
// once the sink has stored, or failed to store, every page handed to it.
bool ReadArchivePages(CChannel &channel, PageSink &sink, bool onePageToDb);

// Letters d, h, a, u, r, k, L, K, b, F.
bool ReadStandardPages(CChannel &channel, PageSink &sink, bool onePageToDb);
// Letters d, p, r, a, u, h, L, K, b, F.
bool ReadEepromPages(CChannel &channel, PageSink &sink, bool onePageToDb);
// Letters A, D, H, M, Q, U.
bool ReadControllerPages(CChannel &channel, PageSink &sink, bool onePageToDb);

// The reply in the channel's reply frame holds no records: an index read (reply
// function 0xAA) counts none in byte 10, any other in byte 5.
bool IsEmptyPage(const CChannel &channel);
// No page follows the reply: by the more-pages mark of the channel's letter,
// bit 7 of reply byte 4 or (F, a, b, h, u below firmware 45 or off the Mirelda
// protocol) reply byte 6. A letter without a mark has no further page.
bool IsLastPage(const CChannel &channel);

// The time-stamp test of the eeprom loop for `record` of the channel's letter:
// a real time, not more than a minute before the begin of the page, and for daily
// and hourly records of firmware above 37 not older than the record accepted
// before. An accepted record becomes the previous record.
bool CheckRecordTime(CChannel &channel, const std::uint8_t *record);

} // namespace qm::scanner

#pragma once

#include "scanner/paging/pagesink.h"
#include "scanner/results/packetroad.h"
#include "scanner/results/pagehandover.h"

#include <memory>

// What a request that writes to the database hands on: the records it read, as
// packets to the database adapter or to the packet buffer (PacketRoad), after the
// records not later than the requested begin were dropped ([groups] recent = 1)
// and the byte order of big-endian computers was turned. One ResultOutput serves
// one request: it is the sink of the request's paged read, and its whole result
// goes after the read (also after a stop, with what was collected):
//
//   ResultOutput output(road, groupOptions.onePageToDb);
//   ... ReadArchivePages(channel, output, groupOptions.onePageToDb) ...
//   output.SendArchiveResults(channel);   // or SendControllerResults
//
// Records go in order. A packet that is not stored is tried again for a bounded
// time; when it still is not, the rest of the request's records are not sent, the
// channel's log and status box say so, and the next poll reads again from the
// adapter's last stored record. A page sent while the read runs is handed over
// behind it (PageHandOver): the call that takes the next page, or the read's end
// (PagesStored), learns whether it was stored, so that a refused page n ends the
// read at page n + 1, which is never sent.
namespace qm::scanner {

class CChannel;

class ResultOutput : public PageSink {
  public:
    ResultOutput(std::shared_ptr<const PacketRoad> road, bool onePageToDb);

    // A page of the standard loop ([groups] OnePageToDB): its newer records.
    bool SendPageResults(CChannel &channel) override;
    // Records of a page of the eeprom or controller loop; those of an archive read
    // by index each packet with the archive index of its first record.
    bool SendRecordsToDatabase(CChannel &channel, const PageRecords &records) override;
    void StoreControllerGasFacts(CChannel &channel) override;
    bool PagesStored(CChannel &channel) override;

    // After a flow-computer request: the archive buffer from its first newer record
    // (unless the pages went one by one), or the one record of a parameter reply.
    // The buffer is empty afterwards. False when records were not stored.
    bool SendArchiveResults(CChannel &channel);
    // The same after a controller request.
    bool SendControllerResults(CChannel &channel);

    // No further record of this request goes out: a packet was not stored.
    bool cut() const { return m_cut; }

  private:
    bool send(CChannel &channel, const RecordRun &run);
    bool handOverPage(CChannel &channel, RecordRun run);
    bool account(CChannel &channel, int records, const RunDelivery &delivery);
    bool sendWhole(CChannel &channel, const RecordRun &run);
    void reportCut(CChannel &channel, int stored, int total, const QString &reason);
    bool pagesWentToDatabase(const CChannel &channel) const;

    std::shared_ptr<const PacketRoad> m_road;
    bool m_onePageToDb;
    bool m_intoBuffer = false; // the request's records went into the packet buffer's ring
    bool m_foundNewer = false; // a page sent before held a newer record
    int m_storedRecords = 0;   // of this request, in the database or the packet buffer's ring
    bool m_cut = false;
    int m_pageInFlight = 0; // records of the page being handed over
    PageHandOver m_handOver; // last: it ends before the state its run writes
};

} // namespace qm::scanner

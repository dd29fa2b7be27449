#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordcursor.h"
#include "adapter/intake/livestore.h"
#include "adapter/intake/packettables.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Decoders turn device records into rows. The dispatch table names a decoder for
// each letter, family, firmware and board; the decoders register under those
// names, each family of decoders with one call:
//
//   void registerDailyDecoders(Decoders &decoders)
//   {
//       decoders.add("Sytki", std::make_unique<Sytki>());
//       ...
//   }
//
// A decoder keeps nothing of one packet for the next: a packet that arrives while
// the adapter waits in a send is decoded while another one is still in hand.
namespace qm::adapter {

class Decoder {
  public:
    virtual ~Decoder() = default;

    // The bytes of its record that the decoder reads. For a row of fixed record
    // size it must not exceed that size; a whole-packet decoder gets no packet
    // shorter than this (the packet is refused with −1).
    virtual int bytesRead(const PacketContext &context) const = 0;

    // Called once per record to store, first record first, with the context's
    // recordTime and archiveIndex set for the record; a whole-packet decoder is
    // called once with the whole data. It appends or edits rows of
    // tables.main() (or of tables.open(name)), may set context.error for a record
    // it rejects, and throws to fail the packet. tables.main() comes on no row: a
    // decoder finds the row it edits.
    virtual void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) = 0;
};

// Work the dispatcher does for a letter before the walk (cycle table upkeep,
// alarm sender set-up, ident edits), inside the packet's transactions.
class PacketStep {
  public:
    virtual ~PacketStep() = default;
    // Before the packet opens any table: work that needs its tables closed (fields
    // added to an older layout, copies of a table). Throws to fail the packet.
    virtual void prepare(PacketContext &, const LiveStore &) {}
    virtual void run(PacketContext &, PacketTables &) {}
};

class Decoders {
  public:
    // A decoder of the name the dispatch table gives; a later one of the same
    // name replaces it.
    void add(const char *name, std::unique_ptr<Decoder> decoder);
    // A step for every packet of these letters, in the order added.
    void addStep(const char *letters, std::unique_ptr<PacketStep> step);

    Decoder *find(const char *name) const;
    std::vector<PacketStep *> steps(char letter) const;

  private:
    std::map<std::string, std::unique_ptr<Decoder>, std::less<>> decoders_;
    std::vector<std::pair<std::string, std::unique_ptr<PacketStep>>> steps_;
};

} // namespace qm::adapter

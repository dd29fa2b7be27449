#pragma once

#include "adapter/core/clock.h"
#include "adapter/core/settings.h"
#include "adapter/core/status.h"
#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/packetcontext.h"
#include "adapter/intake/decoder.h"
#include "adapter/intake/identrows.h"
#include "adapter/intake/livestore.h"
#include "common/config/ombrel.h"
#include "common/packetanswers.h"
#include "platform/tables/error.h"
#include "platform/winmsg/winmsg.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The packet intake: WM_COPYDATA packets from the scanner and the packet buffer,
// each stored in one transaction per table and answered 0 (stored, or dropped for a
// flow computer without a section in ombrel.ini) only after the commit, −2 when a
// fault of the machine or of a table keeps it out (a table held by another program
// or missing, a full disk, an input/output error, a read-only or damaged file: the
// same packet is stored when offered again), −1 only when it is not stored for what
// it holds. The viewer hears of each stored packet by WM_DATA_STORED.
//
//   IntakeSetup setup = IntakeSetup::of(adapter);
//   Decoders decoders;
//   registerDailyDecoders(decoders);
//   PacketIntake packets(setup, decoders);
//   LastRecordQuery queries(setup);
//   routeIntake(adapter, packets, queries);
namespace qm::adapter {

class TAdapter;
class LastRecordQuery;

// What the intake and the last-record query work with.
struct IntakeSetup {
    LiveStore store;
    tables::Database work; // the adapter's own tables
    const AdapterSettings *settings;
    ombrel::Ombrel ombrel;
    MainStatus *status;
    QString home; // raw packet logs
    LocalClock clock = systemLocalTime;

    static IntakeSetup of(TAdapter &adapter);
};

// Work after a packet's rows are committed, by the letter and table of the packet
// (reserve copies). It runs for a stored packet also when a decoder rejected one
// of its records, never for a packet that failed as a whole. A failure of it is
// logged and leaves the packet stored, but for a table error of the kind that keeps
// a packet out until it is offered again (a fault of the machine or of a table):
// the packet is answered so, and its records, skipped then by the walk where they
// are stored, come again.
class AfterStore {
  public:
    virtual ~AfterStore() = default;
    // `table` is the packet's live table, empty for a letter stored nowhere;
    // `committed` the tables the packet wrote, still open as it committed them
    // (nullptr when it wrote none).
    virtual void packetStored(const PacketContext &context, const QString &table, PacketTables *committed) = 0;
};

// The road of records that flow computers send over the network. A packet reaches
// it with its header checked against its record, for a flow computer that has a
// section in ombrel.ini; the context holds letter, run, serial number (also the
// pipe key), family 2, firmware, board and model code.
class NetworkRecords {
  public:
    struct Result {
        QString table;           // the live table written
        bool endsPacket = false; // no after-store work and no notice ('L', 'a')
    };
    virtual ~NetworkRecords() = default;
    // Stores the one record of the packet in `tables` and commits its rows; errors as
    // exceptions. `section` is the flow computer's, read once for the packet.
    virtual Result store(PacketContext &context, PacketTables &tables, const QorSection &section) = 0;
};

class PacketIntake {
  public:
    static constexpr std::int32_t kStored = PACKET_STORED;
    static constexpr std::int32_t kNotStored = PACKET_NOT_STORED;
    static constexpr std::int32_t kTableBusy = PACKET_TABLE_BUSY;

    struct Options {
        // How long a static packet may take the request-transfer program.
        std::chrono::milliseconds forwardDeadline{10000};
    };

    PacketIntake(IntakeSetup &setup, const Decoders &decoders);
    PacketIntake(IntakeSetup &setup, const Decoders &decoders, Options options);

    // The WM_COPYDATA handler.
    std::int32_t receive(const winmsg::Message &message);

    void addAfterStore(AfterStore *listener) { afterStore_.push_back(listener); }
    void setNetworkRecords(NetworkRecords *records) { network_ = records; }

  private:
    enum class Outcome { Stored, NotStored, TableBusy, Dropped };

    Outcome receiveLocal(PacketContext &context, const winmsg::Message &message);
    Outcome receiveNetwork(PacketContext &context, const winmsg::Message &message);
    bool deriveDevice(PacketContext &context, const QorSection &section);
    void storeLetter(PacketContext &context);
    void storeRecords(PacketContext &context, const Route &route, Decoder &decoder, const QString &table,
                      PacketTables &tables);
    void decodeNewRecords(PacketContext &context, const Route &route, Decoder &decoder, PacketTables &tables,
                          QByteArrayView records);
    void clearNewConfiguration(PacketContext &context);
    LastStored lastStored(const PacketContext &context, const Route &route, tables::Table &table) const;
    // The work after the store, with the packet's tables open as it committed them;
    // the first table error that keeps the packet out for now, when one did.
    std::optional<tables::Error> afterStore(const PacketContext &context, const QString &table,
                                            PacketTables *committed);
    // The viewer told and the actions after the commit run, the tables given back;
    // then `comeAgain`, when there is one, is thrown.
    void finishStored(PacketContext &context, std::optional<tables::Error> comeAgain);
    void runAfterCommit(PacketContext &context);
    void forwardStatic(const winmsg::Message &message) const;
    const SectionItems &keptSectionItems(const ombrel::Ombrel &ini, const QorSection &section,
                                         const PacketContext &context);

    // The section items of each flow computer's run, kept while ombrel.ini keeps its
    // text and the day is the same: a packet reads a dozen keys for them.
    struct KeptSectionItems {
        std::shared_ptr<const void> text;
        QDate today;
        std::map<std::pair<std::uint32_t, int>, SectionItems> byRun;
    };

    IntakeSetup &setup_;
    const Decoders &decoders_;
    Options options_;
    std::vector<AfterStore *> afterStore_;
    NetworkRecords *network_ = nullptr;
    IdentRows identRows_;
    KeptSectionItems sectionItems_;
};

// Fields that tables of older layouts lack, added before a letter's rows are written.
std::span<const LayoutUpgrade *const> letterUpgrades(char letter);

// Whether the error is a fault of the machine or of a table rather than of the
// request: what meets it, a packet or a last-record query, is answered busy and
// comes again.
bool passes(const tables::Error &error);

// Posts WM_DATA_STORED to the viewer (class TTarvenix), when it runs: wParam the run
// × 256 + the letter, lParam the flow computer number (the serial number of a
// network packet).
void notifyViewer(const PacketContext &context);

// Lets the adapter's window hand packets and last-record queries to them.
void routeIntake(TAdapter &adapter, PacketIntake &packets, LastRecordQuery &queries);

} // namespace qm::adapter

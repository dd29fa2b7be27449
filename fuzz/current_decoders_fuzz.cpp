// One record of arbitrary bytes through the decoder of its first byte's choosing,
// for a device taken from the next bytes, into tables whose rows are rolled back:
// current values with their history, monthly records, daily alarm summaries (the
// network record too) and the chromatograph controller's archives.
#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/controllers.h"
#include "adapter/decoders/currentvalues.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/netpacket.h"
#include "fuzz/adapterfuzz.h"
#include "fuzz/seeds.h"

#include <QStringList>

#include <array>
#include <stdexcept>


using namespace qm;
using namespace qm::adapter;

namespace {

// The name finds the decoder among the registered ones, the table is opened for its rows, and the
// letter goes into the packet context of a local record.
struct Decoded {
    const char *decoder;
    const char *table;
    char letter;
};

// An input's first byte modulo 18 picks the entry, so 0 and 18 both pick Mgnov. Reordering or
// inserting entries changes which decoder a kept input reaches. Each name has to be one that Setup
// registers, because the lookup result is dereferenced directly.
constexpr std::array<Decoded, 18> kDecoders = {{
    {"Mgnov", "mgnov", 'c'},
    {"MgnovCS", "mgnov", 'c'},
    {"ShortMgn", "mgnov", 'm'},
    {"Month", "month", 'p'},
    {"Month18", "month", 'p'},
    {"Month45", "month", 'p'},
    {"Day_alarm", "sutavar", 'L'},
    {"Day_alarmCS", "sutavarCS", 'L'},
    {"Day_alarm36", "sutavar36", 'L'},
    {"Day_alarm38", "sutavar38", 'L'},
    {"Day_alarm45", "sutavar38", 'L'},
    {"Day_alarmZMC", "sutavar38", 'L'},
    {"alarmPelmark", "diag23", 'A'},
    {"vmeshPelmark", "audi23", 'U'},
    {"calibrPelmark", "calibr23", 'Q'},
    {"calibrPlcHDM", "calibr23", 'Q'},
    {"mgnovPelmark", "mgnv23", 'M'},
    {"nakoplPelmark", "houp23", 'H'},
}};

// Settings with the history and the status list on and the files off.
struct Setup {
    tables::Database live = fuzz::heldTables(QStringLiteral("current"));
    QString folder = live.folder();
    AdapterSettings settings;
    MainStatus status;
    // Members initialise in declaration order: the database, folder, settings and status must
    // stand above this one, and the twins and legacy files, which take its store and ombrel, below
    // it.
    IntakeSetup intake{LiveStore(LiveTables(live, QString())),
                       fuzz::heldTables(QStringLiteral("current-work")),
                       &settings,
                       ombrel::Ombrel(folder + QStringLiteral("/ombrel.ini"), ombrel::Reader::Adapter),
                       &status,
                       folder};
    fuzz::SilentAlerts alerts;
    FoxProTwins twins{settings, intake.store.database()};
    LegacyFiles legacyFiles{settings, intake.ombrel};
    Decoders decoders;

    Setup()
    {
        // Set before the registrations and the history table below, which are all handed these
        // settings.
        settings.status = true;
        registerCurrentDecoders(decoders, settings, twins, legacyFiles);
        registerAlarmSummaryDecoders(decoders, twins);
        registerControllerDecoders(decoders, settings, twins, alerts);
        PacketContext history;
        CurrentHistoryTable(settings).prepare(history, intake.store);
    }
};

// Spreads three bytes over the device facts, with some bits serving twice. A first byte of 0x65
// (101) gives run 3 (101 % 3 is 2), pipe key 73 and family 1, and sets both delvane and
// runCountsQ.
PacketContext deviceContext(const Decoded &chosen, const std::uint8_t *device, const QByteArray &data)
{
    PacketContext context;
    context.letter = chosen.letter;
    context.run = 1 + device[0] % 3;
    context.number = 7;
    context.pipeKey = 70 + context.run;
    context.family = device[0] >> 2 & 7;
    context.delvane = device[0] >> 5 & 1;
    context.firmware = device[1] & 0x3F;
    context.board = device[2] & 0x1F;
    context.ident.Schet = device[2] >> 5 & 1;
    context.ident.Nak = device[2] >> 6 & 1;
    // The byte is unsigned, so the shift alone leaves 0 or 1.
    context.ident.B153 = device[2] >> 7;
    context.runCountsQ = device[0] >> 6 & 1;
    context.b65 = device[1];
    context.archiveIndex = device[2];
    context.data = data;
    return context;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::writeSeeds(fuzz::decoderSeeds(kDecoders));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // Built on the first input and kept, so later inputs reuse the registered decoders and the
    // open tables.
    static Setup setup;
    // One choosing byte and three device bytes come first; an input of exactly four bytes carries
    // an empty record.
    if (size < 4 || size > 4096)
        return 0;
    const Decoded &chosen = kDecoders[bytes[0] % kDecoders.size()];
    const QByteArray data(reinterpret_cast<const char *>(bytes) + 4, qsizetype(size - 4));
    try {
        // Only Day_alarmZMC takes the network path, where the device bytes go unused.
        PacketContext context = QByteArrayView(chosen.decoder).endsWith("ZMC") ? networkContext(7, data)
                                                                               : deviceContext(chosen, bytes + 1, data);
        Decoder &decoder = *setup.decoders.find(chosen.decoder);
        // A record shorter than the decoder would read is dropped here, before any table is
        // opened.
        if (decoder.bytesRead(context) > context.dataLength())
            return 0;
        PacketTables tables(setup.intake.store);
        tables.adopt(setup.intake.store.openUsable(QString::fromLatin1(chosen.table)));
        decoder.decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        // Nothing is committed: every input starts from the same tables.
    } catch (const std::runtime_error &) {
        // A record the decoder refuses fails its packet.
    }
    return 0;
}

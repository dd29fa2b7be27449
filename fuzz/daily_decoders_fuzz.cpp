// One daily record of arbitrary bytes through the decoder of its first byte's
// choosing, with the device facts of the next bytes, into a daily table whose rows
// are rolled back: local records of every layout and network records.
#include "adapter/decoders/dailydecoder.h"
#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/sytkizmc.h"
#include "adapter/intake/livestore.h"
#include "adapter/intake/netpacket.h"
#include "adapter/intake/packettables.h"
#include "fuzz/adapterfuzz.h"
#include "fuzz/seeds.h"

#include <QDir>
#include <QtEndian>

#include <stdexcept>


using namespace qm;
using namespace qm::adapter;

namespace {

struct Setup {
    AdapterSettings settings; // no twins, no legacy files
    LiveStore store{LiveTables(fuzz::heldTables(QStringLiteral("daily")), QString())};
    FoxProTwins twins{settings, store.database()};
    LegacyFiles legacyFiles{
        settings, ombrel::Ombrel(QDir::temp().filePath(QStringLiteral("fuzz-daily.ini")), ombrel::Reader::Adapter)};
};

void decode(Setup &setup, Decoder &decoder, PacketContext &context, qsizetype size)
{
    PacketTables tables(setup.store);
    tables.adopt(setup.store.openUsable(QStringLiteral("sutki")));
    try {
        decoder.decode(context, RecordCursor(context.data, 0, size), tables);
    } catch (const std::runtime_error &) {
        // A record the decoder refuses fails its packet; nothing is committed.
    }
}

} // namespace

// Each daily record under each layout, with firmware, the facts and contract hour 10;
// the network daily record.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::span<const daily::DailyLayout> layouts = daily::layouts();
    QList<QByteArray> seeds;
    for (std::size_t choice = 0; choice < layouts.size(); ++choice) {
        seeds += fuzz::recordSeeds(fuzz::localRecords('d'), layouts[choice].size, [choice](qsizetype i) {
            return fuzz::headerBytes({int(choice), fuzz::seedFirmware(i), int(10 << 3 | (i & 7))});
        });
    }
    seeds.append(fuzz::networkSeed(QByteArray(1, char(layouts.size())), 'd', 1005));
    fuzz::writeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static Setup setup;
    if (size < 4 || size > 4096)
        return 0;
    const auto *raw = reinterpret_cast<const char *>(bytes);
    const std::span<const daily::DailyLayout> layouts = daily::layouts();
    const std::size_t choice = bytes[0] % (layouts.size() + 1);
    if (choice == layouts.size()) {
        try {
            PacketContext context =
                networkContext(qFromLittleEndian<std::uint16_t>(raw + 1), QByteArray(raw + 3, qsizetype(size - 3)));
            daily::SytkiZMC decoder;
            if (decoder.bytesRead(context) <= context.dataLength())
                decode(setup, decoder, context, context.dataLength());
        } catch (const std::runtime_error &) {
        }
        return 0;
    }
    const daily::DailyLayout &layout = layouts[choice];
    if (qsizetype(size) - 3 < layout.size)
        return 0;
    PacketContext context;
    context.letter = 'd';
    context.run = 1;
    context.pipeKey = 71;
    context.firmware = bytes[1] & 0x3F;
    context.ident.Kondens = bytes[2] & 1;
    context.ident.Schet = bytes[2] >> 1 & 1;
    context.runUltrasonic = bytes[2] >> 2 & 1;
    context.contractHour = QTime(bytes[2] >> 3 & 0x0F, 0);
    context.data = QByteArray(raw + 3, layout.size);
    daily::DailyDecoder decoder(layout, setup.twins, setup.legacyFiles);
    decode(setup, decoder, context, layout.size);
    return 0;
}

// One operative, hourly or cycle record of arbitrary bytes through the decoder of
// its first byte's choosing, with the device facts of the next bytes, into its
// table whose rows are rolled back: local records of every layout, with the
// flow-bound check against a limits table, and network hourly records.
#include "adapter/decoders/flowbounds.h"
#include "adapter/decoders/perioddecoder.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/decoders/rourzmc.h"
#include "adapter/intake/livestore.h"
#include "adapter/intake/netpacket.h"
#include "adapter/intake/packettables.h"
#include "fuzz/adapterfuzz.h"
#include "fuzz/seeds.h"

#include <QDir>
#include <QtEndian>

#include <cstring>
#include <stdexcept>


using namespace qm;
using namespace qm::adapter;

namespace {

// Limits for pipe 71 in the working folder, so that the check reads them.
tables::Database workWithLimits()
{
    const tables::Database work = fuzz::heldTables(QStringLiteral("period-work"));
    using T = tables::FieldType;
    work.create(QStringLiteral("Granic"),
                {{"N_QorNit", T::Long}, {"Rasx_Min", T::Float}, {"Rasx_Max", T::Float}});
    tables::Table granic = work.open(QStringLiteral("Granic"));
    granic.append();
    granic.field(u"N_QorNit").setInt(71);
    granic.field(u"Rasx_Min").setDouble(1);
    granic.field(u"Rasx_Max").setDouble(2);
    granic.post();
    return work;
}

struct Setup {
    Setup() { settings.Control_Rasx = 10; }
    AdapterSettings settings; // no twins, no legacy files
    LiveStore store{LiveTables(fuzz::heldTables(QStringLiteral("period-live")), QString())};
    FoxProTwins twins{settings, store.database()};
    LegacyFiles legacyFiles{
        settings, ombrel::Ombrel(QDir::temp().filePath(QStringLiteral("fuzz-period.ini")), ombrel::Reader::Adapter)};
    fuzz::SilentAlerts alerts;
    std::shared_ptr<const FlowBoundCheck> check =
        std::make_shared<const FlowBoundCheck>(settings, workWithLimits(), alerts, std::function<void()>());
};

QString tableOf(char letter)
{
    return letter == 'h' ? QStringLiteral("hour1") : letter == 'k' ? QStringLiteral("cykl") : QStringLiteral("rour");
}

void decode(Setup &setup, Decoder &decoder, PacketContext &context, qsizetype size)
{
    PacketTables tables(setup.store);
    tables.adopt(setup.store.openUsable(tableOf(context.letter)));
    try {
        decoder.decode(context, RecordCursor(context.data, 0, size), tables);
    } catch (const std::runtime_error &) {
        // A record the decoder refuses fails its packet; nothing is committed.
    }
}

} // namespace

// Each record of each letter a layout takes, under that layout, with firmware,
// board and facts in turn and periods of an hour; the network hourly record.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::span<const period::PeriodLayout> layouts = period::layouts();
    QList<QByteArray> seeds;
    for (std::size_t choice = 0; choice < layouts.size(); ++choice) {
        const int letters = int(std::strlen(layouts[choice].letters));
        for (int letter = 0; letter < letters; ++letter) {
            const auto header = [&](qsizetype i) {
                const int firmware = fuzz::seedFirmware(i) << 2;
                const int letterByte = firmware + ((letter - firmware) % letters + letters) % letters;
                return fuzz::headerBytes({int(choice), letterByte, int(i & 0x0F), 5});
            };
            seeds += fuzz::recordSeeds(fuzz::localRecords(layouts[choice].letters[letter]), layouts[choice].size, header);
        }
    }
    seeds.append(fuzz::networkSeed(QByteArray(1, char(layouts.size())), 'r', 1005));
    fuzz::writeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static Setup setup;
    if (size < 5 || size > 4096)
        return 0;
    const auto *raw = reinterpret_cast<const char *>(bytes);
    const std::span<const period::PeriodLayout> layouts = period::layouts();
    const std::size_t choice = bytes[0] % (layouts.size() + 1);
    if (choice == layouts.size()) {
        try {
            PacketContext context =
                networkContext(qFromLittleEndian<std::uint16_t>(raw + 1), QByteArray(raw + 3, qsizetype(size - 3)));
            context.ident.Nak = bytes[3] & 1;
            context.ident.Schet = bytes[3] >> 1 & 1;
            period::RourZMC decoder;
            if (decoder.bytesRead(context) <= context.dataLength())
                decode(setup, decoder, context, context.dataLength());
        } catch (const std::runtime_error &) {
        }
        return 0;
    }
    const period::PeriodLayout &layout = layouts[choice];
    if (qsizetype(size) - 4 < layout.size)
        return 0;
    PacketContext context;
    context.letter = layout.letters[bytes[1] % std::strlen(layout.letters)];
    context.run = 1;
    context.pipeKey = 71;
    context.firmware = bytes[1] >> 2 & 0x3F;
    context.board = (bytes[2] & 1) ? 21 : 5;
    context.ident.Kondens = bytes[2] >> 1 & 1;
    context.ident.Schet = bytes[2] >> 2 & 1;
    context.runUltrasonic = bytes[2] >> 3 & 1;
    context.periodMinutes = qint8(bytes[3]) * 12;
    context.data = QByteArray(raw + 4, layout.size);
    period::PeriodDecoder decoder(layout.decoder, setup.twins, setup.legacyFiles, setup.check);
    decode(setup, decoder, context, layout.size);
    return 0;
}

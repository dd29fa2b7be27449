// One event or parameter record of arbitrary bytes through the decoder of its first
// byte's choosing, for a device taken from the next bytes, into tables whose rows
// are rolled back: alarms, interventions and security records of local packets,
// the network alarm and intervention records, and the parameter packets.
#include "adapter/events/eventdecoders.h"
#include "adapter/events/parameterpackets.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/netpacket.h"
#include "fuzz/adapterfuzz.h"
#include "fuzz/seeds.h"


#include <array>
#include <stdexcept>


using namespace qm;
using namespace qm::adapter;

namespace {

struct Decoded {
    const char *decoder;
    const char *table;
    char letter;
};

constexpr std::array<Decoded, 11> kDecoders = {{
    {"avarija", "avar", 'a'},
    {"avar45", "avar", 'a'},
    {"avarCS", "avar", 'a'},
    {"vmeshat", "vmesh", 'u'},
    {"BezopArch", "bezop", 'b'},
    {"avarZMC", "avar", 'a'},
    {"vmeshZMC", "vmesh", 'u'},
    {"channelLimits", "ident", 'f'},
    {"sleepFlag", "stat", 'S'},
    {"periodAndContractHour", "ident", 'S'},
    {"contractHour", "ident", 'S'},
}};

// Settings with every side output off: no twins, legacy files, monitor or sender.
struct Setup {
    tables::Database live = fuzz::heldTables(QStringLiteral("events"));
    QString folder = live.folder();
    AdapterSettings settings;
    MainStatus status;
    IntakeSetup intake{LiveStore(LiveTables(live, QString())),
                       fuzz::heldTables(QStringLiteral("events-work")),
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
        registerEventDecoders(decoders, intake,
                              {live, alerts, twins, legacyFiles, [] {}, AlarmSender::Options{}});
        registerParameterPackets(decoders, intake);
    }
};

PacketContext deviceContext(const Decoded &chosen, const std::uint8_t *device, const QByteArray &data)
{
    PacketContext context;
    context.letter = chosen.letter;
    context.run = 1 + device[0] % 3;
    context.number = 7;
    context.pipeKey = 70 + context.run;
    context.family = device[0] >> 2 & 3;
    context.delvane = device[0] >> 4 & 1;
    context.firmware = device[1] & 0x3F;
    context.board = device[2] & 0x1F;
    context.ident.Schet = device[2] >> 5 & 1;
    context.ident.B153 = device[2] & 0x20;
    context.recordTime = QDateTime(QDate(2025, 6, 1), QTime(device[1] >> 6, 0));
    context.data = data;
    return context;
}

// The parameter packets edit the pipe's ident row.
void addPipeRow(tables::Table &ident, int pipeKey)
{
    ident.append();
    ident.field(u"N_QorNit").setInt(pipeKey);
    ident.post();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::writeSeeds(fuzz::decoderSeeds(kDecoders));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static Setup setup;
    if (size < 4 || size > 4096)
        return 0;
    const Decoded &chosen = kDecoders[bytes[0] % kDecoders.size()];
    const QByteArray data(reinterpret_cast<const char *>(bytes) + 4, qsizetype(size - 4));
    try {
        PacketContext context = QByteArrayView(chosen.decoder).endsWith("ZMC")
                                    ? networkContext(7, data)
                                    : deviceContext(chosen, bytes + 1, data);
        Decoder &decoder = *setup.decoders.find(chosen.decoder);
        if (decoder.bytesRead(context) > context.dataLength())
            return 0;
        PacketTables tables(setup.intake.store);
        tables.adopt(setup.intake.store.openUsable(QString::fromLatin1(chosen.table)));
        if (chosen.table == QByteArrayView("ident"))
            addPipeRow(tables.main(), context.pipeKey);
        decoder.decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        // Nothing is committed: every input starts from the same tables.
    } catch (const std::runtime_error &) {
        // A record the decoder refuses fails its packet.
    }
    return 0;
}

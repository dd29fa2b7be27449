/*
 * Gathers device records by data-kind letter and shapes them into starting inputs for the fuzzers.
 * Scripted archives, packet fixtures and generated records go into one table, built at the first
 * call of localRecords and kept for the life of the process. recordSeeds draws on such a list to
 * put a header before a run of records, while the network seeds bypass the table and build their
 * own packet. writeSeeds comes last and makes the seed folder match the list it is given.
 */
#include "fuzz/seeds.h"

#include "common/netrecord.h"
#include "emulators/callingin/records.h"
#include "emulators/device/archivepages.h"
#include "emulators/device/archivestore.h"
#include "emulators/packettool/packettool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

namespace qm::fuzz {

namespace {

using emulators::DeviceIdentity;
using emulators::Protocol;

// Both the scripted and the generated archives are read by these letters, so a letter left out
// here gets records from the fixtures alone.
constexpr char kLocalLetters[] = "dhrkLaubscmpfiAUQMH";

QString sourceFile(const QString &path)
{
    return QDir(QStringLiteral(QUELMAR_SOURCE_DIR)).filePath(path);
}

// A file that cannot be read gives the same empty string as an empty file, so the parsers that
// take the text have to cope with it.
QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void addWireRecords(QHash<char, QList<QByteArray>> &records, const DeviceIdentity &device,
                    const emulators::ArchiveStore &store)
{
    // The view stops before the closing zero of the array, so the zero is not taken as a letter.
    for (const char letter : QByteArrayView(kLocalLetters)) {
        const std::vector<emulators::ArchiveRecord> &written = store.records(letter);
        for (std::size_t position = 0; position < written.size(); ++position) {
            // The position counts within this letter's list and starts again at 0 for the next
            // one. An empty result means there is nothing to send, and it is kept out of the
            // table.
            const QByteArray wire = emulators::wireRecord(device, letter, written[position], int(position));
            if (!wire.isEmpty())
                records[letter].append(wire);
        }
    }
}

// The fixed archives of the end-to-end tests, served as their computers serve them.
void addArchives(QHash<char, QList<QByteArray>> &records)
{
    const struct {
        const char *name;
        Protocol protocol;
        int firmware;
    } archives[] = {
        {"mirelda", Protocol::Mirelda, 30}, {"tarvenix", Protocol::Tarvenix, 20}, {"cosvari", Protocol::Cosvari, 30}};
    for (const auto &archive : archives) {
        DeviceIdentity device;
        device.protocol = archive.protocol;
        device.firmware = archive.firmware;
        emulators::ArchiveStore store;
        // An archive whose script does not load is passed over without a word; the other sources
        // still fill the table.
        if (store.loadScript(
                textOf(sourceFile(QStringLiteral("endtoend/tests/archives/%1.txt").arg(QLatin1String(archive.name))))))
            addWireRecords(records, device, store);
    }
}

// Two records of each kind as the emulator fills them for families and firmwares
// the archives above do not have.
void addGenerated(QHash<char, QList<QByteArray>> &records)
{
    // Fourteen devices in all: five firmwares with and without delvane make ten, then one with
    // eeprom and three of other protocols.
    QList<DeviceIdentity> devices;
    for (const int firmware : {17, 25, 36, 38, 45}) {
        for (const bool delvane : {false, true}) {
            DeviceIdentity device;
            device.firmware = firmware;
            device.delvane = delvane;
            devices.append(device);
        }
    }
    DeviceIdentity eeprom;
    eeprom.eeprom = true;
    devices.append(eeprom);
    for (const Protocol protocol : {Protocol::Tarvenix, Protocol::Cosvari, Protocol::Controller}) {
        DeviceIdentity device;
        device.protocol = protocol;
        device.firmware = 30;
        device.bigEndian = false;
        devices.append(device);
    }
    const QDateTime first(QDate(2024, 3, 1), QTime(10, 0));
    for (const DeviceIdentity &device : devices) {
        emulators::ArchiveStore store;
        store.setGeneratedContent(emulators::generatedContentOf(device));
        // A fresh store for each device keeps its records apart. The step is 86400 for the letter
        // d and 3600 for the rest, a day and an hour in seconds.
        for (const char letter : QByteArrayView(kLocalLetters))
            store.generate(letter, first, emulators::ArchiveStep{0, letter == 'd' ? 86400 : 3600}, 2);
        addWireRecords(records, device, store);
    }
}

void addFixtures(QHash<char, QList<QByteArray>> &records)
{
    const QDir folder(sourceFile(QStringLiteral("emulators/packettool/fixtures")));
    for (const QString &name : folder.entryList({QStringLiteral("*.hex")}, QDir::Files, QDir::Name)) {
        QString problem;
        const std::optional<packettool::Fixture> fixture =
            packettool::parseFixture(textOf(folder.filePath(name)), &problem);
        // Fixtures that do not parse, and those that carry a serial, are left out.
        if (fixture && !fixture->serial)
            records[fixture->letter].append(fixture->data);
    }
}

} // namespace

const QList<QByteArray> &localRecords(char letter)
{
    // The order of these calls is the order of the records within a letter, and so decides which
    // header index each record gets in recordSeeds.
    static const QHash<char, QList<QByteArray>> records = [] {
        QHash<char, QList<QByteArray>> all;
        addArchives(all);
        addFixtures(all);
        addGenerated(all);
        return all;
    }();
    // Has to be static, as the function returns a reference that outlives the call.
    static const QList<QByteArray> none;
    const auto found = records.constFind(letter);
    return found == records.constEnd() ? none : *found;
}

QByteArray filledFrom(const QList<QByteArray> &records, qsizetype first, qsizetype size)
{
    QByteArray bytes;
    // Only the steps after the first wrap, so `first` must be a valid index, and some record must
    // have bytes or the loop would not end. With records of 10, 20 and 30 bytes, first = 2 and
    // size = 45, it joins 30, 10 and 20 to 60 bytes, and the return cuts them to 45.
    for (qsizetype i = first; !records.isEmpty() && bytes.size() < size; i = (i + 1) % records.size())
        bytes += records[i];
    return bytes.left(size);
}

QList<QByteArray> recordSeeds(const QList<QByteArray> &records, qsizetype size,
                              const std::function<QByteArray(qsizetype index)> &header)
{
    QList<QByteArray> seeds;
    // Every record leads one seed, so none is reachable only behind others or lost to the cut at
    // `size`.
    for (qsizetype i = 0; i < records.size(); ++i)
        seeds.append(header(i) + filledFrom(records, i, size));
    return seeds;
}

std::uint8_t seedFirmware(qsizetype index)
{
    static constexpr std::uint8_t firmwares[] = {17, 20, 25, 30, 36, 38, 45};
    // Index 9 gives 9 % 7 = 2, firmware 25. The index must not be negative.
    return firmwares[index % qsizetype(std::size(firmwares))];
}

QByteArray networkSeed(const QByteArray &header, char letter, std::uint16_t serial)
{
    // Serial 0x1234 goes out as 0x34, 0x12. Where the letter has no packet data, the seed is still
    // made, of the header and serial alone.
    return header + char(serial & 0xFF) + char(serial >> 8) + networkPacketData(letter, serial);
}

QByteArray networkPacketData(char letter, std::uint32_t serial)
{
    DevicePacket::Header header;
    header.firmware = 45;
    header.board = 1;
    header.serial = serial;
    const std::optional<QByteArray> record =
        callingin::buildRecord(letter, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), header);
    if (!record)
        return {};
    const std::optional<QByteArray> message = DevicePacket::buildMessage(header, *record);
    const QList<NetRecordPacket> packets = message ? NetRecordPacket::ofMessage(*message) : QList<NetRecordPacket>();
    // Only the first packet is used when a message makes several; a message that cannot be built
    // gives empty data.
    return packets.isEmpty() ? QByteArray() : packets.first().data();
}

void writeSeeds(const QList<QByteArray> &seeds)
{
    // Unset and empty are treated alike, and nothing is touched.
    const QByteArray folder = qgetenv("QUELMAR_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    QDir dir(QFile::decodeName(folder));
    dir.mkpath(QStringLiteral("."));
    QStringList names;
    for (const QByteArray &seed : seeds) {
        // Named by its content, a seed gets the same file name in every run, and equal seeds share
        // one file.
        names.append(QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex()));
        QFile file(dir.filePath(names.last()));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
    // Seeds that carry a random salt differ from run to run: those of earlier runs go.
    for (const QString &name : dir.entryList(QDir::Files)) {
        // Any listed file this run did not name is removed, so the folder must be kept for seeds
        // alone. An empty seed list clears it; subfolders stay.
        if (!names.contains(name))
            dir.remove(name);
    }
}

} // namespace qm::fuzz

/*
 * Writes packet records into the fixed-size record files of the older dispatch program. A public
 * call checks the switch, works out the record number or monthly file name and copies the bytes it
 * needs; queue() then numbers the write and leaves it to the context's after-commit hook. There
 * writeQueued opens the file and runs the work on it, which overwrites a record, patches the
 * stored one or adds one at the end. Failures are logged there, and a file found held by another
 * program shortens the waiting of the writes already queued for it.
 */
#include "adapter/outputs/legacyfiles.h"

#include "adapter/declarations/log.h"
#include "adapter/outputs/legacylayouts.h"
#include "common/device.h"
#include "platform/paths/paths.h"

#include <QtEndian>

#include <bit>
#include <span>

namespace qm::adapter {

namespace {

// Where a value of the packet's record goes in the stored "Tembrin.clc" record;
// totals that the device reports as 0 keep the stored value.
struct CurrentPatch {
    // Offset in the packet's record. The width comes from the target field, so both sides have the
    // same number of bytes.
    int from;
    const RecordField *to;
    bool onlyAboveZero = false;
};

// The packet's offsets differ from the stored ones after Temp: CurrSpend is read at 12 and stored
// at 16, because the stored record has SqRoot at 12. SqRoot is not in this list and keeps its
// stored value.
constexpr CurrentPatch kShortMgnPatches[] = {
    {0, &legacy::current::PerPress},        {4, &legacy::current::StPress},   {8, &legacy::current::Temp},
    {12, &legacy::current::CurrSpend},      {16, &legacy::current::DaySpend}, {20, &legacy::current::YestSpend, true},
    {24, &legacy::current::AllSpend, true}, {28, &legacy::current::time},
};

// Each source offset here is the stored offset plus 2, for example 18 for CurrSpend at 16 and 130
// for the time at 128.
constexpr CurrentPatch kMgnovCSPatches[] = {
    {2, &legacy::current::PerPress},        {6, &legacy::current::StPress},   {10, &legacy::current::Temp},
    {18, &legacy::current::CurrSpend},      {22, &legacy::current::DaySpend}, {26, &legacy::current::YestSpend, true},
    {30, &legacy::current::AllSpend, true}, {130, &legacy::current::time},
};

// Every decoder but ShortMgn gets the second list, so Mgnov, which has no patches, must be dealt
// with before this is called.
std::span<const CurrentPatch> patchesOf(CurrentDecoder decoder)
{
    return decoder == CurrentDecoder::ShortMgn ? std::span<const CurrentPatch>(kShortMgnPatches)
                                               : std::span<const CurrentPatch>(kMgnovCSPatches);
}

// The bytes of the record the writer takes; a shorter record is the decoder's fault.
QByteArray firstBytes(QByteArrayView record, qsizetype count, const char *what)
{
    // Called from the queued work, so the exception ends in writeQueued as a log line and the
    // file's record stays as it was.
    if (record.size() < count)
        throw RecordFileError(QStringLiteral("a record of %1 bytes is too short for %2 (%3 bytes)")
                                  .arg(record.size())
                                  .arg(QLatin1StringView(what))
                                  .arg(count));
    return record.first(count).toByteArray();
}

// The end of the furthest patch, which is the least a packet must hold for the slices in
// patchedCurrent to stay in range. For ShortMgn that is 28 + 6 = 34 bytes, for MgnovCS 130 + 6 =
// 136.
qsizetype patchedLength(CurrentDecoder decoder)
{
    qsizetype length = 0;
    for (const CurrentPatch &patch : patchesOf(decoder))
        length = std::max<qsizetype>(length, patch.from + patch.to->width);
    return length;
}

FixedRecord patchedCurrent(FixedRecord stored, CurrentDecoder decoder, const QByteArray &packet)
{
    for (const CurrentPatch &patch : patchesOf(decoder)) {
        const QByteArrayView value = QByteArrayView(packet).sliced(patch.from, patch.to->width);
        // The bytes are read as a little-endian float. The test is written as "not above zero" so
        // that a NaN, like 0 or a negative total, also keeps the stored value.
        if (patch.onlyAboveZero && !(std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(value.data())) > 0))
            continue;
        // The bytes are copied as they are, with no conversion, so the four-byte floats and the
        // six time bytes take the same path.
        stored.setRaw(*patch.to, value);
    }
    return stored;
}

// What one run's ident row gives the configuration record.
struct ConfigRun {
    int computer = 0;
    int run = 0;
    int TypeTV = 0;
    QString NameNit;
    std::uint8_t runFlags = 0;
    std::uint8_t deviceFlags = 0;
    int contractHour = 0;
};

struct FlagBit {
    const char *field;
    std::uint8_t bit;
};

// Bits of the run's flag byte. A bit is set only when its field is exactly 1, so Schet and Kondens
// at 1 with the others at 0 give 0x81.
constexpr FlagBit kRunFlagBits[] = {
    {"Schet", 0x80}, {"VvodPlot", 0x40}, {"TypDavl", 0x20}, {"LowPerep", 0x10}, {"Kondens", 0x01},
};

// A field of an older layout that lacks it reads as 0.
int intField(const tables::Table &ident, const char *name)
{
    return ident.hasField(name) ? ident.field(name).asInt() : 0;
}

ConfigRun configRunOf(const tables::Table &ident)
{
    ConfigRun run;
    const int key = intField(ident, "N_QorNit");
    // The key holds the computer and the run in one number: 123 is computer 12, run 3.
    run.computer = key / 10;
    run.run = key % 10;
    run.TypeTV = intField(ident, "TypeTV");
    run.NameNit = ident.hasField("NameNit") ? ident.field("NameNit").asString() : QString();
    for (const FlagBit &flag : kRunFlagBits) {
        if (intField(ident, flag.field) == 1)
            run.runFlags |= flag.bit;
    }
    run.deviceFlags = 0x20;
    // Exactly one of 0x80 and 0x40 is set, and a missing TypDan counts as not 1. With TypDan 1,
    // Algoritm 1 and Rasch 0 the byte becomes 0x20 + 0x80 + 0x08 = 0xA8.
    run.deviceFlags |= intField(ident, "TypDan") == 1 ? 0x80 : 0x40;
    if (intField(ident, "Algoritm") == 1)
        run.deviceFlags |= 0x08;
    if (intField(ident, "Rasch") == 1)
        run.deviceFlags |= 0x04;
    run.contractHour = ident.hasField("KontrH") ? ident.field("KontrH").asTime().hour() : 0;
    // Without this, −1 would become 255 when fillConfig casts the hour to a byte.
    if (run.contractHour < 0)
        run.contractHour = 0; // a blank contract hour
    return run;
}

// Byte 114: the device kind the older program knows.
std::uint8_t deviceKind(int TypeTV, const QString &type)
{
    switch (TypeTV) {
    case 1:
        return 3;
    // Only this kind also depends on the configured type text; the other kinds follow from TypeTV
    // alone.
    case 2: {
        const DeviceType device = deviceTypeFromText(type);
        return device == DeviceType::Pendrel || device == DeviceType::Delvane ? 2 : 1;
    }
    case 3:
        return 4;
    default:
        return 0;
    }
}

void fillConfig(FixedRecord &record, const ConfigRun &run, const QorSection &section)
{
    namespace config = legacy::config;
    // Only the low byte fits, so computer 300 is stored as 44.
    record.setByte(config::number, std::uint8_t(run.computer & 0xFF));
    record.setText(config::name, section.read(ombrel::qor::name).left(config::name.width));
    record.setByte(config::mark17, 7);
    // Run numbers start at 1 and the field tables at 0. The range check keeps the index inside the
    // three entries: a key ending in 0 or in 4 to 9 changes no run's name or flags, though the
    // fields shared by the whole computer are still set.
    if (run.run >= 1 && run.run <= 3) {
        record.setText(*config::runNames[run.run - 1], run.NameNit);
        record.setByte(*config::runFlags[run.run - 1], run.runFlags);
    }
    record.setByte(config::mark82, 1);
    record.setByte(config::deviceKind, deviceKind(run.TypeTV, section.read(ombrel::qor::type)));
    // One byte serves all runs of the computer, so the run written last decides it, as it does the
    // device kind and the contract hour.
    record.setByte(config::deviceFlags, run.deviceFlags);
    record.setByte(config::contractHour, std::uint8_t(run.contractHour));
}

} // namespace

LegacyFiles::LegacyFiles(const AdapterSettings &settings, ombrel::Ombrel ombrel, Retry retry)
    : settings_(settings), ombrel_(std::move(ombrel)), retry_(retry)
{
}

bool LegacyFiles::on() const
{
    return settings_.TembrinFiles && !settings_.tembrinlib.isEmpty();
}

std::optional<qint64> LegacyFiles::numberOf(const PacketContext &context, const RecordFile &file) const
{
    // No number means that the packet has no place in this file; the callers then queue nothing.
    const std::optional<qint64> number = recordNumber(file, int(context.number), context.run);
    if (!number)
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 has no record in %2 of the older dispatch program")
                                              .arg(keyText(context), QLatin1StringView(file.name));
    return number;
}

QString LegacyFiles::monthlyName(const PacketContext &context, int month, int yearOfCentury) const
{
    const QString name = monthlyFileName(context.legacyStem, month, yearOfCentury);
    if (name.isEmpty())
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 has no monthly file for month %2 of year %3")
                                              .arg(keyText(context))
                                              .arg(month)
                                              .arg(yearOfCentury);
    return name;
}

void LegacyFiles::writeTembrinStatic(PacketContext &context, int fileCode, QByteArrayView record)
{
    const RecordFile *file = legacy::staticFile(fileCode);
    if (!on() || !file)
        return;
    const std::optional<qint64> number = numberOf(context, *file);
    if (!number)
        return;
    // The record is copied because the caller's view need not live until the commit. Its length is
    // checked only when the write runs, so a short record is logged there and does not stop the
    // decoder.
    queue(context, *file, [number = *number, size = file->recordSize, bytes = record.toByteArray()](HeldFile &held) {
        held.write(number, firstBytes(bytes, size, "the static file"));
    });
}

void LegacyFiles::writeTembrinCurrent(PacketContext &context, CurrentDecoder decoder, QByteArrayView record)
{
    if (!on())
        return;
    const std::optional<qint64> number = numberOf(context, legacy::TembrinClc);
    if (!number)
        return;
    queue(context, legacy::TembrinClc, [number = *number, decoder, bytes = record.toByteArray()](HeldFile &held) {
        // This record has the stored layout already and replaces the old one without reading it.
        if (decoder == CurrentDecoder::Mgnov) {
            held.write(number, firstBytes(bytes, legacy::CurrentRecord.size, "the current values"));
            return;
        }
        const QByteArray packet = firstBytes(bytes, patchedLength(decoder), "the short current values");
        // The stored record is read when the write runs, not when it is queued, so it includes
        // what earlier writes of the same packet put there.
        held.write(number,
                   patchedCurrent(FixedRecord(legacy::CurrentRecord, held.read(number)), decoder, packet).bytes());
    });
}

void LegacyFiles::TembrinConf(PacketContext &context, const tables::Table &ident)
{
    if (!on())
        return;
    // The ident row is read now, while the table stands on it. The name and type from the settings
    // are read later, in the queued work.
    const ConfigRun run = configRunOf(ident);
    // The number comes from the computer and run in the row's key, not from the packet's context.
    const std::optional<qint64> number = recordNumber(legacy::ConfigTvl, run.computer, run.run);
    if (!number) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("flow computer %1 has no record in Config.tvl").arg(run.computer);
        return;
    }
    queue(context, legacy::ConfigTvl, [this, run, number = *number](HeldFile &held) {
        // Starting from the stored bytes keeps the names and flags of the other runs and the bytes
        // that the layout does not declare.
        FixedRecord record(legacy::ConfigRecord, held.read(number));
        fillConfig(record, run, ombrel_.snapshot().qor(run.computer));
        held.write(number, record.bytes());
    });
}

void LegacyFiles::appendMonthly(PacketContext &context, int month, int yearOfCentury, QByteArrayView record)
{
    if (!on())
        return;
    const QString name = monthlyName(context, month, yearOfCentury);
    // The record's length becomes the file's record size below, so an empty record cannot be
    // written. All records of one monthly file need the same length.
    if (name.isEmpty() || record.isEmpty())
        return;
    // Records are numbered from 0, so the count is the number just past the last one: with 5
    // records, 0 to 4, the new one becomes 5.
    queue(context, name, int(record.size()), 0,
          [bytes = record.toByteArray()](HeldFile &held) { held.write(held.recordCount(), bytes); });
}

void LegacyFiles::mergeMonthly(PacketContext &context, int month, int yearOfCentury, const RecordLayout &layout,
                               MonthlyMerge merge)
{
    if (!on())
        return;
    const QString name = monthlyName(context, month, yearOfCentury);
    if (name.isEmpty())
        return;
    // The merge runs after the commit, so anything it refers to must live until then.
    queue(context, name, layout.size, 0, [&layout, merge = std::move(merge)](HeldFile &held) {
        const qint64 count = held.recordCount();
        std::optional<FixedRecord> last;
        if (count > 0)
            last.emplace(layout, held.read(count - 1));
        const MonthlyEdit edit = merge(last);
        // With 5 records a replacement goes to 4 and an addition to 5. In an empty file there is
        // nothing to replace, so the record goes to 0 whatever the merge asks for.
        held.write(edit.replaceLast && last ? count - 1 : count, edit.record);
    });
}

void LegacyFiles::queue(PacketContext &context, const RecordFile &file, Work work)
{
    queue(context, QString::fromLatin1(file.name), file.recordSize, file.recordsOnCreation, std::move(work));
}

void LegacyFiles::queue(PacketContext &context, const QString &fileName, int recordSize, int recordsOnCreation,
                        Work work)
{
    // The path is fixed at queueing, so a later change of the folder setting does not move a write
    // that already waits.
    const QString path = paths::fileInFolder(settings_.tembrinlib, fileName);
    const quint64 sequence = ++queued_;
    context.afterCommit(
        [this, packet = keyText(context), path, recordSize, recordsOnCreation, sequence, work = std::move(work)] {
            writeQueued(packet, path, recordSize, recordsOnCreation, sequence, work);
        });
}

void LegacyFiles::writeQueued(const QString &packet, const QString &path, int recordSize, int recordsOnCreation,
                              quint64 sequence, const Work &work)
{
    const auto givenUp = givenUp_.find(path);
    Retry retry = retry_;
    // Example: writes 1 to 4 wait for one file, and write 1 finds it held through all its retries.
    // The file is marked with 4, so writes 2 to 4 try once each, while write 5, queued later, gets
    // the full retries again.
    if (givenUp != givenUp_.end() && sequence <= givenUp->second)
        retry.attempts = 1;
    try {
        HeldFile file = HeldFile::open(path, recordSize, recordsOnCreation, retry);
        work(file);
    } catch (const std::exception &error) {
        const auto *fileError = dynamic_cast<const RecordFileError *>(&error);
        // Only a held file is marked. Other errors, such as a record that is too short, say
        // nothing about the next attempt and leave its retries alone.
        if (fileError && fileError->held())
            givenUp_[path] = queued_;
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 is stored, but its record for the older dispatch "
                                                         "program was not written: %2")
                                              .arg(packet, QString::fromUtf8(error.what()));
    }
}

} // namespace qm::adapter

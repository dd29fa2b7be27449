/*
 * Turns a flow computer's identification packet into `ident` rows, one per run. Each decoder works
 * out the facts that hold for the whole device, adds those of the single run in a RowValues, and
 * passes the row to storeRun, the one place that writes the table and feeds the older outputs. The
 * families differ in where their facts lie and in how bits become codes, so each has its own
 * class, and the family 2 layouts share one class through a table of field references.
 * registerIdentDecoders ties the decoders to their record names and sets which copies each one
 * feeds.
 */
#include "adapter/decoders/ident.h"

#include "adapter/declarations/log.h"
#include "adapter/decoders/dosletters.h"
#include "adapter/decoders/identlayouts.h"
#include "adapter/decoders/rowvalues.h"
#include "common/device.h"

#include <algorithm>
#include <memory>
#include <span>

namespace qm::adapter {

namespace {

namespace L = layout;

constexpr int kNameChars = 16;
// Also the length of the per-run field arrays in the layouts, so a larger block index would read
// past them.
constexpr int kBlocksPerPage = 3;

const char *const kUnitFields[] = {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"};

// The runs of a record: those it names, as far as it holds their blocks. More is
// a device fault, never a reason to read past the record.
int runsHeld(const PacketContext &context, int named, int held)
{
    // Too high a count is only logged, and the packet is still decoded: 5 runs named where 3 are
    // held gives rows 1 to 3. A count of 0 gives no rows.
    if (named > held)
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 names %2 runs; its record holds %3")
                                              .arg(keyText(context))
                                              .arg(named)
                                              .arg(held);
    return std::min(named, held);
}

// For records that carry no unit bytes. The zeros are set outright because a field left out of the
// row would keep the units stored by an earlier packet.
void zeroUnits(RowValues &row)
{
    for (const char *unit : kUnitFields)
        row.set(unit, 0);
}

class IdentDecoder : public Decoder {
  public:
    // The copies a run's row goes to after it is posted: the configuration record of
    // the older dispatch program, and the FoxPro twin.
    struct Copies {
        // A null pointer means that this copy is not made; storeRun tests each one.
        LegacyFiles *legacyFiles = nullptr;
        FoxProTwins *twins = nullptr;
    };

    IdentDecoder(const RecordLayout &layout, Copies copies) : layout_(layout), copies_(copies) {}

    int bytesRead(const PacketContext &) const override { return layout_.size; }

  protected:
    // The run's row, located by N_QorNit alone; fields not in `values` keep theirs.
    void storeRun(PacketContext &context, tables::Table &ident, int run, const RowValues &values) const
    {
        editPipeRow(ident, pipeKey(int(context.number), run));
        values.writeTo(ident);
        // The post comes first because both copies below take their values from the table, not
        // from `values`.
        ident.post();
        if (copies_.legacyFiles)
            copies_.legacyFiles->TembrinConf(context, ident);
        if (copies_.twins)
            copies_.twins->putPipeRow(context, ident, FoxProTwins::kEveryKind);
    }

  private:
    // Held by reference, so the layout must outlive the decoder; the ones passed here are
    // namespace constants.
    const RecordLayout &layout_;
    Copies copies_;
};

// Tarvenix family.
class IdentTv final : public IdentDecoder {
  public:
    explicit IdentTv(Copies copies) : IdentDecoder(L::IdentTvRecord, copies) {}

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        namespace R = L::identtv;
        // The top bit decides how the rest is read. 0xC2 is the calculating family with the
        // calculation flag and 2 runs; 0x02 is the other family, also with 2 runs, its whole byte
        // being the count.
        const std::uint8_t head = byteOf(record, R::head);
        const bool calculating = head & R::kCalculatingFamily;
        const int named = calculating ? head & R::kCalculatingRunCount : head;
        // Family 0 computes nothing itself: no calculation flag, no method.
        const int calculation = calculating && (head & R::kCalculationFlag) ? 1 : 0;
        const QTime contractHour = contractHourTime(byteOf(record, R::contractHour));
        for (int k = 1; k <= runsHeld(context, named, kBlocksPerPage); ++k) {
            RowValues row;
            row.set("TypeTV", int(calculating ? FamilyCode::TarvenixCalc : FamilyCode::Tarvenix));
            row.set("NameNit", dosToWinText(bytesOf(record, R::name[k - 1]), kNameChars));
            row.setByte(record, R::TypDavl[k - 1]);
            row.set("KontrH", contractHour);
            row.set("Period", context.periodMinutes);
            row.set("Schet", 0);
            zeroUnits(row);
            // One flag feeds both columns, so in this family they are always equal, 0 or 1.
            row.set("Algoritm", calculation);
            row.set("Rasch", calculation);
            storeRun(context, tables.main(), k, row);
        }
    }
};

// Family 2: Mirelda and Pendrel up to firmware 44, from firmware 45, and Delvane.
enum class MireldaRecord { Corr, Firmware45, Delvane };

// Where the three layouts keep the same facts.
struct MireldaFields {
    // References and pointers into the layout constants. They let one decoder read every family 2
    // record without asking, at each field, which layout it has.
    const RecordLayout &layout;
    const RecordField *name; // three of each per-run field
    const RecordField *flags;
    const RecordField *config;
    const RecordField *option;
    const RecordField *density;
    const RecordField &runCount;
    const RecordField &contractHour;
    const RecordField &firmware;
    const RecordField &options;
    const RecordField &variant;
    const RecordField &board;
    const RecordField &algorithm;
    const RecordField &boardVariant;
    const RecordField &B153;
    const RecordField &B163;
    std::span<const RecordField> units;
};

namespace corr = L::identcorr;
namespace i45 = L::ident45;
// The initialisers go by position and must follow the order of the members. Most are of the same
// type, so two swapped entries would compile and read the wrong bytes.
const MireldaFields kCorrFields{
    L::IdentCorrRecord, corr::name,         corr::flags,    corr::config,  corr::option,  corr::density,
    corr::runCount,     corr::contractHour, corr::firmware, corr::options, corr::variant, corr::board,
    corr::algorithm,    corr::boardVariant, corr::B153,     corr::B163,    corr::units};
const MireldaFields k45Fields{L::Ident45Record, i45::name,     i45::flags,        i45::config,       i45::option,
                              i45::density,     i45::runCount, i45::contractHour, i45::firmware,     i45::options,
                              i45::variant,     i45::board,    i45::algorithm,    i45::boardVariant, i45::B153,
                              i45::B163,        i45::units};

const MireldaFields &fieldsOf(MireldaRecord kind)
{
    // Delvane shares the firmware 45 layout; where its bytes mean something else, the decoder
    // tests the kind.
    return kind == MireldaRecord::Corr ? kCorrFields : k45Fields;
}

// What a family 2 record says of the whole device.
struct MireldaDevice {
    int firmware = 0;
    int variant = 0; // b1 + 2 b2 + 4 b4
    int Rasch = 0;
    int algorithm = 0;
    int algorithm7Board = -1; // the board on which run code 2 is stored as algorithm 7; -1 none
    int NPlat = 0;
    int Nak = 0;
    bool massAndDensity = false;
    QTime KontrH;
};

// What one run's bytes say.
struct MireldaRun {
    std::uint8_t flags, config, option, density;
};

// Decodes all three family 2 records. deviceOf settles the facts of the device once; for each run,
// deviceValues starts a fresh row and runValues adds what depends on both the run and the device.
class IdentMirelda final : public IdentDecoder {
  public:
    // fieldsOf is called twice because the base class is built before the member fields_ and
    // cannot use it yet.
    IdentMirelda(MireldaRecord kind, Copies copies)
        : IdentDecoder(fieldsOf(kind).layout, copies), kind_(kind), fields_(fieldsOf(kind))
    {
    }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const MireldaDevice device = deviceOf(context, record);
        const int runs = runsHeld(context, byteOf(record, fields_.runCount), kBlocksPerPage);
        for (int k = 1; k <= runs; ++k) {
            const int i = k - 1;
            const MireldaRun run{byteOf(record, fields_.flags[i]), byteOf(record, fields_.config[i]),
                                 byteOf(record, fields_.option[i]), byteOf(record, fields_.density[i])};
            RowValues row = deviceValues(context, device);
            row.set("NameNit", name(bytesOf(record, fields_.name[i])));
            runValues(row, device, run);
            // Each unit field bears the name of its column. The firmware 45 layout lists four
            // units and the older one six, so with the former EdVal and EdViz keep what the row
            // already holds.
            for (const RecordField &unit : fields_.units)
                row.setByte(record, unit);
            // B153, B163 and Nak may be absent from an `ident` of an older layout, which gains its
            // fields over several packets; until then the row is stored without them.
            row.setIfPresent("B153", int(byteOf(record, fields_.B153)));
            row.setIfPresent("B163", int(byteOf(record, fields_.B163)));
            storeRun(context, tables.main(), k, row);
        }
    }

  private:
    MireldaDevice deviceOf(const PacketContext &context, const RecordCursor &record) const
    {
        namespace M = L::mirelda;
        MireldaDevice device;
        const int firmwareByte = byteOf(record, fields_.firmware);
        // Up to firmware 44 only the last two decimal digits count: a byte of 138 means firmware
        // 38.
        device.firmware = kind_ == MireldaRecord::Corr ? firmwareByte % 100 : firmwareByte;
        device.variant = (bitOf(record, fields_.options, M::kVariantB1) ? 1 : 0) +
                         (bitOf(record, fields_.variant, M::kVariantB2) ? 2 : 0) +
                         (bitOf(record, fields_.variant, M::kVariantB4) ? 4 : 0);
        const bool method = bitOf(record, fields_.options, M::kCalculationMethod);
        // Firmware 45 records always count as calculating; for the other two kinds the method bit
        // decides.
        device.Rasch = kind_ == MireldaRecord::Firmware45 || method ? 1 : 0;

        const int board = byteOf(record, fields_.board);
        device.algorithm = byteOf(record, fields_.algorithm) & M::kDeviceAlgorithm;
        // On these boards a firmware 45 record's own algorithm code is dropped in favour of 0. A
        // run can still be stored as algorithm 7, since runValues tests the board separately.
        if (kind_ == MireldaRecord::Firmware45 && ((board >= 10 && board <= 14) || board == 21))
            device.algorithm = 0;
        // Up to firmware 44 the board comes from the section, which the record's
        // board byte does not replace there.
        if (kind_ == MireldaRecord::Corr)
            device.algorithm7Board = context.board;
        else if (kind_ == MireldaRecord::Firmware45)
            device.algorithm7Board = board;

        const bool secondBoard = bitOf(record, fields_.boardVariant, M::kSecondBoard);
        // The board number comes from one byte, so adding 1000 keeps the second board apart from
        // every plain number: board 12 becomes 1012. The bit counts only from firmware 19 on, and
        // not in firmware 45 records.
        device.NPlat = board + (kind_ != MireldaRecord::Firmware45 && device.firmware >= 19 && secondBoard ? 1000 : 0);
        // The totals flag lies in another byte in firmware 45 records. In the other kinds it
        // counts only above firmware 24.
        if (kind_ == MireldaRecord::Firmware45)
            device.Nak = bitOf(record, fields_.B163, L::ident45::kTotals45) ? 1 : 0;
        else
            device.Nak = device.firmware > 24 && bitOf(record, fields_.boardVariant, M::kTotals) ? 1 : 0;

        // Both bits of the mask must be set; 0x10 or 0x20 alone leaves the option off.
        device.massAndDensity = (byteOf(record, fields_.options) & M::kMassAndDensity) == M::kMassAndDensity;
        // Bits above the hour are cut off before the conversion: 0x49 gives hour 9. Delvane's hour
        // field is one bit wider.
        const std::uint8_t hourMask = kind_ == MireldaRecord::Delvane ? 0x3F : 0x1F;
        device.KontrH = contractHourTime(byteOf(record, fields_.contractHour) & hourMask);
        return device;
    }

    static RowValues deviceValues(const PacketContext &context, const MireldaDevice &device)
    {
        RowValues row;
        row.set("TypeTV", int(FamilyCode::MireldaProtocol));
        // The variant is at most 7, so it fits in the last decimal digit: firmware 38 with variant
        // 5 gives 385. IdentificationUpkeep divides by 10 to get the firmware back, so the two
        // must change together.
        row.set("TypDan", device.variant + 10 * device.firmware);
        row.set("Rasch", device.Rasch);
        row.set("NPlat", device.NPlat);
        row.set("KontrH", device.KontrH);
        row.set("Period", context.periodMinutes);
        row.setIfPresent("Nak", device.Nak);
        return row;
    }

    void runValues(RowValues &row, const MireldaDevice &device, const MireldaRun &run) const
    {
        namespace M = L::mirelda;
        const int runAlgorithm = run.config & M::kRunAlgorithm;
        // Delvane leaves the board at -1, so it never matches here. On board 12 a run
        // configuration of 0x42 has code 2 in its low five bits and is stored as 7; every other
        // run takes the device's algorithm.
        const bool algorithm7 = (device.algorithm7Board == 12 || device.algorithm7Board == 21) && runAlgorithm == 2;
        row.set("Algoritm", algorithm7 ? 7 : device.algorithm);
        row.set("Kondens", runAlgorithm == 1 ? 1 : 0);
        row.set("Schet", Schet(run));
        row.set("LowPerep", run.flags & M::kFlagLowRange ? 1 : 0);
        row.set("VvodPlot", VvodPlot(device, run));
        row.set("TypDavl", run.config & M::kRunPressureType ? 1 : 0);
    }

    static int Schet(const MireldaRun &run)
    {
        namespace M = L::mirelda;
        int meter = 0; // orifice
        // The shift drops the mass bit, so options 4 to 7 all mean a pitot tube, while 0x0C gives
        // 3 and does not.
        if ((run.option >> M::kPitotShift) == 1)
            meter = 2; // averaging pitot tube
        // Tested last so that a counter wins over a pitot tube when both are marked. Either of the
        // two bits is enough.
        if ((run.flags & M::kFlagCounter) || (run.config & M::kRunCounter))
            meter = 1; // counter
        return meter;
    }

    // Works in two steps: the density input bits give 0, 1 or 2, and the mass option, when both
    // run and device have it, may replace that with 3 or 4. For an older record with firmware 12,
    // variant 1, configuration 0x41 and density 3, the first step gives 2 and the second 4.
    int VvodPlot(const MireldaDevice &device, const MireldaRun &run) const
    {
        namespace M = L::mirelda;
        const int runAlgorithm = run.config & M::kRunAlgorithm;
        int input = 0;
        if (run.config & M::kRunDensityInput) {
            const bool firmwareAllows = kind_ == MireldaRecord::Firmware45 || device.firmware > 9;
            const bool densitySource = (run.density & M::kDensitySource) != 0;
            input = densitySource && runAlgorithm == 1 && firmwareAllows ? 2 : 1;
        }
        // The run's mass bit has no effect unless the device has the mass and density option too.
        if (!(run.option & M::kOptionMass) || !device.massAndDensity)
            return input;
        // Older records accept any nonzero run algorithm here and choose by the device variant,
        // where 1 means that b1 alone is set. The other two kinds require algorithm 1 and choose
        // by the run's density byte.
        if (kind_ == MireldaRecord::Corr) {
            if (device.firmware > 9 && runAlgorithm != 0)
                return device.variant == 1 ? 4 : 3;
        } else if (runAlgorithm == 1) {
            return run.density != 0 ? 4 : 3;
        }
        return input;
    }

    QString name(QByteArrayView bytes) const
    {
        return kind_ == MireldaRecord::Delvane ? dosText(bytes, kNameChars) : dosToWinText(bytes, kNameChars);
    }

    MireldaRecord kind_;
    const MireldaFields &fields_;
};

// Cosvari family: the first page holds runs 1..3, the second runs 4..6.
class IdentCosvari final : public IdentDecoder {
  public:
    IdentCosvari(bool secondPage, Copies copies) : IdentDecoder(L::IdentCSRecord, copies), secondPage_(secondPage) {}

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        namespace R = L::identcs;
        // The count is of all runs: the first page takes the first three of them.
        const int count = byteOf(record, R::runCount);
        // With 5 runs in all, the first page stores 1 to 3 and the second 4 and 5. A second page
        // whose count is 3 or less stores nothing, as its first run lies beyond the last. Only the
        // second page can tell that a count is too high, so only it goes through runsHeld.
        const int firstRun = secondPage_ ? kBlocksPerPage + 1 : 1;
        const int lastRun =
            secondPage_ ? runsHeld(context, count, 2 * kBlocksPerPage) : std::min(count, kBlocksPerPage);
        const RowValues device = deviceValues(record);
        for (int k = firstRun; k <= lastRun; ++k) {
            // A copy for each block, so that the counter fields of one run do not pass to the
            // next.
            RowValues row = device;
            blockValues(row, record, k - firstRun);
            storeRun(context, tables.main(), k, row);
        }
    }

  private:
    static RowValues deviceValues(const RecordCursor &record)
    {
        namespace R = L::identcs;
        const std::uint8_t calculation = byteOf(record, R::calculation);
        const int version = byteOf(record, R::version);
        // Versions 7 to 30 use the calculation byte differently. For version 10, 0x80 gives
        // algorithm 2 from the top two bits; for version 5, 0x81 gives Rasch 1 from bit 7 and
        // algorithm 1 from the low two.
        const bool secondGeneration = version >= 7 && version <= 30;
        RowValues row;
        row.set("TypeTV", int(FamilyCode::Cosvari));
        row.set("Rasch", secondGeneration || (calculation & 0x80) ? 1 : 0);
        row.set("Algoritm", secondGeneration ? calculation >> 6 : calculation & 0x03);
        row.set("KontrH", contractHourTime(byteOf(record, R::contractHour)));
        row.set("Kondens", 0);
        row.set("TypDan", version);
        row.set("NPlat", 0);
        row.setByte(record, R::Period);
        zeroUnits(row);
        return row;
    }

    static void blockValues(RowValues &row, const RecordCursor &record, int block)
    {
        namespace R = L::identcs;
        // Blocks count from 0 on either page, so run 4 tests the same bit as run 1: 0x10, then
        // 0x20 and 0x40.
        const std::uint8_t pitotBit = std::uint8_t(0x10 << block);
        row.set("NameNit", dosToWinText(bytesOf(record, R::name[block]), kNameChars));
        const int meterType = byteOf(record, R::meterType[block]);
        if (meterType == R::kMeterCounter) {
            row.set("Schet", 1);
            // Calibration and range are set for counters only; for any other meter the row keeps
            // the values it had.
            row.setFloat(record, R::KalibSch[block]);
            row.setFloat(record, R::MinRSch[block]);
            row.setFloat(record, R::MaxRSch[block]);
        } else {
            row.set("Schet", bitOf(record, R::calculation, pitotBit) ? 2 : 0);
        }
        row.set("LowPerep", meterType == 2 || meterType == 3 ? 1 : 0);
        row.setByte(record, R::TypDavl[block]);
        row.setFloat(record, R::VerxP[block]);
        row.setFloat(record, R::VerxDP[block]);
    }

    bool secondPage_;
};

// The chromatograph controller: one row, run 1.
class Ident23 final : public IdentDecoder {
  public:
    // Passes no copies, so its row goes to `ident` alone.
    explicit Ident23(ombrel::Ombrel ombrel) : IdentDecoder(L::Ident23Record, {}), ombrel_(std::move(ombrel)) {}

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        namespace R = L::ident23;
        // The record carries no contract hour, so it is read from the configuration, under the
        // device's number, for each packet. Only the low six bits are the hour.
        const int contractHour = ombrel_.snapshot().qor(int(context.number)).read(ombrel::qor::KontrH) & 0x3F;
        RowValues row;
        row.set("TypeTV", int(FamilyCode::PelmarkController));
        row.setByte(record, R::Period);
        row.set("KontrH", contractHourTime(contractHour));
        // Same scale as in family 2, with 0 as the last digit: firmware 7 gives 70.
        row.set("TypDan", 10 * byteOf(record, R::firmware));
        storeRun(context, tables.main(), 1, row);
    }

  private:
    ombrel::Ombrel ombrel_;
};

} // namespace

void registerIdentDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles,
                           const ombrel::Ombrel &ombrel)
{
    // The decoders keep these pointers, so both outputs must outlive `decoders`.
    const IdentDecoder::Copies legacyOnly{&legacyFiles, nullptr};
    const IdentDecoder::Copies legacyAndTwin{&legacyFiles, &twins};
    decoders.addStep("iI", std::make_unique<IdentificationUpkeep>());
    decoders.add("IdentTv", std::make_unique<IdentTv>(legacyOnly));
    decoders.add("IdentCorr", std::make_unique<IdentMirelda>(MireldaRecord::Corr, legacyAndTwin));
    decoders.add("Ident45", std::make_unique<IdentMirelda>(MireldaRecord::Firmware45, legacyAndTwin));
    decoders.add("IdentDelv", std::make_unique<IdentMirelda>(MireldaRecord::Delvane, legacyAndTwin));
    // Both pages share one class and layout; the flag alone decides which runs the blocks stand
    // for.
    decoders.add("IdentCS", std::make_unique<IdentCosvari>(false, legacyOnly));
    decoders.add("IdentCSP", std::make_unique<IdentCosvari>(true, legacyOnly));
    decoders.add("Ident23", std::make_unique<Ident23>(ombrel));
}

} // namespace qm::adapter

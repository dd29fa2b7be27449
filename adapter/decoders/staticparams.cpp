/*
 * Turns the static parameter record of a flow computer into the pipe's stat row and, for some
 * devices, hands it on to the older program's file and the FoxPro twin. StaticDecoder::decode
 * fixes the order: copy the bytes, adjust them, check the time, gather the values, edit and post
 * the row, then pass on the copies. The derived classes supply the record size, time field, values
 * and copies of their device family, and registerStaticDecoders ties them to the decoder names.
 */
#include "adapter/decoders/staticparams.h"

#include "adapter/declarations/log.h"
#include "adapter/decoders/rowvalues.h"
#include "adapter/decoders/staticlayouts.h"
#include "adapter/decoders/statzmc.h"
#include "common/device.h"

#include <QtEndian>

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace qm::adapter {

namespace {

namespace L = layout;
namespace F2 = L::family2;

// Where a posted stat row goes besides the table.
struct StaticCopies {
    LegacyFiles &legacyFiles;
    FoxProTwins &twins;
};

void setFloats(RowValues &row, const RecordCursor &record, std::span<const RecordField *const> fields)
{
    for (const RecordField *field : fields)
        row.setFloat(record, *field);
}

void setFloats(RowValues &row, const RecordCursor &record, std::span<const RecordField> fields)
{
    for (const RecordField &field : fields)
        row.setFloat(record, field);
}

// One stat row per pipe: located and edited, or appended. A record read at no valid
// time is refused before anything is written: the packet is answered "not stored".
class StaticDecoder : public Decoder {
  public:
    // An exception from deviceRecord, adjust or fill leaves stat unedited, because the row is
    // opened for editing only after them. The method is final: a device class can change the hooks
    // but not their order.
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) final
    {
        QByteArray bytes = deviceRecord(context, record);
        adjust(context, bytes, tables);
        // Laid over the bytes only after adjust, so the time and the values are read from the
        // edited record.
        const RecordCursor laid(bytes, 0, bytes.size());
        const std::optional<QDateTime> read = timeOf(laid, timeField(context), timeLayout());
        if (!read) {
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("packet %1: the static parameters bear no valid reading time").arg(keyText(context));
            context.error = true;
            return;
        }
        RowValues row;
        fill(row, laid, context);
        tables::Table &stat = tables.main();
        // A filter left on stat could hide the pipe's existing row, and editPipeRow would then
        // append a second one.
        stat.clearFilter();
        editPipeRow(stat, context.pipeKey);
        row.writeTo(stat);
        stat.field(QStringLiteral("Dat")).setDateTime(*read);
        stat.post();
        copy(context, stat, bytes);
    }

  protected:
    // The record as the decoder reads it and the older program's file keeps it.
    virtual QByteArray deviceRecord(const PacketContext &context, const RecordCursor &record) const
    {
        return record.bytes(0, bytesRead(context)).toByteArray();
    }
    virtual void adjust(PacketContext &, QByteArray &, PacketTables &) const {}
    virtual const RecordField &timeField(const PacketContext &context) const = 0;
    virtual const RecordTimeLayout &timeLayout() const { return L::kStaticTime; }
    virtual void fill(RowValues &row, const RecordCursor &record, const PacketContext &context) const = 0;
    // Runs only for a posted row. StatCVNC keeps this empty default, so its record goes nowhere
    // but the table.
    virtual void copy(PacketContext &, const tables::Table &, const QByteArray &) const {}
};

// Tarvenix family: 67 bytes for family 0, 96 for family 1.
class Statpar final : public StaticDecoder {
  public:
    explicit Statpar(LegacyFiles &legacyFiles) : legacyFiles_(legacyFiles) {}

    int bytesRead(const PacketContext &context) const override { return layoutOf(context).size; }

  private:
    static bool family1(const PacketContext &context) { return context.family == int(FamilyCode::TarvenixCalc); }
    static const RecordLayout &layoutOf(const PacketContext &context)
    {
        return family1(context) ? L::StatparRecord1 : L::StatparRecord0;
    }

    const RecordField &timeField(const PacketContext &context) const override
    {
        return family1(context) ? L::statpar::time1 : L::statpar::time0;
    }

    // The common fields mix kinds, so a Byte field is stored as a byte and any other as a float.
    // Family 0 ends there, since the fields after that belong to the longer record.
    void fill(RowValues &row, const RecordCursor &record, const PacketContext &context) const override
    {
        namespace S = L::statpar;
        for (const RecordField *field : S::common) {
            if (field->kind == FieldKind::Byte)
                row.setByte(record, *field);
            else
                row.setFloat(record, *field);
        }
        if (!family1(context))
            return;
        row.setByte(record, S::Press);
        row.setFloat(record, S::Rough);
        // Rasch 1 takes the calculated set, any other value the measured one. The explicit spans
        // give both arms of the conditional one type.
        setFloats(row, record,
                  context.ident.Rasch == 1 ? std::span<const RecordField>(S::calculated)
                                           : std::span<const RecordField>(S::measured));
    }

    void copy(PacketContext &context, const tables::Table &, const QByteArray &bytes) const override
    {
        // The code is 1 for the 96-byte record and 0 for the 67-byte one. The other decoders here
        // pass 2, 3, 4, 37 and 45, so no two record forms share a code.
        legacyFiles_.writeTembrinStatic(context, family1(context) ? 1 : 0, bytes);
    }

    LegacyFiles &legacyFiles_;
};

// The layouts of the family 2 records of the local path.
enum class Family2Record { Kor, F5P, Smes, F45 };

// Family 2, local path: statkor, statF5P, statsmes, stat45.
class Family2Static final : public StaticDecoder {
  public:
    Family2Static(Family2Record kind, StaticCopies copies) : kind_(kind), copies_(copies) {}

    int bytesRead(const PacketContext &context) const override { return layout().size + (repacked(context) ? 1 : 0); }

  private:
    const RecordLayout &layout() const
    {
        // Without a default label, a compiler that checks enum switches can report a kind that is
        // not handled. F45 leaves the switch and takes the return below it, as in timeField and
        // fileCode.
        switch (kind_) {
        case Family2Record::Kor:
            return L::StatkorRecord;
        case Family2Record::F5P:
            return L::StatF5PRecord;
        case Family2Record::Smes:
            return L::StatsmesRecord;
        case Family2Record::F45:
            break;
        }
        return L::Stat45Record;
    }

    // A stat45 record is never re-laid, even when the device is a Delvane.
    bool repacked(const PacketContext &context) const { return context.delvane && kind_ != Family2Record::F45; }

    QByteArray deviceRecord(const PacketContext &context, const RecordCursor &record) const override
    {
        const QByteArrayView bytes = record.bytes(0, bytesRead(context));
        // From here on the bytes have the common layout, so the F2 offsets used later, DPsw in
        // adjust included, hold for Delvane devices too.
        return repacked(context) ? withoutDelvaneByte(bytes, layout().size) : bytes.toByteArray();
    }

    // Without the low differential range the switch point is 0, in the row and in the
    // record the older program's file gets.
    void adjust(PacketContext &context, QByteArray &bytes, PacketTables &tables) const override
    {
        tables::Table &ident = tables.open(QStringLiteral("ident"));
        // A pipe without an ident row stops the decoding here, before stat is edited.
        if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey))
            throw std::runtime_error("the pipe has no ident row");
        // A 32-bit zero has the same bytes as the float 0.0, so fill later reads DPsw as 0 with no
        // test of its own.
        if (ident.field(QStringLiteral("LowPerep")).asInt() == 0)
            qToLittleEndian(std::uint32_t{0}, bytes.data() + F2::DPsw.offset);
    }

    const RecordField &timeField(const PacketContext &) const override
    {
        switch (kind_) {
        case Family2Record::Kor:
            return F2::timeKor;
        case Family2Record::F5P:
            return F2::timeF5P;
        case Family2Record::Smes:
            return F2::timeSmes;
        case Family2Record::F45:
            break;
        }
        return F2::time45;
    }

    const RecordTimeLayout &timeLayout() const override
    {
        return kind_ == Family2Record::F45 ? L::kStatic45Time : L::kStaticTime;
    }

    void fill(RowValues &row, const RecordCursor &record, const PacketContext &context) const override
    {
        setFloats(row, record, F2::floats);
        const bool pitot = context.ident.Schet == 2;
        // statkor always stores the cell bytes, statF5P never, and the other two only with Schet
        // 2. fillRest tests Schet the other way round: statsmes with Schet 2 gets LowCell and
        // HighCell as bytes, with Schet 0 the floats of cellsSmes instead.
        const bool cellBytes =
            kind_ == Family2Record::Kor || ((kind_ == Family2Record::Smes || kind_ == Family2Record::F45) && pitot);
        if (cellBytes) {
            row.setByte(record, F2::LowCell);
            row.setByte(record, F2::HighCell);
        }
        row.setIfPresent(F2::U_Tsg.name, double(floatOf(record, F2::U_Tsg)));
        row.setFloat(record, F2::DPsw);
        row.setByte(record, F2::Otbor);
        switch (kind_) {
        case Family2Record::Kor:
            break;
        case Family2Record::F5P:
            // statF5P takes the coefficients whatever Rasch is; in fillRest they need Rasch 1.
            setFloats(row, record, F2::coefficients);
            break;
        case Family2Record::Smes:
            fillRest(row, record, context, F2::coefficients, F2::cellsSmes, F2::rangesSmes);
            break;
        case Family2Record::F45:
            fillRest(row, record, context, F2::coefficients45, F2::cells45, F2::ranges45);
            // This test does not look at Schet: with algorithm 8 and Schet 0 these fields are
            // written as well as cells45.
            if (context.ident.Algoritm == 8 || context.ident.Algoritm == 9)
                setFloats(row, record, F2::cells45Alg89);
            break;
        }
    }

    // The ranges are written in every case; with Rasch 0 and Schet 2 they are all that this method
    // adds.
    static void fillRest(RowValues &row, const RecordCursor &record, const PacketContext &context,
                         std::span<const RecordField> coefficients, std::span<const RecordField> cells,
                         std::span<const RecordField> ranges)
    {
        if (context.ident.Rasch == 1)
            setFloats(row, record, coefficients);
        if (context.ident.Schet != 2)
            setFloats(row, record, cells);
        setFloats(row, record, ranges);
    }

    void copy(PacketContext &context, const tables::Table &stat, const QByteArray &bytes) const override
    {
        // The twin is fed from the posted row, the file from the record bytes after re-laying and
        // adjusting, not from the bytes as the device sent them.
        copies_.twins.putPipeRow(context, stat, 's');
        copies_.legacyFiles.writeTembrinStatic(context, fileCode(), bytes);
    }

    int fileCode() const
    {
        switch (kind_) {
        case Family2Record::Kor:
            return 2;
        case Family2Record::F5P:
            return 3;
        case Family2Record::Smes:
            return 37;
        case Family2Record::F45:
            break;
        }
        return 45;
    }

    Family2Record kind_;
    StaticCopies copies_;
};

// Cosvari family, full record.
class StatCVN final : public StaticDecoder {
  public:
    explicit StatCVN(LegacyFiles &legacyFiles) : legacyFiles_(legacyFiles) {}

    int bytesRead(const PacketContext &) const override { return L::StatCVNRecord.size; }

  private:
    const RecordField &timeField(const PacketContext &) const override { return L::statcvn::time; }

    void fill(RowValues &row, const RecordCursor &record, const PacketContext &context) const override
    {
        namespace C = L::statcvn;
        for (const RecordField *field : {&C::Plotn, &C::AtPres, &C::Co2, &C::No2, &C::DTrub, &C::DSu, &C::Otsech})
            row.setFloat(record, *field);
        // The full coefficient set always up to version 30 (the Cosvari firmware is
        // ident TypDan itself).
        if (bitOf(record, C::flags, C::kFullCoefficients) || context.firmware <= 30) {
            // Version 30 stores the full set even if the flag is clear. Version 31 with a clear
            // flag stores only SBeta and PBeta, and the rest of the set is not put into the row.
            setFloats(row, record, C::coefficients);
        } else {
            row.setFloat(record, C::SBeta);
            row.setFloat(record, C::PBeta);
        }
        row.setFloat(record, C::Rough);
        row.setFloat(record, C::DPsw);
        row.setByte(record, C::Otbor);
    }

    void copy(PacketContext &context, const tables::Table &, const QByteArray &bytes) const override
    {
        legacyFiles_.writeTembrinStatic(context, 4, bytes);
    }

    LegacyFiles &legacyFiles_;
};

// Cosvari family, short record: the gas parameters only.
class StatCVNC final : public StaticDecoder {
  public:
    int bytesRead(const PacketContext &) const override { return L::StatCVNCRecord.size; }

  private:
    const RecordField &timeField(const PacketContext &) const override { return L::statcvnc::time; }

    void fill(RowValues &row, const RecordCursor &record, const PacketContext &) const override
    {
        namespace C = L::statcvnc;
        for (const RecordField *field : {&C::Plotn, &C::AtPres, &C::Co2, &C::No2})
            row.setFloat(record, *field);
    }
};

} // namespace

// Joins the bytes before the extra one to those after it, so the record must hold at least size +
// 1 bytes. With the extra byte at 69 and size 80, bytes 0 to 68 are followed by bytes 70 to 80: 69
// + 11 = 80.
QByteArray withoutDelvaneByte(QByteArrayView record, int size)
{
    const int kept = F2::kDelvaneExtraByte;
    return record.first(kept).toByteArray() + record.sliced(kept + 1, size - kept).toByteArray();
}

// The decoders keep references to twins and legacyFiles, so both must outlive them; ombrel is
// passed to makeStatZMC by value and has no such condition.
void registerStaticDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles,
                            const ombrel::Ombrel &ombrel)
{
    const StaticCopies copies{legacyFiles, twins};
    decoders.addStep("s", std::make_unique<NetworkStaticTables>());
    decoders.add("statpar", std::make_unique<Statpar>(legacyFiles));
    decoders.add("statkor", std::make_unique<Family2Static>(Family2Record::Kor, copies));
    decoders.add("statF5P", std::make_unique<Family2Static>(Family2Record::F5P, copies));
    decoders.add("statsmes", std::make_unique<Family2Static>(Family2Record::Smes, copies));
    decoders.add("stat45", std::make_unique<Family2Static>(Family2Record::F45, copies));
    decoders.add("statCVN", std::make_unique<StatCVN>(legacyFiles));
    decoders.add("statCVNC", std::make_unique<StatCVNC>());
    decoders.add("statZMC", makeStatZMC(ombrel));
}

} // namespace qm::adapter

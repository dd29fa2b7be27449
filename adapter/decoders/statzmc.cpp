/*
 * Decodes the static record of a device that calls in over the network into three tables and one
 * ini file. decode posts the pipe's rows in mgnov, stat and ident, keyed by serial number and run,
 * then gathers the device facts and leaves them to be written after the commit. A record it cannot
 * use ends in an exception, not in an error flag. NetworkStaticTables::prepare has to run first,
 * so that stat and mgnov exist and have the run field.
 */
#include "adapter/decoders/statzmc.h"

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/log.h"
#include "adapter/decoders/dosletters.h"
#include "adapter/decoders/identlayouts.h"
#include "adapter/decoders/rowvalues.h"
#include "adapter/decoders/staticlayouts.h"
#include "adapter/decoders/staticparams.h"
#include "common/timecodes.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace qm::adapter {

namespace {

namespace Z = layout::statzmc;
namespace M = layout::mirelda;

constexpr int kNameChars = 16;
constexpr int kAlgStrChars = 10;

class StatZMC final : public Decoder {
  public:
    explicit StatZMC(ombrel::Ombrel ombrel) : ombrel_(std::move(ombrel)) {}

    int bytesRead(const PacketContext &) const override { return layout::StatZMCRecord.size; }

    // The record comes as the device sends it, the network header first.
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const int serial = int(context.number);
        const int run = byteOf(record, Z::run);
        // Settled before a table is opened, so a record without any usable time throws before the
        // first row is written.
        const QDateTime read = readingTime(context, record);
        storeCurrentValues(tables.open(QStringLiteral("mgnov")), serial, run, record, read);
        storeStatic(tables.open(QStringLiteral("stat")), serial, run, record, read);
        storeIdent(tables.open(QStringLiteral("ident")), serial, run, record);
        writeDeviceFacts(context, record);
    }

  private:
    // The device's own time of reading; the intake's time of the record when the
    // device's does not decode.
    static QDateTime readingTime(const PacketContext &context, const RecordCursor &record)
    {
        const std::optional<QDateTime> read = DeviceMinutes::decode(bytesOf(record, Z::readingTime).toByteArray());
        if (read)
            return *read;
        if (context.recordTime.isValid())
            return context.recordTime;
        throw std::runtime_error("the static record bears no valid reading time");
    }

    static bool orifice(const RecordCursor &record) { return bitOf(record, Z::options, Z::kOrifice); }

    static void storeCurrentValues(tables::Table &mgnov, int serial, int run, const RecordCursor &record,
                                   const QDateTime &read)
    {
        editPipeRow(mgnov, serial, run);
        RowValues row;
        row.setFloat(record, Z::KSQ);
        row.setFloat(record, Z::Gasviz);
        row.set("Dat", read);
        row.writeTo(mgnov);
        mgnov.post();
    }

    static void storeStatic(tables::Table &stat, int serial, int run, const RecordCursor &record, const QDateTime &read)
    {
        stat.clearFilter();
        editPipeRow(stat, serial, run);
        RowValues row;
        for (const RecordField &field : Z::gas)
            row.setFloat(record, field);
        // The orifice fields are written only when the option bit is set. storeIdent reads the
        // same bit for Schet, 0 for an orifice and 1 otherwise, so both rows follow one flag.
        if (orifice(record)) {
            for (const RecordField &field : Z::orifice)
                row.setFloat(record, field);
        }
        row.set("Dat", read);
        row.setByte(record, Z::Otbor);
        row.setIfPresent(Z::U_Tsg.name, double(floatOf(record, Z::U_Tsg)));
        row.setByte(record, Z::options); // Knelin
        row.writeTo(stat);
        stat.post();
    }

    static void storeIdent(tables::Table &ident, int serial, int run, const RecordCursor &record)
    {
        // No row is appended here, unlike in stat and mgnov: the pipe must already have its ident
        // row.
        if (!ident.locate(QStringLiteral("N_QorNit"), serial, QStringLiteral("Nitka"), run))
            throw std::runtime_error("the network pipe has no ident row");
        ident.edit();
        const int firmware = byteOf(record, Z::firmware);
        // Three flag bits from two record bytes form a number from 0 to 7: B1 and B4 set with B2
        // clear give 1 + 4 = 5.
        const int variant = (bitOf(record, Z::calculation, M::kVariantB1) ? 1 : 0) +
                            (bitOf(record, Z::variant, M::kVariantB2) ? 2 : 0) +
                            (bitOf(record, Z::variant, M::kVariantB4) ? 4 : 0);
        const bool secondBoard = bitOf(record, Z::boardVariant, M::kSecondBoard);
        const bool totals = bitOf(record, Z::boardVariant, M::kTotals);
        RowValues row;
        // The variant is the last digit and the firmware stands before it: firmware 24 with
        // variant 5 gives 245. Only the last two digits of the firmware count, so 124 would give
        // 245 too.
        row.set("TypDan", variant + 10 * (firmware % 100));
        row.set("Rasch", bitOf(record, Z::calculation, M::kCalculationMethod) ? 1 : 0);
        row.set("NameNit", dosToWinText(bytesOf(record, Z::NameNit), kNameChars));
        row.setIfPresent("b65", int(byteOf(record, Z::b65)));
        row.setIfPresent("B153", int(byteOf(record, Z::B153)));
        row.setIfPresent("B163", int(byteOf(record, Z::B163)));
        row.set("Algoritm", byteOf(record, Z::algorithm) & M::kDeviceAlgorithm);
        for (const RecordField &field : Z::limits)
            row.setFloat(record, field);
        for (const RecordField &field : Z::limitsAdded)
            row.setIfPresent(field.name, double(floatOf(record, field)));
        row.setIfPresent("QminA", int(byteOf(record, Z::QminA)));
        row.setIfPresent("Vgrow", int(byteOf(record, Z::Vgrow)));
        // The second-board bit counts only from firmware 19: board 5 with the bit set is stored as
        // 1005 for firmware 19 but as 5 for 18. A byte cannot reach 1000, so the two parts stay
        // distinguishable.
        row.set("NPlat", byteOf(record, Z::board) + (firmware >= 19 && secondBoard ? 1000 : 0));
        // The totals bit counts only from firmware 25; up to 24, the value is 0 whatever the bit
        // says.
        row.setIfPresent("Nak", firmware > 24 && totals ? 1 : 0);
        // An hour that is no time of day leaves the contract hour as it was.
        const int hour = byteOf(record, Z::contractHour);
        if (hour <= 23)
            row.set("KontrH", QTime(hour, 0));
        const int unitFlag = bitOf(record, Z::options, Z::kUnitFlag) ? 1 : 0;
        row.set("EdPer", unitFlag);
        row.set("EdDavl", unitFlag);
        row.set("Schet", orifice(record) ? 0 : 1);
        row.writeTo(ident);
        ident.post();
    }

    // The device's dates, archive depths and algorithm into [qor<S>], once the rows
    // are committed.
    void writeDeviceFacts(PacketContext &context, const RecordCursor &record) const
    {
        // Either flag keeps the facts out of ombrel.ini, while the three rows are still stored.
        if (context.olderThanDeviceFacts || context.deviceFactsRefused)
            return;
        // Everything is collected in a batch first. A date that does not decode throws before
        // afterCommit is called, so no partial set of facts is left to be written.
        ombrel::Batch facts;
        auto section = facts.qor(int(context.number));
        section.write(ombrel::qor::configDate, deviceDate(record, Z::configured));
        section.write(ombrel::qor::hourlyArchiveBegin, deviceDate(record, Z::hourlyBegin));
        section.write(ombrel::qor::dailyArchiveBegin, deviceDate(record, Z::dailyBegin));
        section.write(ombrel::qor::SutkiBase, byteOf(record, Z::SutkiBase));
        section.write(ombrel::qor::HourBase, byteOf(record, Z::HourBase));
        section.writeDeviceText(ombrel::qor::AlgStr, dosToWinText(bytesOf(record, Z::AlgStr), kAlgStrChars),
                                kAlgStrChars);
        // The lambda holds its own copies of the ini access and the batch, because facts is local
        // and the call may come after this method has returned. A failed apply is raised as an
        // exception.
        context.afterCommit([ombrel = ombrel_, facts] {
            if (!ombrel.apply(facts))
                throw std::runtime_error("the device facts were not written into ombrel.ini");
        });
    }

    // Keeps the hour and drops the minutes: 14:35 gives hour 14. The field name in the error text
    // tells which date failed.
    static ombrel::DeviceDate deviceDate(const RecordCursor &record, const RecordField &field)
    {
        const std::optional<QDateTime> moment = DeviceMinutes::decode(bytesOf(record, field).toByteArray());
        if (!moment)
            throw std::runtime_error(std::string("the ") + field.name + " date of the static record does not decode");
        return {moment->date().year(), moment->date().month(), moment->date().day(), moment->time().hour()};
    }

    ombrel::Ombrel ombrel_;
};

} // namespace

std::unique_ptr<Decoder> makeStatZMC(ombrel::Ombrel ombrel)
{
    return std::make_unique<StatZMC>(std::move(ombrel));
}

void NetworkStaticTables::prepare(PacketContext &context, const LiveStore &store)
{
    // Local packets with the same letter pass through this step too and need no preparation here.
    if (!context.network)
        return;
    for (const QString &table : {QStringLiteral("stat"), QStringLiteral("mgnov")}) {
        { // made when missing; fields are added to a closed table
            // The inner block ends the life of opened before upgrade runs; without it the table
            // would still be open when the field is added.
            const tables::Table opened = store.openUsable(table);
        }
        store.live().upgrade(table, upgrades::nitka);
    }
}

} // namespace qm::adapter

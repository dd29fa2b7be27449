#include "adapter/events/eventdecoders.h"

#include "adapter/events/alarmmonitor.h"
#include "adapter/events/eventrecords.h"
#include "common/device.h"
#include "platform/numbers/wholenumber.h"

namespace qm::adapter {

namespace {

using events::EventLayout;

// An alarm of this code that follows a stored one of the same code renews that row.
constexpr int kRepeatedCode = 0x95;
// Families 0 and 1 keep the archive kind in BVal; larger bytes are stored as 3.
constexpr int kLargestTarvenixBVal = 3;
constexpr int kPeriodChange = 32;
constexpr int kNewPeriodAt = 12;

bool isTarvenix(const PacketContext &context)
{
    return context.family == int(FamilyCode::Tarvenix) || context.family == int(FamilyCode::TarvenixCalc);
}

bool isMirelda(const PacketContext &context)
{
    return context.family == int(FamilyCode::MireldaProtocol);
}

void appendEventRow(tables::Table &table, const PacketContext &context, const QDateTime &time)
{
    table.append();
    table.field(u"N_QorNit").setInt(context.pipeKey);
    table.field(u"Dat").setDateTime(time);
}

// The start of a row of a network record: the serial number, the run and the
// record's time.
void appendNetworkRow(tables::Table &table, const PacketContext &context)
{
    appendEventRow(table, context, context.recordTime);
    table.field(u"Nitka").setInt(context.run);
}

void appendMonthly(LegacyFiles &legacyFiles, PacketContext &context, const QDateTime &time, const RecordCursor &record)
{
    const QDate date = time.date();
    legacyFiles.appendMonthly(context, date.month(), date.year() - 2000, record.bytes());
}

// The old and the new value of an intervention: both 0 when either is no number.
struct ValuePair {
    double oldValue = 0;
    double newValue = 0;
};

ValuePair valuePair(const RecordCursor &record, const EventLayout &layout)
{
    const std::optional<double> oldValue = events::storable(record.f32(layout.column("SVal1").offset));
    const std::optional<double> newValue = events::storable(record.f32(layout.column("SVal2").offset));
    if (!oldValue || !newValue)
        return {};
    return {*oldValue, *newValue};
}

void writeValuePair(tables::Table &table, const ValuePair &values)
{
    table.field(u"SVal1").setDouble(values.oldValue);
    table.field(u"SVal2").setDouble(values.newValue);
}

StoredAlarm storedAlarm(const PacketContext &context, const QDateTime &time, const RecordCursor &record,
                        const EventLayout &layout)
{
    const int valueAt = layout.column("Val").offset;
    return {context.family,
            context.pipeKey,
            time,
            record.u8(layout.column("T_Avar").offset),
            record.u8(layout.column("T_Param").offset),
            record.f32(valueAt),
            record.u8(valueAt)};
}

// avarija (13-byte records) and avar45 (14 bytes): alarms of families 0, 1 and 2
// with the repeated-code rule, their copies, the monitor and, for avarija, the
// alarm sender's count.
class AlarmDecoder : public Decoder {
  public:
    AlarmDecoder(const EventLayout &layout, bool counted, FoxProTwins &twins, LegacyFiles &legacyFiles,
                 std::shared_ptr<const AlarmMonitor> monitor, std::shared_ptr<const AlarmSender> sender)
        : layout_(layout), counted_(counted), twins_(twins), legacyFiles_(legacyFiles), monitor_(std::move(monitor)),
          sender_(std::move(sender))
    {
    }

    int bytesRead(const PacketContext &) const override { return layout_.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> time = events::recordTimeOf(record, events::alarmTimeLayout(context));
        if (!time) {
            context.error = true;
            return;
        }
        tables::Table &avar = tables.main();
        const int code = record.u8(layout_.column("T_Avar").offset);
        const bool renew = code == kRepeatedCode && rememberedCode(context) == kRepeatedCode &&
                           moveToRememberedRow(avar, context);
        const int before = renew ? avar.field(u"T_Avar").asInt() : 0;
        if (renew) {
            avar.edit();
            avar.field(u"N_QorNit").setInt(context.pipeKey);
            avar.field(u"Dat").setDateTime(*time);
        } else {
            appendEventRow(avar, context, *time);
        }
        avar.field(u"E_mass").setBool(context.eMass);
        events::writeColumns(avar, record, layout_);
        if (isTarvenix(context))
            avar.field(u"BVal").setInt(qMin(int(record.u8(layout_.column("BVal").offset)), kLargestTarvenixBVal));
        avar.post();
        // The pipe's last row is now this one, and the code it held before is remembered.
        context.last.time = *time;
        context.last.value = StoredValue{double(before), before};
        context.last.isPipeStart = false;

        if (code != kRepeatedCode) {
            if (isMirelda(context))
                twins_.addDbf(context, avar, 'a', withoutRepeatedCode);
            appendMonthly(legacyFiles_, context, *time, record);
        }
        const StoredAlarm alarm = storedAlarm(context, *time, record, layout_);
        monitor_->watch(context, tables, alarm);
        if (counted_ && sender_->counts(context))
            sender_->count(tables, alarm);
    }

  private:
    // A stored code that no int holds (a damaged row) is no code: the next alarm
    // is a row of its own.
    static int rememberedCode(const PacketContext &context)
    {
        return context.last.value ? roundedTo<int>(context.last.value->real).value_or(0) : 0;
    }

    // The pipe's last row in time order, of rows of one time the last one.
    static bool moveToRememberedRow(tables::Table &avar, const PacketContext &context)
    {
        if (!context.last.time.isValid())
            return false;
        avar.setFilter(QStringLiteral("N_QorNit"), context.pipeKey, QStringLiteral("Dat"), context.last.time);
        const bool found = avar.last();
        avar.clearFilter();
        return found;
    }

    static bool withoutRepeatedCode(const tables::Table &row) { return row.field(u"T_Avar").asInt() != kRepeatedCode; }

    const EventLayout &layout_;
    bool counted_;
    FoxProTwins &twins_;
    LegacyFiles &legacyFiles_;
    std::shared_ptr<const AlarmMonitor> monitor_;
    std::shared_ptr<const AlarmSender> sender_;
};

// avarCS: Cosvari alarms, each record a new row.
class AvarCS : public Decoder {
  public:
    explicit AvarCS(LegacyFiles &legacyFiles) : legacyFiles_(legacyFiles) {}

    int bytesRead(const PacketContext &) const override { return events::alarm13.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> time = events::recordTimeOf(record, timelayouts::kMdyHms);
        if (!time) {
            context.error = true;
            return;
        }
        tables::Table &avar = tables.main();
        appendEventRow(avar, context, *time);
        avar.field(u"E_mass").setBool(context.eMass);
        events::writeColumns(avar, record, events::alarm13);
        avar.post();
        appendMonthly(legacyFiles_, context, *time, record);
    }

  private:
    LegacyFiles &legacyFiles_;
};

// avarZMC: the alarm of a network record; the intake has made sure that the pipe
// has no row of its time and code.
class AvarZMC : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return events::networkAlarm.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        if (!context.recordTime.isValid()) {
            context.error = true;
            return;
        }
        tables::Table &avar = tables.main();
        appendNetworkRow(avar, context);
        avar.field(u"E_mass").setBool(context.eMass);
        events::writeColumns(avar, record, events::networkAlarm);
        avar.post();
    }
};

// vmeshat: interventions of local packets; a record the pipe has stored already is skipped.
class Vmeshat : public Decoder {
  public:
    Vmeshat(FoxProTwins &twins, LegacyFiles &legacyFiles) : twins_(twins), legacyFiles_(legacyFiles) {}

    int bytesRead(const PacketContext &) const override { return events::intervention.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> time = events::recordTimeOf(record, events::eventTimeLayout(context));
        if (!time) {
            context.error = true;
            return;
        }
        tables::Table &vmesh = tables.main();
        const int changed = record.u8(events::intervention.column("Ch_Par").offset);
        const ValuePair values = valuePair(record, events::intervention);
        const bool stored = events::rowExists(vmesh, context.pipeKey, *time, [&](const tables::Table &row) {
            return row.field(u"Ch_Par").asInt() == changed && row.field(u"SVal1").asDouble() == values.oldValue &&
                   row.field(u"SVal2").asDouble() == values.newValue;
        });
        if (stored)
            return;
        appendEventRow(vmesh, context, *time);
        vmesh.field(u"E_mass").setBool(context.eMass);
        events::writeColumns(vmesh, record, events::intervention);
        writeValuePair(vmesh, values);
        vmesh.post();
        twinOf(context, vmesh);
        if (changed == kPeriodChange)
            setPeriod(tables, context, record.u8(kNewPeriodAt));
        appendMonthly(legacyFiles_, context, *time, record);
    }

  private:
    void twinOf(PacketContext &context, const tables::Table &vmesh)
    {
        if (isMirelda(context))
            twins_.addDbf(context, vmesh, 'u');
    }

    static void setPeriod(PacketTables &tables, const PacketContext &context, int period)
    {
        tables::Table &ident = tables.open(QStringLiteral("ident"));
        if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey))
            return;
        ident.edit();
        ident.field(u"Period").setInt(period);
        ident.post();
    }

    FoxProTwins &twins_;
    LegacyFiles &legacyFiles_;
};

// vmeshZMC: the intervention of a network record; the intake has made sure that
// the pipe has no row of its time and parameter kind.
class VmeshZMC : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return events::networkIntervention.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        if (!context.recordTime.isValid()) {
            context.error = true;
            return;
        }
        tables::Table &vmesh = tables.main();
        appendNetworkRow(vmesh, context);
        events::writeColumns(vmesh, record, events::networkIntervention);
        writeValuePair(vmesh, valuePair(record, events::networkIntervention));
        vmesh.post();
    }
};

// BezopArch: the security archive of every family; a record the pipe has stored
// already (same time and code) is skipped.
class BezopArch : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return events::security.bytesRead; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> time = events::recordTimeOf(record, events::eventTimeLayout(context));
        if (!time) {
            context.error = true;
            return;
        }
        tables::Table &bezop = tables.main();
        const int code = record.u16(events::security.column("Cod").offset);
        const bool stored = events::rowExists(bezop, context.pipeKey, *time, [code](const tables::Table &row) {
            return row.field(u"Cod").asInt() == code;
        });
        if (stored)
            return;
        appendEventRow(bezop, context, *time);
        events::writeColumns(bezop, record, events::security);
        bezop.post();
    }
};

// The dispatcher's work for a local alarm packet before its records are stored:
// the watched-alarm table and the sender's counts join the packet's tables.
class AlarmPacketStep : public PacketStep {
  public:
    AlarmPacketStep(std::shared_ptr<const AlarmMonitor> monitor, std::shared_ptr<AlarmSender> sender)
        : monitor_(std::move(monitor)), sender_(std::move(sender))
    {
    }

    void run(PacketContext &context, PacketTables &tables) override
    {
        monitor_->beginPacket(context, tables);
        sender_->beginPacket(context, tables);
    }

  private:
    std::shared_ptr<const AlarmMonitor> monitor_;
    std::shared_ptr<AlarmSender> sender_;
};

} // namespace

void registerEventDecoders(Decoders &decoders, const IntakeSetup &setup, EventDecoderParts parts)
{
    const tables::Database live = setup.store.database();
    auto monitor = std::make_shared<AlarmMonitor>(*setup.settings, setup.work, parts.types, parts.alerts,
                                                  std::move(parts.beep));
    auto sender = std::make_shared<AlarmSender>(*setup.settings, setup.work, live, parts.sender);

    decoders.add("avarija", std::make_unique<AlarmDecoder>(events::alarm13, true, parts.twins, parts.legacyFiles,
                                                           monitor, sender));
    decoders.add("avar45", std::make_unique<AlarmDecoder>(events::alarm14, false, parts.twins, parts.legacyFiles,
                                                          monitor, sender));
    decoders.add("avarCS", std::make_unique<AvarCS>(parts.legacyFiles));
    decoders.add("avarZMC", std::make_unique<AvarZMC>());
    decoders.add("vmeshat", std::make_unique<Vmeshat>(parts.twins, parts.legacyFiles));
    decoders.add("vmeshZMC", std::make_unique<VmeshZMC>());
    decoders.add("BezopArch", std::make_unique<BezopArch>());
    decoders.addStep("a", std::make_unique<AlarmPacketStep>(monitor, sender));
}

} // namespace qm::adapter

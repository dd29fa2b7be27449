// The records the calling-in device emulator sends, stored by the adapter's own
// network decoders: every field of every record kind comes out in range. A record
// that is only a pattern of bytes gives times that are none, durations of years and
// numbers that are not numbers.
#include "adapter/alldecoders.h"
#include "adapter/network/netrecords.h"
#include "adapter/tests/intakesupport.h"
#include "common/config/ombrel.h"
#include "common/netrecord.h"
#include "emulators/callingin/records.h"

#include <cmath>

namespace qm::adapter::test {
namespace {

constexpr std::uint32_t kSerial = 30001;
// One header serves both for building a record and for the packet around it, so the two agree on
// the device and its serial number.
const DevicePacket::Header kDevice{45, 26, 0, kSerial, 1};
// Midnight, to which the test adds seconds to give a record its time of day.
const QDateTime kDay(QDate(2024, 3, 5), QTime(0, 0));

// Durations of alarms in seconds, which a day holds.
const QStringList kDurations = {QStringLiteral("DlitAv"), QStringLiteral("DlitAv1"), QStringLiteral("Dlit")};

// Puts all the decoders behind the intake of the base class. send() builds a record as the
// emulator does and passes it in as a network packet; faultsIn() then opens a table that the
// decoders wrote and collects whatever is out of range in the device's row.
class CallingInRecords : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // The section is named after the serial number, here [qor30001], and is written before the
        // decoders and their helpers are made.
        writeOmbrel(QStringLiteral("[qor%1]\nIPServ=1\nnrun=1\n").arg(kSerial).toLatin1());
        // The twins and the legacy files come before the decoders, which are given references to
        // them, and the network records come last because they take the finished decoders.
        twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel);
        registerAllDecoders(decoders, *setup,
                            {adapter->settings(), adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        network = std::make_unique<NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the network records use the decoders, and the
        // decoders use the legacy files and the twins. The base class goes last, since all of them
        // were made from its adapter and set-up.
        network.reset();
        decoders = Decoders{};
        legacyFiles.reset();
        twins.reset();
        IntakeTest::TearDown();
    }

    std::int32_t send(char letter, const QDateTime &time) const
    {
        // A letter the emulator cannot build gives no record. The failure is noted with the
        // letter, and an empty record is sent on, so that the function can still return a result.
        const std::optional<QByteArray> record = callingin::buildRecord(letter, time, kDevice);
        EXPECT_TRUE(record) << letter;
        const NetRecordPacket packet{kSerial, NetRecordHeader::ofMessage(kDevice, letter),
                                     record.value_or(QByteArray())};
        return sendNetworkPacket(kSerial, packet.data());
    }

    // What is out of range in the device's rows of `table`; one row is wanted.
    QStringList faultsIn(const QString &table) const
    {
        QStringList faults;
        tables::Table live = base().open(table);
        // Rows of other devices are left out, so the count below is that of this device alone.
        live.setFilter(QStringLiteral("N_QorNit"), int(kSerial));
        int rows = 0;
        // first() is false for an empty table; the loop is then skipped and the row count stays 0.
        for (bool more = live.first(); more; more = live.next(), ++rows) {
            for (int i = 0; i < live.fieldCount(); ++i) {
                const QString name = live.fields()[i].name;
                if (const QString fault = faultOf(name, live.field(i).asVariant()); !fault.isEmpty())
                    faults.append(QStringLiteral("%1.%2 %3").arg(table, name, fault));
            }
        }
        // No row means that the record was not stored and two that it was stored twice; either is
        // added as a fault beside the bad fields.
        if (rows != 1)
            faults.append(QStringLiteral("%1: %2 rows").arg(table).arg(rows));
        return faults;
    }

    // Returns an empty text for a value in order, otherwise what is wrong with it. The type
    // decides first; names matter only for the durations.
    static QString faultOf(const QString &name, const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime time = value.toDateTime();
            // Years 2000 to 2099 pass. An empty time is not valid and so counts as a fault.
            return time.isValid() && time.date().year() >= 2000 && time.date().year() < 2100
                       ? QString()
                       : QStringLiteral("is no time of the device: %1").arg(value.toString());
        }
        case QMetaType::QTime:
            return value.toTime().isValid() ? QString() : QStringLiteral("is no time of day");
        case QMetaType::Double: {
            const double number = value.toDouble();
            // NaN compares false with everything, so the size check alone would let it through;
            // isfinite() catches it and the infinities.
            if (!std::isfinite(number) || std::fabs(number) > 1e9)
                return QStringLiteral("is no reading: %1").arg(number);
            // Leaves only the switch, so that a duration stored as a floating-point number still
            // gets the check below.
            break;
        }
        default:
            break;
        }
        // A full day, 86400 s, is still allowed; 86401 or a negative value is not.
        if (kDurations.contains(name) && (value.toLongLong() < 0 || value.toLongLong() > 24 * 3600))
            return QStringLiteral("lasts more than a day: %1 s").arg(value.toLongLong());
        return {};
    }

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
    std::unique_ptr<NetRecords> network;
};

TEST_F(CallingInRecords, EveryFieldOfEachKindDecodesInRange)
{
    // The programmed parameters first, as a new device is asked for them.
    const struct {
        // Each row gives the letter of a record kind, the time put into the record and the tables
        // that must hold exactly one row of the device afterwards.
        char letter;
        QDateTime time;
        QStringList tables;
    } kinds[] = {
        {'s', kDay.addSecs(10 * 3600 + 7 * 60 + 30), {QStringLiteral("stat"), QStringLiteral("mgnov")}},
        {'d', kDay, {QStringLiteral("sut38")}},
        {'r', kDay.addSecs(9 * 3600), {QStringLiteral("rour")}},
        {'L', kDay, {QStringLiteral("sutavar38")}},
        {'u', kDay.addSecs(9 * 3600 + 15 * 60), {QStringLiteral("vmesh")}},
        {'a', kDay.addSecs(11 * 3600 + 20 * 60 + 5), {QStringLiteral("avar")}},
    };
    for (const auto &kind : kinds) {
        // Adds the letter to a failure message, as faultsIn() names only the table and the field.
        SCOPED_TRACE(kind.letter);
        // 0 means that the packet was taken. Otherwise the test stops, since the tables would only
        // repeat the failure.
        ASSERT_EQ(send(kind.letter, kind.time), 0);
        for (const QString &table : kind.tables)
            EXPECT_EQ(faultsIn(table), QStringList());
    }
    // Looked at after all six records: however many came in, the device must have a single row
    // here.
    EXPECT_EQ(faultsIn(QStringLiteral("ident")), QStringList());

    // The dates of the static record go into the computer's section.
    const auto section =
        ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter).snapshot().qor(int(kSerial));
    // The values are read through a new reader of ombrel.ini, so the check is on what reached the
    // file and not on what the adapter holds in memory.
    for (const ombrel::DeviceDate date :
         {section.read(ombrel::qor::configDate), section.read(ombrel::qor::hourlyArchiveBegin),
          section.read(ombrel::qor::dailyArchiveBegin)}) {
        // QDate refuses impossible days such as 31 February, but knows nothing of hours, so these
        // are checked apart.
        EXPECT_TRUE(QDate(date.year, date.month, date.day).isValid() && date.hour >= 0 && date.hour < 24)
            << date.year << "-" << date.month << "-" << date.day << " " << date.hour;
        // Configuration and archives must begin before 5 March 2024, the day of the records; the
        // same day would fail.
        EXPECT_LT(QDate(date.year, date.month, date.day), kDay.date());
    }
}

} // namespace
} // namespace qm::adapter::test

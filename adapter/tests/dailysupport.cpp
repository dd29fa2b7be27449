/*
 * Starts the adapter under a chosen ini with the daily decoders registered, builds daily records,
 * and compares rows with expected values. SetUp gives each test a minimal ini; a test may call
 * startWith again to replace the decoders, twins and legacy files along with the adapter. Records
 * come in two ways: recordOf patches raw hex into zeros, while DailyRecordBuilder asks the
 * decoder's declared layout where each byte goes. Builder calls chain and write into one zeroed
 * buffer, so their order matters only where two of them write the same bytes.
 */
#include "adapter/tests/dailysupport.h"

#include "adapter/decoders/dailydecoders.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace qm::adapter::test {

namespace {

const daily::DailyLayout &layoutNamed(const char *decoder)
{
    const daily::DailyLayout *layout = daily::layoutOf(decoder);
    if (!layout)
        throw std::invalid_argument(std::string("no daily layout ") + decoder);
    return *layout;
}

bool isFloat(daily::Number number)
{
    using daily::Number;
    return number == Number::Float || number == Number::Thousands || number == Number::ThousandsUnlessCondensate;
}

// Marked fields are searched first and match by column alone. Number fields must also pass
// isFloat, because value() writes the four bytes of a float at the offset found here.
int floatOffset(const daily::DailyLayout &layout, const char *column)
{
    for (const daily::MarkedField &field : layout.marked) {
        if (std::strcmp(field.column, column) == 0)
            return field.offset;
    }
    for (const daily::NumberField &field : layout.numbers) {
        if (isFloat(field.number) && std::strcmp(field.column, column) == 0)
            return field.offset;
    }
    throw std::invalid_argument(std::string(layout.decoder) + " has no float for " + column);
}

} // namespace

void DailyIntakeTest::SetUp()
{
    IntakeTest::SetUp();
    startWith("[Files]\nBase_Path=c:\\base\n");
}

void DailyIntakeTest::startWith(const QByteArray &tarvenixIni)
{
    using namespace std::chrono_literals;
    // The ini has to be written before the restart, and the restart has to come before the twins
    // and legacy files, which are built from the restarted adapter's settings.
    writeTarvenix(tarvenixIni);
    restartAdapter();
    decoders = Decoders();
    twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
    legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
    registerDailyDecoders(decoders, *twins, *legacyFiles);
}

void expectRow(const QVariantMap &row, const QVariantMap &expected)
{
    // A column the caller did not list must be null. A failed ASSERT returns from the function at
    // once, so later columns and the check for missing ones are then skipped.
    for (auto field = row.begin(); field != row.end(); ++field) {
        SCOPED_TRACE(field.key().toStdString());
        const QVariant &actual = field.value();
        if (!expected.contains(field.key())) {
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
            continue;
        }
        const QVariant wanted = expected.value(field.key());
        ASSERT_FALSE(actual.isNull());
        switch (wanted.typeId()) {
        case QMetaType::Double:
            EXPECT_DOUBLE_EQ(actual.toDouble(), wanted.toDouble());
            break;
        case QMetaType::QDateTime:
            EXPECT_EQ(actual.toDateTime(), wanted.toDateTime());
            break;
        case QMetaType::QTime:
            EXPECT_EQ(actual.toTime(), wanted.toTime());
            break;
        case QMetaType::Bool:
            EXPECT_EQ(actual.toBool(), wanted.toBool());
            break;
        // Compared as 64-bit numbers, so a stored value too wide for an int is not cut down into a
        // false match.
        case QMetaType::Int:
            EXPECT_EQ(actual.toLongLong(), wanted.toLongLong());
            break;
        default:
            EXPECT_EQ(actual.toString(), wanted.toString());
        }
    }
    for (auto field = expected.begin(); field != expected.end(); ++field)
        EXPECT_TRUE(row.contains(field.key())) << "no field " << field.key().toStdString();
}

double floatOfBits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

QByteArray recordOf(int size, std::initializer_list<Patch> patches)
{
    QByteArray record(size, '\0');
    for (const Patch &patch : patches) {
        const QByteArray bytes = QByteArray::fromHex(patch.hex);
        // Four bytes at offset 10 end at 14, so 14 is the smallest size that takes them. Past the
        // end, replace would lengthen the record instead of overwriting it.
        if (patch.offset + bytes.size() > size)
            throw std::invalid_argument("a patch beyond the end of the record");
        record.replace(patch.offset, bytes.size(), bytes);
    }
    return record;
}

// The buffer's size comes from layout_, which must therefore stay declared before bytes_ in the
// class.
DailyRecordBuilder::DailyRecordBuilder(const char *decoder) : layout_(layoutNamed(decoder)), bytes_(layout_.size, '\0')
{
}

// A negative offset stands for a field the layout does not have, and the byte is dropped.
void DailyRecordBuilder::put(int offset, std::uint8_t byte)
{
    if (offset >= 0)
        bytes_[offset] = char(byte);
}

DailyRecordBuilder &DailyRecordBuilder::start(const QDateTime &start)
{
    const RecordTimeLayout &time = layout_.start;
    // The year is kept as one byte counted from 2000: 2025 becomes 25.
    put(time.year, std::uint8_t(start.date().year() - 2000));
    put(time.month, std::uint8_t(start.date().month()));
    put(time.day, std::uint8_t(start.date().day()));
    if (time.clock == RecordTimeLayout::Clock::Bytes) {
        put(time.hour, std::uint8_t(start.time().hour()));
        put(time.minute, std::uint8_t(start.time().minute()));
        put(time.second, std::uint8_t(start.time().second()));
    }
    return *this;
}

DailyRecordBuilder &DailyRecordBuilder::end(QTime end, bool nextDay)
{
    if (!layout_.end)
        throw std::invalid_argument(std::string(layout_.decoder) + " has no end of stretch");
    const RecordTimeLayout &time = layout_.end->time;
    // An hour needs only the low five bits, which leaves 0x80 free for the next-day mark: 01:00 on
    // the next day is written as 0x81.
    put(time.hour, std::uint8_t(end.hour() | (nextDay ? 0x80 : 0)));
    put(time.minute, std::uint8_t(end.minute()));
    put(time.second, std::uint8_t(end.second()));
    return *this;
}

DailyRecordBuilder &DailyRecordBuilder::value(const char *column, float value)
{
    // The bit pattern is copied unchanged, low byte first, so 12.5 (0x41480000) becomes 00 00 48
    // 41 and flag bits in the low byte survive.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes_.data() + floatOffset(layout_, column));
    return *this;
}

} // namespace qm::adapter::test

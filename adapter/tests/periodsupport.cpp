/*
 * Builds the surroundings and the record bytes that the period decoder tests feed to the intake.
 * The fixture adds pipes to ombrel.ini and ident, starts the adapter with the period decoders
 * registered on top of the daily start, and writes or reads tables of the working folder. The
 * record builder looks up a declared layout and puts values at that layout's offsets. A layout,
 * column or end kind that does not fit the request throws std::invalid_argument, so a mistaken
 * test stops before it sends a record.
 */
#include "adapter/tests/periodsupport.h"

#include "common/granic.h"

#include "adapter/decoders/perioddecoders.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qm::adapter::test {

namespace {

const period::PeriodLayout &layoutNamed(const char *decoder, char letter)
{
    const period::PeriodLayout *layout = period::layoutOf(decoder, letter);
    if (!layout)
        throw std::invalid_argument(std::string("no period layout ") + decoder + " for " + letter);
    return *layout;
}

// The volume is held apart from the two lists, so its column name is checked first. A plain number
// of the right column but another type is passed over, because value() writes the four bytes of a
// float at this offset.
int floatOffset(const period::PeriodLayout &layout, const char *column)
{
    if (std::strcmp(column, "Rasx") == 0)
        return layout.volume.offset;
    for (const period::MarkedField &field : layout.marked) {
        if (std::strcmp(field.column, column) == 0)
            return field.offset;
    }
    for (const period::NumberField &field : layout.numbers) {
        if (field.number == daily::Number::Float && std::strcmp(field.column, column) == 0)
            return field.offset;
    }
    throw std::invalid_argument(std::string(layout.decoder) + " has no float for " + column);
}

} // namespace

void PeriodIntakeTest::SetUp()
{
    IntakeTest::SetUp();
    startWith("[Files]\nBase_Path=c:\\base\n");
}

void PeriodIntakeTest::startWith(const QByteArray &tarvenixIni)
{
    DailyIntakeTest::startWith(tarvenixIni);
    // The flowAlerts pointer is followed here, so changing it later has no effect until the next
    // start. Neither the beep count nor the recorded alerts are cleared by a new start.
    registerPeriodDecoders(decoders, *setup, {*twins, *legacyFiles, *flowAlerts, [this] { ++beeps; }});
}

void PeriodIntakeTest::preparePipe(int computer, const QByteArray &ini, const QVariantMap &ident)
{
    // The text grows with each pipe and the whole file is rewritten, so pipes prepared earlier
    // stay in it. The lines of `ini` must end with a newline, or the next section header would
    // join the last of them.
    ombrelText += QByteArray("[qor") + QByteArray::number(computer) + "]\n" + ini;
    writeOmbrel(ombrelText);
    // The pipe key is the computer times ten plus the run: computer 7 with run 1 gives 71.
    putIdent(computer * 10 + 1, ident);
}

tables::Database PeriodIntakeTest::work() const
{
    return setup->work;
}

void PeriodIntakeTest::writeGranic(const std::vector<Limits> &rows) const
{
    work().create(QStringLiteral("Granic"), tables::fieldListOf(granic::kLayout));
    tables::Table granic = work().open(QStringLiteral("Granic"));
    for (const Limits &row : rows) {
        granic.append();
        // The key is split back into computer and run as text, 71 into "7" and "1", while N_QorNit
        // keeps the whole number.
        granic.field(u"N_Qor").setString(QString::number(row.pipeKey / 10));
        granic.field(u"N_Nit").setString(QString::number(row.pipeKey % 10));
        granic.field(u"Nitka").setString(QStringLiteral("Нитка %1").arg(row.pipeKey % 10));
        granic.field(u"Rasx_Min").setDouble(row.Rasx_Min);
        granic.field(u"Rasx_Max").setDouble(row.Rasx_Max);
        granic.field(u"Davl_Max").setDouble(99); // other limits are not the flow check's
        granic.field(u"N_QorNit").setInt(row.pipeKey);
        granic.post();
    }
}

QList<QVariantMap> PeriodIntakeTest::violations() const
{
    QList<QVariantMap> found;
    // Without the table there are no violations to report, so the list is empty and nothing is
    // opened.
    if (!work().exists(QStringLiteral("ContRasx")))
        return found;
    tables::Table table = work().open(QStringLiteral("ContRasx"));
    for (bool more = table.first(); more; more = table.next()) {
        QVariantMap row;
        for (int i = 0; i < table.fieldCount(); ++i)
            row.insert(table.fields()[i].name, table.field(i).asVariant());
        found.append(row);
    }
    return found;
}

// The map is taken by value and the three named keys are inserted last, so they replace equal keys
// in `more`.
QVariantMap identOf(int family, int typDan, int board, QVariantMap more)
{
    more.insert(QStringLiteral("TypeTV"), family);
    more.insert(QStringLiteral("TypDan"), typDan);
    more.insert(QStringLiteral("NPlat"), board);
    return more;
}

PeriodRecordBuilder::PeriodRecordBuilder(const char *decoder, char letter)
    : layout_(layoutNamed(decoder, letter)), bytes_(layout_.size, '\0')
{
}

// A negative offset means the layout has no such part. Skipping it lets start() serve layouts
// without a minute or second.
void PeriodRecordBuilder::put(int offset, std::uint8_t byte)
{
    if (offset >= 0)
        bytes_[offset] = char(byte);
}

PeriodRecordBuilder &PeriodRecordBuilder::start(const QDateTime &start)
{
    const RecordTimeLayout &time = layout_.start;
    // The year is one byte counted from 2000: 2024 is stored as 0x18.
    put(time.year, std::uint8_t(start.date().year() - 2000));
    put(time.month, std::uint8_t(start.date().month()));
    put(time.day, std::uint8_t(start.date().day()));
    put(time.hour, std::uint8_t(start.time().hour()));
    put(time.minute, std::uint8_t(start.time().minute()));
    put(time.second, std::uint8_t(start.time().second()));
    return *this;
}

PeriodRecordBuilder &PeriodRecordBuilder::end(QTime end)
{
    if (layout_.end.kind != period::PeriodEnd::Kind::EndTime)
        throw std::invalid_argument(std::string(layout_.decoder) + " holds no end time");
    const RecordTimeLayout &time = layout_.end.time;
    put(time.hour, std::uint8_t(end.hour()));
    put(time.minute, std::uint8_t(end.minute()));
    put(time.second, std::uint8_t(end.second()));
    return *this;
}

PeriodRecordBuilder &PeriodRecordBuilder::length(int minutes)
{
    if (layout_.end.kind != period::PeriodEnd::Kind::Length)
        throw std::invalid_argument(std::string(layout_.decoder) + " holds no length");
    // One byte holds the length, so it can be 0 to 255 minutes; an hour is 0x3C.
    put(layout_.end.lengthAt, std::uint8_t(minutes));
    return *this;
}

PeriodRecordBuilder &PeriodRecordBuilder::value(const char *column, float value)
{
    // The bits go in unchanged, low byte first: 1.5 becomes 00 00 C0 3F.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes_.data() + floatOffset(layout_, column));
    return *this;
}

} // namespace qm::adapter::test

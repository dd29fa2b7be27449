/*
 * Settles the time of a record from the packet's context and builds the two short texts that name
 * a packet or a pipe's files. The functions keep no state.
 */
#include "adapter/declarations/packetcontext.h"

namespace qm::adapter {

std::optional<QDateTime> recordTimeBy(const PacketContext &context, const RecordCursor &record,
                                      const RecordTimeLayout &layout)
{
    // Layouts are compared by value, so an equal one declared elsewhere matches too; any other is
    // read afresh from the bytes.
    if (context.recordTimeLayout && *context.recordTimeLayout == layout && context.recordTime.isValid())
        return context.recordTime;
    return recordTime(record.bytes(), layout, context.contractHour);
}

QString keyText(const PacketContext &context)
{
    // A letter from a broken packet is shown, never taken for the end of the text.
    const bool printable = context.letter > ' ' && context.letter < 0x7F;
    const QChar letter = printable ? QChar::fromLatin1(context.letter) : QLatin1Char('?');
    // The letter goes in last, so a '%' there cannot be taken for a placeholder.
    return QStringLiteral("%1  %2 %3").arg(context.number).arg(context.run).arg(letter);
}

QString legacyStem(std::uint32_t number, int run, char letter)
{
    const char kind = letter == 'r' ? 'g' : letter;
    // Three digits are a minimum: 1234 stays whole, as in s1234r1d.
    return QStringLiteral("s%1r%2%3.").arg(number, 3, 10, QLatin1Char('0')).arg(run).arg(QChar::fromLatin1(kind));
}

} // namespace qm::adapter

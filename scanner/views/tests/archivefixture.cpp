/*
 * Builds archive records from a head and placed fields, and reads a view's list back as plain
 * values that a test can compare in one step. Both halves are independent: the first yields bytes
 * for a channel, the second needs a finished dialog.
 */
#include "archivefixture.h"

#include <QtEndian>

namespace qm::scanner::testing {

QByteArray record(int size, std::initializer_list<int> head, std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray bytes(size, '\0');
    int at = 0;
    for (const int byte : head)
        bytes[at++] = static_cast<char>(byte);
    // Fields are laid over the head in the order given, so a later one wins where they overlap.
    // The size holds as long as a field ends inside the record.
    for (const auto &[offset, field] : fields)
        bytes.replace(offset, field.size(), field);
    return bytes;
}

QByteArray int32Bytes(qint32 value, bool reversed)
{
    // The value 1 becomes 00 00 00 01 when reversed and 01 00 00 00 otherwise, whatever the host's
    // own order.
    QByteArray bytes(4, '\0');
    if (reversed)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray int16Bytes(qint16 value, bool reversed)
{
    QByteArray bytes(2, '\0');
    if (reversed)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

ReportList *listOf(QDialog *dialog) { return dialog->findChild<ReportList *>(controlName(kResultListId)); }

QStringList captions(QDialog *dialog)
{
    QStringList texts;
    const ReportList *list = listOf(dialog);
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->caption(c);
    return texts;
}

QList<int> widths(QDialog *dialog)
{
    QList<int> pixels;
    const ReportList *list = listOf(dialog);
    for (int c = 0; c < list->columnCount(); ++c)
        pixels << list->columnWidth(c);
    return pixels;
}

QStringList row(QDialog *dialog, int index)
{
    QStringList cells;
    const ReportList *list = listOf(dialog);
    for (int c = 0; c < list->columnCount(); ++c)
        cells << list->cell(index, c);
    return cells;
}

} // namespace qm::scanner::testing

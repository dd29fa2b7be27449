/*
 * Turns security archive records into a six-column list, one row per record. The event code in
 * byte 8 decides which of the extra codes and the channel are shown, and the kind of user in byte
 * 9 decides whether the identifier is; cells that do not apply stay unset.
 */
#include "scanner/views/securityview.h"

#include "common/securitytables.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/listdialog.h"

#include <iterator>

namespace qm::scanner {

using namespace security;

static_assert(std::size(kSecurityExtraCodeTable) == 56);

namespace {

// Values of record byte 8, which is also the index into kSecurityEvents, so they must match the
// order of that table.
enum SecurityEvent { ConverterAccess = 4, ConverterConfigured = 5, HousingOpened = 6, HousingClosed = 7 };

QString extraCodeName(int index)
{
    // Only the upper bound is checked: the index comes from an unsigned record byte. A code past
    // the table gives an empty text.
    return index < static_cast<int>(std::size(kSecurityExtraCodeTable))
               ? QString::fromUtf8(kSecurityExtraCodeTable[index])
               : QString();
}

// The user identifier is recorded only for these kinds of user.
bool showsUser(int kind)
{
    return kind == 0 || kind == 1 || kind == 4;
}

} // namespace

QString SecurityEventText(int code)
{
    if (code >= 0 && code < static_cast<int>(std::size(kSecurityEvents)))
        return QString::fromUtf8(kSecurityEvents[code]);
    return QString::asprintf(kSecurityEventCodeOnly, code);
}

QDialog *makeSecurityArchive(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 159);
    dialog->setWindowTitle(
        QStringLiteral("Mirelda %1, Run %2 : архив безопасности").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Время"), 105);
    dialog->addColumn(QStringLiteral("Событие"), 460);
    dialog->addColumn(QStringLiteral("Доп. код 1"), 70);
    dialog->addColumn(QStringLiteral("Доп. код 2"), 70);
    dialog->addColumn(QStringLiteral("Канал связи с выч."), 110);
    dialog->addColumn(QStringLiteral("Идент. пользов."), 100);
    const bool yearFirst = channel.settings().facts.firmware > 44;
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        const int event = record[8];
        // Firmware 45 on stores year, month, day; earlier firmware month, day, year. So 24, 3, 15
        // from the newer and 3, 15, 24 from the older both show 15.03.24.
        const int day = yearFirst ? record[2] : record[1];
        const int month = yearFirst ? record[1] : record[0];
        const int year = yearFirst ? record[0] : record[2];
        row.setText(
            0, QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", day, month, year, record[3], record[4], record[5]));
        row.setText(1, SecurityEventText(event));
        // Event 4 fills both extra codes, event 5 only the first, as a name rather than a number.
        if (event == ConverterAccess || event == ConverterConfigured)
            row.setText(2, extraCodeName(record[10]));
        if (event == ConverterAccess)
            row.setText(3, QString::number(record[11]));
        // Events 5, 6 and 7 show no channel; event 4 does.
        if (event != ConverterConfigured && event != HousingOpened && event != HousingClosed)
            row.setText(4, QString::number(record[7]));
        // The identifier takes the four bytes 12..15.
        if (showsUser(record[9]))
            row.setText(5, OemFieldToText(record + 12, 4));
    }
    return dialog;
}

} // namespace qm::scanner

/*
 * Builds the alarm list dialogs of the three device families from the reply held by the channel.
 * Every builder follows the same path: a ResultListDialog is made, titled and given its columns,
 * then each record it yields becomes a row whose cells are decoded by fixed byte offsets. The
 * alarm wording comes from the family's text function, so this code only has to know where the
 * time, code, run and value lie in a record.
 */
#include "scanner/views/alarmviews.h"

#include "scanner/channel/channel.h"
#include "scanner/channel/requestnames.h"
#include "scanner/views/alarmtexts.h"
#include "scanner/views/listdialog.h"

namespace qm::scanner {

namespace {

// 149 is 128 + 21, so it marks the start of condition 21 in the event coding of MireldaAlarmText.
constexpr int kHiddenMireldaCode = 149;

// Takes the positions of the date bytes because their order differs between layouts; the time is
// at bytes 3 to 5 in all of them.
QString stamp(const std::uint8_t *record, int day, int month, int year)
{
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", record[day], record[month], record[year], record[3],
                             record[4], record[5]);
}

MireldaAlarmFlags mireldaFlags(const CChannel &channel)
{
    return {.compressOff = channel.IsCompressOff(),
            .eeprom = channel.IsEepromDevice(),
            .counterRun = channel.RunHasCounter(),
            .noless25 = channel.IsNoLess25(),
            .swap = channel.NeedsByteSwap(),
            .platform = channel.settings().facts.board};
}

} // namespace

QDialog *makeTarvenixAlarms(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 128);
    dialog->setWindowTitle(
        QStringLiteral("Tarvenix %1, Run %2 : аварии").arg(dialog->address()).arg(dialog->reply()[4]));
    dialog->addColumn(QStringLiteral("Время"), 105);
    dialog->addColumn(QStringLiteral("Вид аварии"), 370);
    dialog->addColumn(QStringLiteral("Т/п"), 35);
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        row.setText(0, stamp(record, 1, 0, 2));
        // The remainder keeps the input number within the named range 0..4, so a byte of 7 is
        // passed on as 2.
        row.setText(1, TarvenixAlarmText(record[6], record[7] % 5, record + 9));
        row.setText(2, RunNumberText(record[8]));
    }
    return dialog;
}

QDialog *makeMireldaAlarms(CChannel &channel, const DialogContext &context)
{
    auto *dialog = new ResultListDialog(channel, 129);
    dialog->setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : аварии").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Время"), 105);
    dialog->addColumn(QStringLiteral("Вид аварии"), 470);
    dialog->addColumn(QStringLiteral("Т/п"), 35);
    const bool yearFirst = channel.settings().facts.firmware >= 45;
    // Bytes 6 to 8 hold code, point and run in both layouts; only the value field moves, from byte
    // 9 to byte 10.
    const int valueAt = yearFirst || channel.IsDelvane() ? 10 : 9;
    const MireldaAlarmFlags flags = mireldaFlags(channel);
    for (const std::uint8_t *record : dialog->records()) {
        // Skipped before addRow, so a hidden record leaves no empty row behind.
        if (record[6] == kHiddenMireldaCode && !context.options.alarm149)
            continue;
        ListRow row = dialog->addRow(record);
        row.setText(0, yearFirst ? stamp(record, 2, 1, 0) : stamp(record, 1, 0, 2));
        row.setText(1, MireldaAlarmText(record[6], record[7], record[8], record + valueAt, flags));
        row.setText(2, RunNumberText(record[8]));
    }
    return dialog;
}

QDialog *makeCosvariAlarms(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 146);
    dialog->setWindowTitle(QStringLiteral("Cosvari %1, Run %2 : аварии").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Время"), 100);
    dialog->addColumn(QStringLiteral("Вид аварии"), 400);
    dialog->addColumn(QStringLiteral("Объем, м3"), 86);
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        row.setText(0, QString::asprintf("%.2d.%.2d.%.2d %.2d:%.2d:%.2d", record[1], record[0], record[2], record[3],
                                         record[4], record[5]));
        // The code is 16 bits with the low byte first: bytes 0x34, 0x12 give 0x1234.
        row.setText(1, CosvariAlarmText(record[6] | record[7] << 8));
        row.setFloat(2, 9, false);
    }
    return dialog;
}

} // namespace qm::scanner

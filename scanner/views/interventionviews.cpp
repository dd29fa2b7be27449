/*
 * Fills the intervention lists from the records the channel holds after an archive request. Each
 * maker creates a dialog from its template number, takes the title from the device's reply, adds
 * its columns and then writes one row per record. A record is read the same way for every family:
 * date in bytes 0 to 2, time in 3 to 5, parameter code in 6, then the raw old and new values. What
 * differs is the order of the date bytes, the functions that turn code and value into text, and
 * whether byte 7 is shown as the run.
 */
#include "scanner/views/interventionviews.h"

#include "scanner/channel/channel.h"
#include "scanner/channel/requestnames.h"
#include "scanner/views/interventiontexts.h"
#include "scanner/views/listdialog.h"

namespace qm::scanner {

namespace {

// The two raw 4-byte fields stand back to back, so a row reads its record up to byte 15.
constexpr int kOldValue = 8, kNewValue = 12;

QString stamp(const std::uint8_t *record, int day, int month, int year)
{
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", record[day], record[month], record[year], record[3],
                             record[4], record[5]);
}

// Columns of the Tarvenix-family and Mirelda lists.
void addRunListColumns(ResultListDialog *dialog)
{
    dialog->addColumn(QStringLiteral("Время"), 105);
    dialog->addColumn(QStringLiteral("Вид вмешательства"), 230);
    dialog->addColumn(QStringLiteral("Старое знач."), 80);
    dialog->addColumn(QStringLiteral("Новое знач."), 80);
    dialog->addColumn(QStringLiteral("Т/п"), 35);
}

// Plain function pointers, which a lambda fits only without captures; that is why the channel is
// passed to `name` on each call.
struct TarvenixTypeTexts {
    QString (*name)(int code, const CChannel &channel);
    QString (*value)(int code, const std::uint8_t *value);
};

// Chosen once per list, as all its records come from one device. A channel that is neither Quindle
// nor Brastow gets the Tarvenix texts.
TarvenixTypeTexts tarvenixTypeTexts(const CChannel &channel)
{
    if (channel.IsQuindle())
        return {[](int code, const CChannel &c) { return QuindleParamNames(code, c.HasKtr3Coeff()); },
                QuindleParamValueText};
    if (channel.IsBrastow())
        return {[](int code, const CChannel &) { return BrastowParamNames(code); }, BrastowParamValueText};
    return {[](int code, const CChannel &) { return TarvenixParamNames(code); }, TarvenixParamValueText};
}

} // namespace

QDialog *makeTarvenixInterventions(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 130);
    // Reply byte 4 goes into this title whole, without the mask of run(): 0x12 shows as 18, not as
    // 2.
    dialog->setWindowTitle(
        QStringLiteral("Tarvenix %1, Run %2 : вмешательства").arg(dialog->address()).arg(dialog->reply()[4]));
    addRunListColumns(dialog);
    const TarvenixTypeTexts texts = tarvenixTypeTexts(channel);
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        const int code = record[6];
        row.setText(0, stamp(record, 1, 0, 2));
        row.setText(1, texts.name(code, channel));
        row.setText(2, texts.value(code, record + kOldValue));
        row.setText(3, texts.value(code, record + kNewValue));
        row.setText(4, RunNumberText(record[7]));
    }
    return dialog;
}

QDialog *makeMireldaInterventions(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 131);
    dialog->setWindowTitle(
        QStringLiteral("Mirelda %1, Run %2 : вмешательства").arg(dialog->address()).arg(dialog->run()));
    addRunListColumns(dialog);
    // Firmware above 44 stores the date as year, month, day; up to 44 it is month, day, year, as
    // in the Tarvenix records.
    const bool yearFirst = channel.settings().facts.firmware > 44;
    const MireldaNameFlags flags{.counterRun = channel.RunHasCounter(),
                                 .gost2005 = channel.settings().facts.gost2005,
                                 .version38OrBoard21 = channel.IsVersion38OrPlatform21()};
    // One byte order holds for the whole list. Only the value texts take it; the names get the
    // value bytes as they stand in the record.
    const bool swap = dialog->swap();
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        const int code = record[6];
        const std::uint8_t *oldValue = record + kOldValue;
        const std::uint8_t *newValue = record + kNewValue;
        row.setText(0, yearFirst ? stamp(record, 2, 1, 0) : stamp(record, 1, 0, 2));
        row.setText(1, MireldaParamNames(code, oldValue, newValue, flags));
        row.setText(2, MireldaParamValueText(code, oldValue, ValueColumn::Old, swap));
        row.setText(3, MireldaParamValueText(code, newValue, ValueColumn::New, swap));
        row.setText(4, RunNumberText(record[7]));
    }
    return dialog;
}

// This list has four columns and leaves record byte 7 unread. The date bytes are month, day, year
// whatever the firmware, and the value texts take no byte order.
QDialog *makeCosvariInterventions(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 145);
    dialog->setWindowTitle(
        QStringLiteral("Cosvari %1, Run %2 : вмешательства").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Время"), 100);
    dialog->addColumn(QStringLiteral("Параметр"), 228);
    dialog->addColumn(QStringLiteral("Старое значение"), 140);
    dialog->addColumn(QStringLiteral("Новое значение"), 140);
    const bool gost2005 = channel.settings().facts.gost2005;
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        const int code = record[6];
        row.setText(0, QString::asprintf("%.02d.%.02d.%.02d %.02d:%.02d:%.02d", record[1], record[0], record[2],
                                         record[3], record[4], record[5]));
        row.setText(1, CosvariParamNames(code, gost2005));
        row.setText(2, CosvariParamValueText(code, record + kOldValue));
        row.setText(3, CosvariParamValueText(code, record + kNewValue));
    }
    return dialog;
}

} // namespace qm::scanner

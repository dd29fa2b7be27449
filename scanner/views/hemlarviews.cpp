/*
 * Builds the list dialogs that show a Hemlar controller's replies. Each maker creates its dialog
 * through controllerList, adds the columns and then fills the rows, and the cell numbers have to
 * follow the order in which the columns were added. The identification reads one block of the
 * reply frame, while the other lists walk fixed-size records through FillRecords. Those records
 * begin with six date and time bytes, year first. Where a channel setting adds status columns, the
 * value columns move right but their byte offsets stay the same.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/archivecells.h"
#include "scanner/views/archiveviews.h"

#include <array>

namespace qm::scanner {

namespace {

// The caption is a UTF-8 literal, which lets the table be constexpr; it becomes a QString only
// when the column is added.
struct Caption {
    const char *text;
    int width;
};

// The twenty values of the controller's 5-minute, hourly and daily records.
constexpr std::array<Caption, 20> kValueColumns{{
    {"Сумм.тяж.сост.,%", 105}, {"C3H8,%", 75},           {"i-C4H10,%", 75},         {"n-C4H10,%", 75},
    {"C5H12,%", 75},           {"i-C5H12,%", 75},        {"n-C5H12,%", 75},         {"N2,%", 75},
    {"CH4,%", 75},             {"CO2,%", 75},            {"C2H6,%", 75},            {"УТС высш.,МДж/м3", 120},
    {"Плотность,кг/м3", 105},  {"Инд. Воббе,МДж/м3", 120}, {"Ф. сжим.", 75},          {"Сумма всех,%", 95},
    {"Т печи.,°C", 75},        {"Давл. газа,кПа", 105},  {"УТС низш.,МДж/м3", 120}, {"Отн.плотн.", 75},
}};

const QString kStatusCaption = QStringLiteral("Статус хромат.(рег. 3047 HMU)");
// Shown instead of a hex code when a list's own status test finds nothing to report. The tests
// differ: below 8 for instant values, both bytes zero for calibration quality, bits 3-5 clear for
// averages.
const QString kNormal = QStringLiteral("Норма");

// The dialog must exist before its title is composed, because the address in the title is taken
// from it. For address 5 the diagnostics list is titled "Контроллер 5 : Диагностика Hemlar ".
ResultListDialog *controllerList(CChannel &channel, int templateId, const char *prefix, const char *what)
{
    auto *dialog = new ResultListDialog(channel, templateId);
    dialog->setWindowTitle(QStringLiteral("%1 %2 : %3 ")
                               .arg(QString::fromUtf8(prefix))
                               .arg(dialog->address())
                               .arg(QString::fromUtf8(what)));
    return dialog;
}

QString recordTime(const std::uint8_t *r)
{
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", r[2], r[1], r[0], r[3], r[4], r[5]);
}

// Prints four bytes in their stored order, whatever the channel's byte order, so 00 01 02 FF shows
// as "0x000102ff".
QString hexField(const std::uint8_t *field)
{
    return QString::asprintf("0x%.2x%.2x%.2x%.2x", field[0], field[1], field[2], field[3]);
}

// The chromatograph's status register, high byte first: stored so when the
// controller's values are most significant byte first.
QString statusRegister(const std::uint8_t *field, bool swap)
{
    return swap ? QString::asprintf("0x%.2x%.2x", field[0], field[1])
                : QString::asprintf("0x%.2x%.2x", field[1], field[0]);
}

void addValueColumns(ResultListDialog &dialog)
{
    for (const Caption &caption : kValueColumns)
        dialog.addColumn(QString::fromUtf8(caption.text), caption.width);
}

// `column` is the list column of the first value and `first` its byte offset in the record. The
// twenty floats lie back to back in the order of kValueColumns, so the record must reach `first` +
// 80 bytes. In the instant values with status (3, 9), CH4 is entry 8 and goes from offset 41 to
// column 11.
void setValueCells(RecordCells &cells, int column, int first)
{
    for (int k = 0; k < static_cast<int>(kValueColumns.size()); ++k)
        cells.setFloat(column + k, first + 4 * k);
}

// Decides both the columns and the cell numbers of a list, so a maker reads it once and uses that
// one answer for the headings and for every record.
bool showsStatus(const CChannel &channel) { return channel.settings().facts.controllerStatus; }

// Device flags arrive as whole bytes, and any nonzero byte counts as set.
QString flagText(bool set, const char *yes, const char *no) { return QString::fromUtf8(set ? yes : no); }

} // namespace

QDialog *makeHemlarIdentification(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 125, "Контроллер", "Идентификатор Hemlar");
    dialog->addColumn(QStringLiteral(" Параметр "), 350);
    dialog->addColumn(QStringLiteral(" Значение "), 215);
    // The block starts 8 bytes into the frame and is read up to b[13], so the reply must hold at
    // least 22 bytes.
    const std::uint8_t *b = channel.GetReplyFrame() + 8;
    // Two bytes serve as flag and number at once: b[0] is zero when no table is damaged and
    // otherwise the table's number, and b[13] is zero when the address can be changed and
    // otherwise the fixed address.
    const std::pair<const char *, QString> rows[] = {
        {"Признак наличия разрушенных таблиц",
         b[0] ? QStringLiteral("Разрушена таблица %1").arg(b[0]) : QStringLiteral("Разрушенных таблиц нет")},
        {"Код типа контроллера", QString::number(b[1])},
        {"Номер версии аппаратного обеспечения", QString::number(b[2])},
        {"Номер версии программного обеспечения (ПО).", QString::number(b[3])},
        {"Дата и время создания программного обеспечения (ПО).",
         QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", b[6], b[5], b[4], b[7], b[8], b[9])},
        {"Порядок байтов, исп. в многобайтных переменных ",
         flagText(b[10], "Мл. байт по мл. адресу (Little endian)", "Ст. байт по мл. адресу (Big endian)")},
        {"Возможн. работы на нескольких знач. скорости обмена", flagText(b[11], "Есть", "Нет")},
        {"Кодировка символов, выводимых на ЖКИ",
         flagText(b[12], "Кодировка ANSI (исп. Windows)", "Кодировка OEM (MS-DOS, исп. MultiEdit)")},
        {"Признак отсутствия возможн. изменить адрес контроллера",
         b[13] ? QStringLiteral("Контроллер имеет неизм. адрес %1").arg(b[13])
               : QStringLiteral("Адрес контроллера можно менять")},
    };
    for (const auto &[name, value] : rows) {
        // All rows describe the same block, so each is given the same pointer.
        ListRow row = dialog->addRow(b);
        row.setText(0, QString::fromUtf8(name));
        row.setText(1, value);
    }
    return dialog;
}

QDialog *makeHemlarDiagnostics(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 125, "Контроллер", "Диагностика Hemlar");
    dialog->addColumn(QStringLiteral("  Дата и время"), 105);
    dialog->addColumn(QStringLiteral("Код события"), 80);
    dialog->addColumn(QStringLiteral("Индекс таблицы"), 100);
    dialog->addColumn(QStringLiteral("Индекс поля"), 80);
    dialog->addColumn(QStringLiteral("Поле1"), 75);
    dialog->addColumn(QStringLiteral("Поле2"), 75);
    dialog->addColumn(QStringLiteral("Поле3"), 55);
    // Single bytes and raw hex fields need no byte order, so nothing is captured. Byte 7 has no
    // column, and the last byte read is 18, so a record needs at least 19 bytes.
    FillRecords(*dialog, channel.GetRecordSize(), [](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, recordTime(r));
        cells.setText(1, QString::number(r[6]));
        cells.setText(2, QString::number(r[8]));
        cells.setText(3, QString::number(r[9]));
        cells.setText(4, hexField(r + 10));
        cells.setText(5, hexField(r + 14));
        cells.setText(6, QString::number(r[18]));
    });
    return dialog;
}

QDialog *makeHemlarInterventions(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 125, "Контроллер", "Вмешательства Hemlar");
    dialog->addColumn(QStringLiteral("  Дата и время"), 105);
    dialog->addColumn(QStringLiteral("Инд. табл."), 65);
    dialog->addColumn(QStringLiteral("Инд. поля"), 65);
    dialog->addColumn(QStringLiteral("Старое знач."), 85);
    dialog->addColumn(QStringLiteral("Новое знач."), 75);
    dialog->addColumn(QStringLiteral("Код ед.изм."), 75);
    dialog->addColumn(QStringLiteral("Имя пользов."), 80);
    // Byte 6 has no column here. The old value takes bytes 9-12 and the new one bytes 13-16, both
    // shown as raw hex.
    FillRecords(*dialog, channel.GetRecordSize(), [](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, recordTime(r));
        cells.setText(1, QString::number(r[7]));
        cells.setText(2, QString::number(r[8]));
        cells.setText(3, hexField(r + 9));
        cells.setText(4, hexField(r + 13));
        cells.setText(5, QString::number(r[17]));
        // The explicit length keeps the read within the four name bytes 18-21, whether or not they
        // end in a zero.
        cells.setText(6, QString::fromLatin1(reinterpret_cast<const char *>(r + 18), 4));
    });
    return dialog;
}

QDialog *makeHemlarInstantValues(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 125, "Контроллер", "Мгновенные Hemlar");
    dialog->addColumn(QStringLiteral("  Дата и время"), 105);
    const bool status = showsStatus(channel);
    if (status) {
        dialog->addColumn(QStringLiteral("Статус контр."), 75);
        dialog->addColumn(kStatusCaption, 75);
    }
    addValueColumns(*dialog);
    // Needed only for the two-byte status register; the float cells are set without passing it.
    const bool swap = dialog->swap();
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, recordTime(r));
        if (status) {
            // Bits 0-2 alone still count as normal: 0x05 shows "Норма", while 0x28 shows "0x28"
            // and, through its bit 0x20, leaves the register cell blank.
            cells.setText(1, r[6] < 8 ? kNormal : QString::asprintf("0x%.2x", r[6]));
            // Bit 0x20: the chromatograph's register was not read.
            cells.setText(2, r[6] & 0x20 ? QStringLiteral(" ") : statusRegister(r + 7, swap));
        }
        // Bytes 6-8 belong to the record even when the status columns are hidden, so the values
        // start at byte 9 either way.
        setValueCells(cells, status ? 3 : 1, 9);
    });
    return dialog;
}

QDialog *makeHemlarCalibrationQuality(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 148, "Контр.", "Оценка качества калибр. хроматографа");
    dialog->addColumn(QStringLiteral("  Дата и время"), 105);
    dialog->addColumn(kStatusCaption, 200);
    const bool swap = dialog->swap();
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, recordTime(r));
        // Both bytes are tested for zero, so the test holds for either byte order; only the
        // printed code depends on `swap`.
        cells.setText(1, r[6] == 0 && r[7] == 0 ? kNormal : statusRegister(r + 6, swap));
    });
    return dialog;
}

QDialog *makeHemlarAverages(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = controllerList(channel, 125, "Контроллер", " Hemlar");
    dialog->addColumn(QStringLiteral("  Дата "), 85);
    dialog->addColumn(QStringLiteral(" Время нач."), 85);
    dialog->addColumn(QStringLiteral(" Время кон."), 85);
    const bool status = showsStatus(channel);
    if (status)
        dialog->addColumn(QStringLiteral("Статус"), 75);
    addValueColumns(*dialog);
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, QString::asprintf("%.2d.%.2d.%.2d", r[2], r[1], r[0]));
        cells.setText(1, QString::asprintf("%.2d:%.2d:%.2d", r[3], r[4], r[5]));
        // The top bit of the end hour is not part of the hour and is masked off: 0x97 shows as 23.
        cells.setText(2, QString::asprintf("%.2d:%.2d:%.2d", r[6] & 0x7F, r[7], r[8]));
        // Only bits 3-5 decide, but the whole byte is printed: 0x0A shows "0x0a", while 0x47 shows
        // "Норма", although the instant values would print it.
        if (status)
            cells.setText(3, r[9] & 0x38 ? QString::asprintf("0x%.2x", r[9]) : kNormal);
        // The end time and the one-byte status put the first value at byte 10, with or without the
        // status column.
        setValueCells(cells, status ? 4 : 3, 10);
    });
    return dialog;
}

} // namespace qm::scanner

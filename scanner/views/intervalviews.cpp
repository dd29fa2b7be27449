/*
 * Builds the list dialogs for the archive records of Tarvenix, Mirelda and Cosvari computers. The
 * builders share one course: create the dialog on the channel, work out from the reply and the
 * computer's properties which columns apply, add their headers, then let FillRecords hand over the
 * records for a callback to decode into cells. Headers and cells are tied together by column
 * number alone, so a condition that adds an optional column has to be matched by the one that
 * fills it, in the same order. Byte offsets in the callbacks count from the start of a record.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/archivecells.h"
#include "scanner/views/archiveviews.h"

namespace qm::scanner {

namespace {

constexpr int kDailyCode = 148;
constexpr int kMonthlyCode = 166;

QString stamp(int day, int month, int year, int hour, int minute, int second)
{
    return QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", day, month, year, hour, minute, second);
}

QString clockText(int hour, int minute, int second) { return QString::asprintf("%.2d:%.2d:%.2d", hour, minute, second); }

ResultListDialog *mireldaList(CChannel &channel, const QString &what)
{
    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : %3").arg(dialog->address()).arg(dialog->run()).arg(what));
    return dialog;
}

// Volume, flow value, pressure and temperature.
void addMainValueColumns(ResultListDialog &dialog, const QString &volumeCaption, int volumeWidth)
{
    // These four headers stand in the order in which setMainValues writes its cells; changing one
    // calls for the same change in the other.
    dialog.addColumn(volumeCaption, volumeWidth);
    dialog.addColumn(FlowCaption(dialog.channel()), 90);
    dialog.addColumn(QStringLiteral("Давление"), 70);
    dialog.addColumn(QStringLiteral("Температура"), 80);
}

// Reads four consecutive floats, 16 bytes in all: with first = 9 they start at 9, 13, 17 and 21,
// and the next field can begin at 25.
void setMainValues(RecordCells &cells, int column, int first)
{
    for (int k = 0; k < 4; ++k)
        cells.setFloat(column + k, first + 4 * k);
}

} // namespace

QDialog *makeTarvenixArchive(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 124);
    // The function code of the reply decides between the two record layouts. A daily record has a
    // three-byte date, and any other has hour and minute after it, which moves the values two
    // bytes on.
    const bool daily = dialog->replyFunction() == kDailyCode;
    dialog->setWindowTitle(QStringLiteral("Tarvenix %1, Run %2 : %3 данные")
                               .arg(dialog->address())
                               .arg(dialog->run())
                               .arg(daily ? QStringLiteral("суточные") : QStringLiteral("оперативные")));
    dialog->addColumn(QStringLiteral("Время записи"), 95);
    dialog->addColumn(QStringLiteral("Объем"), 70);
    dialog->addColumn(QStringLiteral("Перепад"), 70);
    dialog->addColumn(QStringLiteral("Давление"), 70);
    dialog->addColumn(QStringLiteral("Температура"), 80);
    dialog->addColumn(QStringLiteral("Корень"), 65);
    // The device's own byte order: its floats are never swapped.
    const int volume = daily ? 3 : 5;
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // The month is stored before the day, so byte 1 is printed first: 03 0F 18 (hex) shows as
        // "15.03.24".
        cells.setText(0, daily ? QString::asprintf("%.2d.%.2d.%.2d", r[1], r[0], r[2])
                               : QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d", r[1], r[0], r[2], r[3], r[4]));
        cells.setFloatUnswapped(1, volume);
        // The four bytes after the volume float are passed over. In a daily record the volume is
        // at 3 and these floats are at 11, 15, 19 and 23; otherwise they are at 13, 17, 21 and 25.
        for (int k = 0; k < 4; ++k)
            cells.setFloatUnswapped(2 + k, volume + 8 + 4 * k);
    });
    return dialog;
}

QDialog *makeMireldaArchive(CChannel &channel, const DialogContext &)
{
    // Byte 3 of the reply frame is its function code; it names the archive in the title and picks
    // the form of the end time below.
    const int function = channel.GetReplyFrame()[3];
    ResultListDialog *dialog = mireldaList(channel, MireldaKindWord(function) + QStringLiteral(" данные"));
    const bool monthly = function == kMonthlyCode;
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    dialog->addColumn(QStringLiteral("Конец записи"), 85);
    addMainValueColumns(*dialog, QStringLiteral("Объем"), 70);

    const bool cycleCounts = Firmware(channel) == 37 && Platform(channel) == 21;
    // The heat value and the density compete for the single column 6, with the heat value tested
    // first.
    bool valueColumn = true;
    if (ShowsHeatValueColumn(channel))
        dialog->addColumn(QStringLiteral("Тепл. сгор."), 70);
    else if (RunCarriesDensity(channel) || IsPlatform26To29(channel))
        dialog->addColumn(QStringLiteral("Плотность"), 70);
    else
        valueColumn = false;
    // The cycle index and count are shown only under headers of their own.
    const bool countColumns = cycleCounts && !valueColumn;
    if (countColumns) {
        dialog->addColumn(QStringLiteral("Индекс цикл."), 90);
        dialog->addColumn(QStringLiteral("Колич. цикл"), 90);
    }
    // Decided apart from the header: on platforms 26 to 29 the density header can stand while
    // neither condition here holds, and the cell is then left unset.
    const bool valueCell =
        valueColumn && (RunCarriesDensity(channel) || (Firmware(channel) >= 37 && HasCalorificValue(channel)));

    // The callback captures locals by reference, so it may run only while this function is still
    // active.
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, stamp(r[1], r[0], r[2], r[3], r[4], r[5]));
        // The low five bits of byte 6 are the hour, and the mask drops the rest. Byte 8 is put in
        // front for a monthly record and serves as the seconds otherwise: 10, 30, 1 gives "01
        // 10:30" or "10:30:01".
        cells.setText(1, monthly ? QString::asprintf("%.2d %.2d:%.2d", r[8], r[6] & 0x1F, r[7])
                                 : clockText(r[6] & 0x1F, r[7], r[8]));
        setMainValues(cells, 2, 9);
        if (valueCell)
            cells.setFloat(6, 25);
        // Columns 6 and 7 are free here because countColumns requires that there is no value
        // column.
        if (countColumns) {
            cells.setInt32(6, 31);
            cells.setInt16(7, 35);
        }
    });
    return dialog;
}

namespace {

// The optional values of platforms 26 to 29 at their fixed places, each with its
// column only when the computer's records carry it; the next free column.
int addP26OptionalColumns(ResultListDialog &dialog)
{
    const std::uint8_t bits = dialog.channel().GetCmd8b96();
    // Six columns, 0 to 5, are already there: start, end and the four main values. The caller must
    // have added them first, or the result is wrong when no bit is set.
    int columns = 6;
    if (bits & 0x04)
        columns = dialog.addColumn(QStringLiteral("Плотность"), 70) + 1;
    if (bits & 0x08)
        columns = dialog.addColumn(QStringLiteral("Теплотворн., Мдж/м3"), 90) + 1;
    if (bits & 0x02)
        columns = dialog.addColumn(QStringLiteral("Энергия, Мдж"), 90) + 1;
    return columns;
}

// Start, end and the values of a platform 26..29 record; the next free column.
int setP26Cells(RecordCells &cells, std::uint8_t bits)
{
    const std::uint8_t *r = cells.record();
    cells.setText(0, stamp(r[1], r[0] & 0x1F, r[2], r[3], r[4], r[5]));
    cells.setText(1, clockText(r[6] & 0x1F, r[7], r[8]));
    setMainValues(cells, 2, 9);
    int column = 6;
    // The offsets stay fixed while the columns close up. With bits 0x0A the value at 29 goes to
    // column 6, the one at 33 to column 7, and 8 is returned. The order of the tests must match
    // addP26OptionalColumns.
    if (bits & 0x04)
        cells.setFloat(column++, 25);
    if (bits & 0x08)
        cells.setFloat(column++, 29);
    if (bits & 0x02)
        cells.setFloat(column++, 33);
    return column;
}

ResultListDialog *makeP26List(CChannel &channel)
{
    ResultListDialog *dialog = mireldaList(channel, QStringLiteral("часовые данные"));
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    dialog->addColumn(QStringLiteral("Конец записи"), 85);
    addMainValueColumns(*dialog, QStringLiteral("Объем"), 70);
    addP26OptionalColumns(*dialog);
    return dialog;
}

} // namespace

QDialog *makeMireldaArchiveP26(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = makeP26List(channel);
    // The same bits that chose the headers in makeP26List now choose the cells, which keeps the
    // two in step.
    const std::uint8_t bits = channel.GetCmd8b96();
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) { setP26Cells(cells, bits); });
    return dialog;
}

QDialog *makeMireldaHourlyArchiveEnergy(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = makeP26List(channel);
    // These go in after the optional columns, at the very number that setP26Cells returns for the
    // record: 6 with no optional value, 9 with all three.
    dialog->addColumn(QStringLiteral("Индекс цикл."), 90);
    dialog->addColumn(QStringLiteral("Колич. цикл"), 90);
    const std::uint8_t bits = channel.GetCmd8b96();
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const int column = setP26Cells(cells, bits);
        cells.setInt32(column, 39);
        cells.setInt16(column + 1, 43);
    });
    return dialog;
}

QDialog *makeMireldaOperativeArchiveV45(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = mireldaList(channel, QStringLiteral("оперативные данные"));
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    dialog->addColumn(QStringLiteral("Длит.оп.интерв.,мин"), 125);
    addMainValueColumns(*dialog, QStringLiteral("Объем"), 70);
    bool valueColumn = true;
    if (ShowsHeatValueColumn(channel))
        dialog->addColumn(QStringLiteral("Тепл. сгор."), 70);
    else if (RunCarriesDensity(channel))
        dialog->addColumn(QStringLiteral("Плотность"), 70);
    else
        valueColumn = false;
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // In this layout the year comes first and the day third, the month being the low four bits
        // of byte 1. No seconds are stored, so 0 is shown.
        cells.setText(0, stamp(r[2], r[1] & 0x0F, r[0], r[3], r[4], 0));
        cells.setText(1, QString::asprintf("%.2d", r[5]));
        setMainValues(cells, 2, 6);
        // Follows the four floats at 6 to 21, and is either the heat value or the density,
        // whichever header was added.
        if (valueColumn)
            cells.setFloat(6, 22);
    });
    return dialog;
}

QDialog *makeMireldaHourlyArchiveV45(CChannel &channel, const DialogContext &)
{
    ResultListDialog *dialog = mireldaList(channel, QStringLiteral("часовые данные"));
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    addMainValueColumns(*dialog, QStringLiteral("Объем"), 70);
    const bool density = RunCarriesDensity(channel);
    if (density)
        dialog->addColumn(QStringLiteral("Плотность"), 70);
    const bool cycleCounts = Platform(channel) == 21;
    // The counts move one column right when density is shown; their offsets, 24 and 28, do not
    // depend on it.
    const int countColumn = density ? 6 : 5;
    if (cycleCounts) {
        dialog->addColumn(QStringLiteral("Индекс цикл."), 90);
        dialog->addColumn(QStringLiteral("Колич. цикл"), 90);
    }
    FillRecords(*dialog, channel.GetRecordSize(), [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        // The record keeps no minutes or seconds, so its start is shown on the full hour.
        cells.setText(0, stamp(r[2], r[1] & 0x0F, r[0], r[3], 0, 0));
        setMainValues(cells, 1, 4);
        if (density)
            cells.setFloat(5, 20);
        if (cycleCounts) {
            cells.setInt32(countColumn, 24);
            cells.setInt16(countColumn + 1, 28);
        }
    });
    return dialog;
}

namespace {

// Where a Cosvari record keeps its time and period, by the reply's function code.
struct CosvariLayout {
    const char *kind = "";
    bool daily = false;
    // An offset left at -1 is turned into 0 by the reader in makeCosvariList, so a layout names
    // just the parts its records hold.
    int hour = -1, minute = -1, second = -1; // -1: shown as 0
    int period = -1;
    int firstFloat = 0;
    int densityAbove = 0; // the record carries density when its size is above this
    QString periodCaption = QStringLiteral("Период, мин");
};

CosvariLayout cosvariLayout(int replyFunction)
{
    CosvariLayout l;
    switch (replyFunction) {
    case 148:
        l = {.kind = "суточные", .daily = true, .firstFloat = 3, .densityAbove = 19};
        break;
    case 153:
        l = {.kind = "часовые", .hour = 3, .period = 4, .firstFloat = 5, .densityAbove = 21};
        break;
    case 149:
        l = {.kind = "оперативные", .hour = 3, .minute = 4, .period = 5, .firstFloat = 6, .densityAbove = 22};
        break;
    case 152:
        l = {.kind = "цикловые", .hour = 3, .minute = 4, .second = 5, .period = 6, .firstFloat = 7, .densityAbove = 23};
        // Set after the assignment above, which replaces the whole structure and would put the
        // default caption back.
        l.periodCaption = QStringLiteral("Цикл опроса, с");
        break;
    default:
        // Monthly and any other code: hour and minute, the period at 6, floats as a cycle record.
        l = {.hour = 3, .minute = 4, .period = 6, .firstFloat = 7, .densityAbove = 23};
        break;
    }
    return l;
}

QDialog *makeCosvariList(CChannel &channel, bool withTsg)
{
    auto *dialog = new ResultListDialog(channel, 147);
    const std::vector<const std::uint8_t *> records = dialog->records();
    // Must come before records.front() below. An empty reply gives a dialog without the title or
    // columns set here.
    if (records.empty())
        return dialog;
    const CosvariLayout l = cosvariLayout(dialog->replyFunction());
    const int size = channel.GetRecordSize();
    dialog->setWindowTitle(QStringLiteral("Cosvari %1, Run %2 : %3 данные")
                               .arg(dialog->address())
                               .arg(dialog->run())
                               .arg(QString::fromUtf8(l.kind)));
    dialog->addColumn(QStringLiteral("Начало"), 120);
    if (!l.daily)
        dialog->addColumn(l.periodCaption, 85);
    dialog->addColumn(QStringLiteral("Объем, м3"), 90);
    if (withTsg)
        dialog->addColumn(QStringLiteral("Тсг."), 90);
    // Bit 7 of byte 1 marks a counter run. It is taken from the first record and decides the
    // header for the whole list; the rows mask it off to get the day.
    const bool counterRun = records.front()[1] & 0x80;
    dialog->addColumn(counterRun ? QStringLiteral("Объем при РУ, м3") : QStringLiteral("Перепад, кгс/м2"), 130);
    dialog->addColumn(QStringLiteral("Давление, кгс/см2"), 115);
    dialog->addColumn(QStringLiteral("Температура"), 85);
    // Without the Тсг. column a daily record has four floats from byte 3, ending at 19; a 23-byte
    // record is above that limit and shows a fifth, the density.
    const bool density = size > l.densityAbove;
    if (density)
        dialog->addColumn(QStringLiteral("Плотность"), 85);
    const int floats = (withTsg ? 5 : 4) + (density ? 1 : 0);
    const auto at = [](const std::uint8_t *r, int offset) { return offset < 0 ? 0 : r[offset]; };

    FillRecords(*dialog, size, [&](RecordCells &cells) {
        const std::uint8_t *r = cells.record();
        cells.setText(0, stamp(r[1] & 0x7F, r[0], r[2], at(r, l.hour), at(r, l.minute), at(r, l.second)));
        int column = 1;
        // The daily layout has no period offset, so this test also keeps r[-1] from being read.
        if (!l.daily)
            cells.setText(column++, QString::number(r[l.period]));
        for (int k = 0; k < floats; ++k)
            cells.setFloatUnswapped(column++, l.firstFloat + 4 * k);
    });
    return dialog;
}

} // namespace

QDialog *makeCosvariArchive(CChannel &channel, const DialogContext &) { return makeCosvariList(channel, false); }

QDialog *makeCosvariArchiveV7(CChannel &channel, const DialogContext &) { return makeCosvariList(channel, true); }

} // namespace qm::scanner

/*
 * Checks the controller's list views against hand-made records. Each test calls use() for the
 * request letter, loads an archive or patches the reply, opens the view in a driver and compares
 * title, captions, widths and cells. The request letter and the firmware key settle the record
 * size, so most tests assert that size before relying on byte offsets. Values are built most
 * significant byte first, which matches the default keys.
 */
#include "archivefixture.h"
#include "scanner/views/archiveviews.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace testing;

QString u(const char *text) { return QString::fromUtf8(text); }
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << u(text);
    return out;
}

// Twenty captions in the order of the record's floats, four bytes each. In the instant values they
// start at byte 9, so the last one stands at 9 + 19 * 4 = 85.
const QStringList kValueCaptions =
    texts({"Сумм.тяж.сост.,%", "C3H8,%", "i-C4H10,%", "n-C4H10,%", "C5H12,%", "i-C5H12,%", "n-C5H12,%", "N2,%",
           "CH4,%", "CO2,%", "C2H6,%", "УТС высш.,МДж/м3", "Плотность,кг/м3", "Инд. Воббе,МДж/м3", "Ф. сжим.",
           "Сумма всех,%", "Т печи.,°C", "Давл. газа,кПа", "УТС низш.,МДж/м3", "Отн.плотн."});

// A controller whose values are most significant byte first (swap absent), at
// address 4; [groups] status as given.
class ControllerViews : public ::testing::Test {
protected:
    // Each call makes a new computer with an empty archive, so setArchive and putReply belong
    // after it. A test may call it again to switch to another request.
    void use(char letter, const QString &groups = {}, const QString &keys = QStringLiteral("type=Pelmark\nnVersPO=6"))
    {
        computer = std::make_unique<StandInChannel>(keys, 5, groups);
        computer->setRequest(letter, 1);
        // The reply carries address 4 while the ini section is number 5. The titles below show 4,
        // so the address comes from the reply.
        computer->setReply({0x55, 4, 30, 0xC1, 0x00});
    }
    std::unique_ptr<StandInChannel> computer;
};

TEST_F(ControllerViews, IdentificationReadsTheReplyBlock)
{
    use('I');
    // The first four bytes fill a row each, the next six are the time stamp with the year first
    // (0x18 is 24), and the last four give the byte order, two flags and the fixed address 5. That
    // makes nine rows from 14 bytes.
    computer->putReply(8, QByteArray::fromHex("03" "11" "02" "07" "18" "03" "0e" "09" "05" "07" "01" "00" "00" "05"));
    DialogDriver view(makeHemlarIdentification(computer->channel(), computer->context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Контроллер 4 : Идентификатор Hemlar "));
    EXPECT_EQ(captions(view.dialog()), texts({" Параметр ", " Значение "}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({350, 215}));
    // Asserted before the loop, which reads nine rows by index.
    ASSERT_EQ(listOf(view.dialog())->rowCount(), 9);
    QStringList values;
    for (int r = 0; r < 9; ++r)
        values << listOf(view.dialog())->cell(r, 1);
    EXPECT_EQ(values, texts({"Разрушена таблица 3", "17", "2", "7", "14.03.24  09:05:07",
                             "Мл. байт по мл. адресу (Little endian)", "Нет", "Кодировка OEM (MS-DOS, исп. MultiEdit)",
                             "Контроллер имеет неизм. адрес 5"}));
    EXPECT_EQ(listOf(view.dialog())->cell(8, 0), u("Признак отсутствия возможн. изменить адрес контроллера"));
}

TEST_F(ControllerViews, DiagnosticsAndInterventions)
{
    use('A');
    ASSERT_EQ(computer->channel().GetRecordSize(), 22);
    // Byte 6 is the event code 12, and bytes 8 and 9 are the indexes 3 and 4. The next two groups
    // of four show as hex words, high byte first, and byte 18 shows as 200.
    computer->setArchive(record(22, {24, 3, 14, 9, 5, 7, 12, 0, 3, 4, 0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3, 200}, {}));
    DialogDriver diagnostics(makeHemlarDiagnostics(computer->channel(), computer->context()));
    EXPECT_EQ(diagnostics.dialog()->windowTitle(), u("Контроллер 4 : Диагностика Hemlar "));
    EXPECT_EQ(captions(diagnostics.dialog()), texts({"  Дата и время", "Код события", "Индекс таблицы", "Индекс поля",
                                                     "Поле1", "Поле2", "Поле3"}));
    EXPECT_EQ(row(diagnostics.dialog(), 0),
              texts({"14.03.24  09:05:07", "12", "3", "4", "0xdeadbeef", "0x00010203", "200"}));

    use('U');
    // Bytes 13 to 16 are the pattern of the float 10.0, yet the cell shows 0x41200000: the view
    // prints the raw word and does not read it as a float. The name ends at the zero bytes that
    // fill the record.
    computer->setArchive(record(24, {24, 3, 14, 9, 5, 7, 0, 2, 9, 0, 0, 0, 1, 0x41, 0x20, 0, 0, 6, 'O', 'p', 'e', 'r'}, {}));
    DialogDriver interventions(makeHemlarInterventions(computer->channel(), computer->context()));
    EXPECT_EQ(interventions.dialog()->windowTitle(), u("Контроллер 4 : Вмешательства Hemlar "));
    EXPECT_EQ(widths(interventions.dialog()), QList<int>({105, 65, 65, 85, 75, 75, 80}));
    EXPECT_EQ(row(interventions.dialog(), 0),
              texts({"14.03.24  09:05:07", "2", "9", "0x00000001", "0x41200000", "6", "Oper"}));
}

// 5-minute values: with the status option a status 0x27 shows itself and a blank
// register (bit 0x20); without it the values follow the time at once.
TEST_F(ControllerViews, InstantValuesWithAndWithoutStatus)
{
    // Byte 6 is the status, bytes 7 and 8 are the register, and the floats follow. The chosen
    // floats are exact in binary, so the expected texts do not hang on rounding.
    const QByteArray values = record(91, {24, 3, 14, 9, 5, 0, 0x27, 0x0A, 0x0B},
                                     {{9, be(1.5f)}, {13, be(0.75f)}, {85, be(0.5625f)}});
    use('M', QStringLiteral("status=1"));
    ASSERT_EQ(computer->channel().GetRecordSize(), 91);
    computer->setArchive(values);
    DialogDriver withStatus(makeHemlarInstantValues(computer->channel(), computer->context()));
    EXPECT_EQ(withStatus.dialog()->windowTitle(), u("Контроллер 4 : Мгновенные Hemlar "));
    EXPECT_EQ(captions(withStatus.dialog()),
              texts({"  Дата и время", "Статус контр.", "Статус хромат.(рег. 3047 HMU)"}) + kValueCaptions);
    EXPECT_EQ(row(withStatus.dialog(), 0).mid(0, 5), texts({"14.03.24  09:05:00", "0x27", " ", "1.5000", "0.7500"}));
    EXPECT_EQ(row(withStatus.dialog(), 0).last(), QLatin1String("0.5625"));

    use('M');
    // The same bytes as before: the option changes the columns, not the record, so the first float
    // is still read from byte 9 though it now stands in column 1.
    computer->setArchive(values);
    DialogDriver plain(makeHemlarInstantValues(computer->channel(), computer->context()));
    EXPECT_EQ(captions(plain.dialog()), QStringList(u("  Дата и время")) + kValueCaptions);
    EXPECT_EQ(row(plain.dialog(), 0).mid(0, 3), texts({"14.03.24  09:05:00", "1.5000", "0.7500"}));
}

// The register reads high byte first in either byte order of the controller.
TEST_F(ControllerViews, StatusRegisterByByteOrder)
{
    for (const bool bigEndian : {true, false}) {
        SCOPED_TRACE(bigEndian);
        use('M', QStringLiteral("status=1"),
            QStringLiteral("type=Pelmark\nswap=%1").arg(bigEndian ? 0 : 1));
        // Status 0x03 lacks bit 0x20, so the register is shown. The bytes 0A 0B then read as
        // 0x0a0b with swap=0 and as 0x0b0a with swap=1.
        computer->setArchive(record(91, {24, 3, 14, 9, 5, 0, 0x03, 0x0A, 0x0B}, {}));
        DialogDriver view(makeHemlarInstantValues(computer->channel(), computer->context()));
        EXPECT_EQ(row(view.dialog(), 0).mid(1, 2),
                  QStringList({u("Норма"), bigEndian ? QStringLiteral("0x0a0b") : QStringLiteral("0x0b0a")}));
    }
}

// Calibration quality: a 10-byte record of older firmware shows like a 54-byte one.
TEST_F(ControllerViews, CalibrationQualityOfBothRecordSizes)
{
    for (const int firmware : {5, 6}) {
        SCOPED_TRACE(firmware);
        use('Q', {}, QStringLiteral("type=Pelmark\nnVersPO=%1").arg(firmware));
        const int size = computer->channel().GetRecordSize();
        ASSERT_EQ(size, firmware < 6 ? 10 : 54);
        // Two records, so that the step from one to the next is tested as well: with the wrong
        // size the second row would start in the middle of a record. A zero word shows as normal,
        // any bits as hex.
        computer->setArchive(record(size, {24, 3, 14, 9, 5, 7, 0, 0}, {}) + record(size, {24, 3, 14, 10, 5, 7, 0x12, 0x34}, {}));
        DialogDriver view(makeHemlarCalibrationQuality(computer->channel(), computer->context()));
        EXPECT_EQ(view.dialog()->windowTitle(), u("Контр. 4 : Оценка качества калибр. хроматографа "));
        EXPECT_EQ(widths(view.dialog()), QList<int>({105, 200}));
        EXPECT_EQ(row(view.dialog(), 0), texts({"14.03.24  09:05:07", "Норма"}));
        EXPECT_EQ(row(view.dialog(), 1), texts({"14.03.24  10:05:07", "0x1234"}));
    }
}

TEST_F(ControllerViews, HourlyAverages)
{
    use('H', QStringLiteral("status=1"));
    ASSERT_EQ(computer->channel().GetRecordSize(), 92);
    // The end hour is 0x8A in the first record and shows as 10, so its top bit is not part of the
    // hour. The status stands at byte 9 here and the floats start at 10, one byte later than in
    // the instant values.
    computer->setArchive(record(92, {24, 3, 14, 9, 0, 0, 0x8A, 0, 0, 0x08}, {{10, be(1.5f)}}) +
                         record(92, {24, 3, 14, 10, 0, 0, 11, 0, 0, 0x41}, {}));
    DialogDriver view(makeHemlarAverages(computer->channel(), computer->context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Контроллер 4 :  Hemlar "));
    EXPECT_EQ(captions(view.dialog()).mid(0, 5), texts({"  Дата ", " Время нач.", " Время кон.", "Статус", "Сумм.тяж.сост.,%"}));
    // Four leading columns and the twenty values.
    EXPECT_EQ(listOf(view.dialog())->columnCount(), 24);
    EXPECT_EQ(row(view.dialog(), 0).mid(0, 5), texts({"14.03.24", "09:00:00", "10:00:00", "0x08", "1.5000"}));
    // 0x41 counts as normal here, while 0x08 in the row above is shown as a number.
    EXPECT_EQ(row(view.dialog(), 1).value(3), u("Норма"));
}

} // namespace
} // namespace qm::scanner

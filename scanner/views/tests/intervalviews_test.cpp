/*
 * Checks that the archive dialogs turn raw record bytes into the right title, captions, column
 * widths and cell texts. A test fills a StandInChannel with settings, a request, reply bytes and
 * archive bytes, hands it with its context to a make function, and reads the dialog back as plain
 * text. The channel must be filled before the make call, because nothing in a test loads data
 * afterwards. Record sizes follow from the settings and the request, and for Cosvari from the
 * reply too, so sizes are read only after those are set.
 */
#include "archivefixture.h"
#include "scanner/views/archiveviews.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace testing;

// Expected texts hold Cyrillic letters, so they must go through UTF-8; QLatin1String is kept for
// ASCII texts such as 01 10:00.
QString u(const char *text) { return QString::fromUtf8(text); }
// Builds a whole expected header or row, so that one comparison checks the texts, their order and
// their number.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << u(text);
    return out;
}

// Tarvenix family: the daily reply code shows dates only, any other code date,
// two blanks, hour and minute; floats stay in the device's order.
TEST(TarvenixArchiveView, DailyAndIntervalLayouts)
{
    StandInChannel computer(QStringLiteral("type=TARVENIX"));
    computer.setRequest('d', 2);
    // The title takes 7 from byte 1. Byte 4 is 0x12, yet the title must say Run 2 and not 18, so
    // the upper bits may not reach the text.
    computer.setReply({0x55, 7, 30, 148, 0x12});
    // The stamp is month, day, year: 3, 14, 24 reads 14.03.24. Bytes 7 to 10 feed no column, and
    // the last float ends with the record, 23 + 4 = 27. Decimals shrink as the value grows: 5.5
    // shows four, 12.75 and 250.25 three, 1250.5 two.
    computer.setArchive(record(27, {3, 14, 24}, {{3, le(1250.5f)}, {11, le(250.25f)}, {15, le(5.5f)},
                                                {19, le(12.75f)}, {23, le(3.25f)}}));
    DialogDriver daily(makeTarvenixArchive(computer.channel(), computer.context()));
    EXPECT_EQ(daily.dialog()->windowTitle(), u("Tarvenix 7, Run 2 : суточные данные"));
    EXPECT_EQ(captions(daily.dialog()),
              texts({"Время записи", "Объем", "Перепад", "Давление", "Температура", "Корень"}));
    EXPECT_EQ(widths(daily.dialog()), QList<int>({95, 70, 70, 70, 80, 65}));
    EXPECT_EQ(row(daily.dialog(), 0), texts({"14.03.24", "1250.50", "250.250", "5.5000", "12.750", "3.2500"}));

    computer.setRequest('h', 2);
    computer.setReply({0x55, 7, 30, 149, 0x02});
    // Hour and minute lengthen the stamp to five bytes, which moves the floats two bytes on, from
    // 3 to 5 and from 23 to 25, and the record from 27 to 29 bytes.
    computer.setArchive(record(29, {3, 14, 24, 9, 5}, {{5, le(1250.5f)}, {13, le(250.25f)}, {17, le(5.5f)},
                                                      {21, le(12.75f)}, {25, le(3.25f)}}));
    DialogDriver operative(makeTarvenixArchive(computer.channel(), computer.context()));
    EXPECT_EQ(operative.dialog()->windowTitle(), u("Tarvenix 7, Run 2 : оперативные данные"));
    EXPECT_EQ(row(operative.dialog(), 0),
              texts({"14.03.24  09:05", "1250.50", "250.250", "5.5000", "12.750", "3.2500"}));
}

// A monthly request answered with an interval code: 27-byte records leave the root
// that would lie past them empty.
TEST(TarvenixArchiveView, AMonthlyRecordShowsNothingPastItsEnd)
{
    StandInChannel computer(QStringLiteral("type=TARVENIX"));
    computer.setRequest('p', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 27);
    computer.setReply({0x55, 7, 30, 166, 0x01});
    // With a five-byte stamp the root would take bytes 25 to 28, two past the record. The tail of
    // ones lies there, so a read past the end would show a number instead of an empty cell. At 32
    // bytes the archive still holds one whole record, hence one row. Floats inside the record that
    // were not set show 0.0, which is not the same as empty.
    computer.setArchive(record(27, {3, 1, 24, 0, 0}, {{5, le(1250.5f)}}) + QByteArray(5, '\1'));
    DialogDriver view(makeTarvenixArchive(computer.channel(), computer.context()));
    ASSERT_EQ(listOf(view.dialog())->rowCount(), 1);
    EXPECT_EQ(row(view.dialog(), 0), texts({"01.03.24  00:00", "1250.50", "0.0", "0.0", "0.0", ""}));
}

// Mirelda records: a start stamp, the end (day first for the monthly code), the
// flow column by the run's counter, the optional value by the run and the board.
TEST(MireldaArchiveView, HourlyRecordOfACounterRunWithDensity)
{
    // The keys carry the run number: count2 and substance2 apply to run 2, the one requested. The
    // first changes the flow caption to Объем при РУ, the second brings the density column.
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=30\nnPlat=19\ncount2=1\nsubstance2=condensat-auto"));
    computer.setRequest('r', 2);
    ASSERT_EQ(computer.channel().GetRecordSize(), 29);
    computer.setReply({0x55, 5, 30, 153, 0xA2});
    // Six bytes of start and three of end precede the floats, so 9 + 5 * 4 fills the 29 bytes.
    // Floats are high byte first here, unlike Tarvenix. The end hour 0x8A is 10 with the top bit
    // set and must read 10:00:00.
    computer.setArchive(record(29, {3, 14, 24, 9, 0, 0, 0x8A, 0, 0},
                               {{9, be(1250.5f)}, {13, be(250.25f)}, {17, be(5.5f)}, {21, be(12.75f)}, {25, be(0.75f)}}));
    DialogDriver view(makeMireldaArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 2 : часовые данные"));
    EXPECT_EQ(captions(view.dialog()), texts({"Начало записи", "Конец записи", "Объем", "Объем при РУ", "Давление",
                                              "Температура", "Плотность"}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({105, 85, 70, 90, 70, 80, 70}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  09:00:00", "10:00:00", "1250.50", "250.250", "5.5000", "12.750", "0.7500"}));
}

TEST(MireldaArchiveView, MonthlyEndShowsDayHourMinute)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=30"));
    computer.setRequest('p', 1);
    computer.setReply({0x55, 5, 30, 166, 0x01});
    // Bytes 6 to 8 are the end: 10, 0, 1. For the monthly code the last one is the day, which
    // gives 01 10:00; the hourly layout reads the three as hour, minute, second.
    computer.setArchive(record(computer.channel().GetRecordSize(), {3, 1, 24, 10, 0, 0, 10, 0, 1}, {}));
    DialogDriver view(makeMireldaArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : месячные данные"));
    EXPECT_EQ(captions(view.dialog()).value(3), u("Перепад"));
    // Neither count1 nor substance1 is set, so run 1 gets the differential column and no optional
    // one.
    EXPECT_EQ(listOf(view.dialog())->columnCount(), 6);
    EXPECT_EQ(row(view.dialog(), 0).value(1), QLatin1String("01 10:00"));
}

// Board 19 above firmware 26 with the calorific value: the heat-value header
// stands over an empty column below firmware 37, and is filled from 37 on.
TEST(MireldaArchiveView, HeatValueColumnOfBoard19)
{
    for (const int firmware : {30, 37}) {
        SCOPED_TRACE(firmware);
        StandInChannel computer(QStringLiteral("type=PENDREL\nb153=2\nnPlat=19\nnVersPO=%1").arg(firmware));
        computer.setRequest('h', 1);
        computer.setReply({0x55, 5, 30, 149, 0x01});
        // The same 33.5 is put at byte 25 in both passes, so the firmware number is all that
        // differs between a filled and an empty cell. Settings of type PENDREL still get the
        // Mirelda title.
        computer.setArchive(record(computer.channel().GetRecordSize(), {3, 1, 24}, {{25, be(33.5f)}}));
        DialogDriver view(makeMireldaArchive(computer.channel(), computer.context()));
        EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : оперативные данные"));
        EXPECT_EQ(captions(view.dialog()).value(6), u("Тепл. сгор."));
        EXPECT_EQ(row(view.dialog(), 0).value(6), firmware == 37 ? QLatin1String("33.500") : QString());
    }
}

// Firmware 37 on board 21: the cycle index and count have their own headers; the
// 29-byte records of the channel do not reach them, so their cells stay empty.
TEST(MireldaArchiveView, CycleCountsOfFirmware37Board21StayInsideTheRecord)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=37\nnPlat=21"));
    computer.setRequest('k', 1);
    computer.setReply({0x55, 5, 30, 152, 0x01});
    const int size = computer.channel().GetRecordSize();
    // Keeps the tail below at least one byte long. Its 0x7F bytes bring the archive to 37 bytes,
    // still one whole record, and a view that ignored the record size would print large numbers
    // from them.
    ASSERT_LT(size, 37);
    computer.setArchive(record(size, {3, 1, 24}, {}) + QByteArray(37 - size, '\x7F'));
    DialogDriver view(makeMireldaArchive(computer.channel(), computer.context()));
    EXPECT_EQ(captions(view.dialog()).mid(6), texts({"Индекс цикл.", "Колич. цикл"}));
    EXPECT_EQ(row(view.dialog(), 0).mid(6), QStringList({QString(), QString()}));
}

// Platforms 26..29: the optional columns follow the bits of cmd8b96, each value
// from its fixed place.
TEST(MireldaArchiveP26View, OptionalValuesByTheirBits)
{
    // The extra lists are appended to the six fixed captions and cells, so both must have the same
    // length within a case.
    struct Case {
        int bits;
        QStringList extraCaptions;
        QStringList extraCells;
    };
    // Bit value 4 adds density, 8 the calorific value and 2 the energy. 0x0E is 8 + 4 + 2 and
    // gives all three; 0x0A is 8 + 2 and drops density. The columns keep the order density,
    // calorific value, energy, which is not the order of the bits.
    const Case cases[] = {
        {0x0E, texts({"Плотность", "Теплотворн., Мдж/м3", "Энергия, Мдж"}), texts({"0.7500", "33.500", "2048.00"})},
        {0x0A, texts({"Теплотворн., Мдж/м3", "Энергия, Мдж"}), texts({"33.500", "2048.00"})},
        {0x00, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40\nnPlat=26\ncmd8b96=%1").arg(c.bits));
        computer.setRequest('r', 1);
        ASSERT_EQ(computer.channel().GetRecordSize(), 37);
        computer.setReply({0x55, 5, 30, 153, 0x01});
        // The optional values are stored in every case, at 25, 29 and 33. With 0x0A the first
        // optional column must still take 33.5 from byte 29; a view that packed the visible
        // columns would show 0.75 from byte 25. The month byte 0x83 is 3 with its top bit set.
        computer.setArchive(record(37, {0x83, 14, 24, 9, 0, 0, 0x8A, 0, 0},
                                   {{9, be(1250.5f)}, {13, be(250.25f)}, {17, be(5.5f)}, {21, be(12.75f)},
                                    {25, be(0.75f)}, {29, be(33.5f)}, {33, be(2048.0f)}}));
        DialogDriver view(makeMireldaArchiveP26(computer.channel(), computer.context()));
        EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : часовые данные"));
        EXPECT_EQ(captions(view.dialog()), texts({"Начало записи", "Конец записи", "Объем", "Перепад", "Давление",
                                                  "Температура"}) + c.extraCaptions);
        EXPECT_EQ(row(view.dialog(), 0), texts({"14.03.24  09:00:00", "10:00:00", "1250.50", "250.250", "5.5000",
                                                "12.750"}) + c.extraCells);
    }
}

// The 26-byte operative records from firmware 45 end before the density.
TEST(MireldaArchiveP26View, ShortRecordsLeaveTheFieldsPastThemEmpty)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nnPlat=26\ncmd8b96=4"));
    computer.setRequest('h', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 26);
    computer.setReply({0x55, 5, 30, 149, 0x01});
    // The temperature ends at byte 24 and fits, while the density would need bytes 25 to 28. The
    // second record follows at once, so a read past the end would mix its stamp 3, 14, 24 into the
    // first row.
    computer.setArchive(record(26, {3, 14, 24}, {{21, be(12.75f)}}) + record(26, {3, 15, 24}, {}));
    DialogDriver view(makeMireldaArchiveP26(computer.channel(), computer.context()));
    ASSERT_EQ(listOf(view.dialog())->rowCount(), 2);
    EXPECT_EQ(row(view.dialog(), 0).mid(5), QStringList({QLatin1String("12.750"), QString()}));
}

TEST(MireldaHourlyArchiveEnergyView, CycleCountsFollowTheOptionalColumns)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nnPlat=27\ncmd8b96=2"));
    computer.setRequest('r', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 45);
    computer.setReply({0x55, 5, 30, 153, 0x01});
    // The count at 43 ends exactly with the record, 43 + 2 = 45. It is signed, hence -3 and not
    // 65533.
    computer.setArchive(record(45, {3, 14, 24, 9, 0, 0, 10, 0, 0},
                               {{33, be(2048.0f)}, {39, int32Bytes(123456, true)}, {43, int16Bytes(-3, true)}}));
    DialogDriver view(makeMireldaHourlyArchiveEnergy(computer.channel(), computer.context()));
    EXPECT_EQ(captions(view.dialog()).mid(6), texts({"Энергия, Мдж", "Индекс цикл.", "Колич. цикл"}));
    EXPECT_EQ(widths(view.dialog()).mid(6), QList<int>({90, 90, 90}));
    EXPECT_EQ(row(view.dialog(), 0).mid(6), texts({"2048.00", "123456", "-3"}));
}

TEST(MireldaOperativeArchiveV45View, YearFirstStampAndIntervalLength)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nnPlat=21\nsubstance1=condensat-hand"));
    computer.setRequest('h', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 26);
    computer.setReply({0x55, 5, 30, 149, 0x01});
    // The sixth byte is the interval length, 5, padded to 05. The upper half of 0xF3 must be
    // dropped to get month 3. The stamp has no seconds, so the time ends in :00. Five floats from
    // byte 6 on fill the 26 bytes.
    computer.setArchive(record(26, {24, 0xF3, 14, 9, 30, 5},
                               {{6, be(1250.5f)}, {10, be(250.25f)}, {14, be(5.5f)}, {18, be(12.75f)}, {22, be(0.75f)}}));
    DialogDriver view(makeMireldaOperativeArchiveV45(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : оперативные данные"));
    EXPECT_EQ(captions(view.dialog()), texts({"Начало записи", "Длит.оп.интерв.,мин", "Объем", "Перепад", "Давление",
                                              "Температура", "Плотность"}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  09:30:00", "05", "1250.50", "250.250", "5.5000", "12.750", "0.7500"}));
}

TEST(MireldaHourlyArchiveV45View, CycleCountsOnBoard21)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nnPlat=21"));
    computer.setRequest('r', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 30);
    computer.setReply({0x55, 5, 30, 153, 0x01});
    // The stamp is only year, month, day and hour, so the floats start at 4 and the time ends in
    // 00:00. The index at 24 and the count at 28 fill the record up to byte 30. This layout has no
    // column for an end or a length.
    computer.setArchive(record(30, {24, 3, 14, 9}, {{4, be(1250.5f)}, {24, int32Bytes(77, true)}, {28, int16Bytes(12, true)}}));
    DialogDriver view(makeMireldaHourlyArchiveV45(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : часовые данные"));
    EXPECT_EQ(captions(view.dialog()), texts({"Начало записи", "Объем", "Перепад", "Давление", "Температура",
                                              "Индекс цикл.", "Колич. цикл"}));
    EXPECT_EQ(row(view.dialog(), 0), texts({"14.03.24  09:00:00", "1250.50", "0.0", "0.0", "0.0", "77", "12"}));
}

// Cosvari: time and period by the reply code, floats low byte first, the flow
// column by bit 7 of the first record's day, density by the record size.
TEST(CosvariArchiveView, HourlyRecordOfACounterRun)
{
    StandInChannel computer(QStringLiteral("type=cosvari\nnVersPO=5"));
    computer.setRequest('r', 1);
    // Byte 2 is 9 plus the bytes of all records, byte 5 is their number: (59 - 9) / 2 = 25. The
    // size would be wrong if it were asked for before this reply is set.
    computer.setReply({0x55, 3, 9 + 2 * 25, 153, 0x01, 2});
    ASSERT_EQ(computer.channel().GetRecordSize(), 25);
    const QByteArray first = record(25, {3, 0x80 | 14, 24, 9, 60},
                                    {{5, le(1250.5f)}, {9, le(250.25f)}, {13, le(5.5f)}, {17, le(12.75f)}, {21, le(0.75f)}});
    // Bit 7 of the day is clear in this second record, yet the header stays Объем при РУ, м3,
    // because the first record decides for the whole list. There the day 0x80 | 14 must still
    // print as 14.
    computer.setArchive(first + record(25, {3, 15, 24, 10, 60}, {}));
    DialogDriver view(makeCosvariArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Cosvari 3, Run 1 : часовые данные"));
    EXPECT_EQ(captions(view.dialog()), texts({"Начало", "Период, мин", "Объем, м3", "Объем при РУ, м3",
                                              "Давление, кгс/см2", "Температура", "Плотность"}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({120, 85, 90, 130, 115, 85, 85}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  09:00:00", "60", "1250.50", "250.250", "5.5000", "12.750", "0.7500"}));
    EXPECT_EQ(row(view.dialog(), 1).value(0), QLatin1String("15.03.24  10:00:00"));
}

TEST(CosvariArchiveView, DailyDensityByRecordSize)
{
    // Three stamp bytes and four floats make 19; a fifth float, the density, makes 23. Only the
    // length byte of the reply, 28 or 32, tells the two apart.
    for (const int size : {19, 23}) {
        SCOPED_TRACE(size);
        StandInChannel computer(QStringLiteral("type=cosvari\nnVersPO=5"));
        computer.setRequest('d', 1);
        computer.setReply({0x55, 3, 9 + size, 148, 0x01, 1});
        ASSERT_EQ(computer.channel().GetRecordSize(), size);
        computer.setArchive(record(size, {3, 14, 24}, {{3, le(1250.5f)}}));
        DialogDriver view(makeCosvariArchive(computer.channel(), computer.context()));
        EXPECT_EQ(view.dialog()->windowTitle(), u("Cosvari 3, Run 1 : суточные данные"));
        EXPECT_EQ(captions(view.dialog()).first(), u("Начало"));
        EXPECT_EQ(captions(view.dialog()).value(2), u("Перепад, кгс/м2"));
        EXPECT_EQ(captions(view.dialog()).contains(u("Плотность")), size == 23);
        // A daily stamp has no hour but prints 00:00:00, and no period column stands between the
        // start and the volume.
        EXPECT_EQ(row(view.dialog(), 0).mid(0, 2), texts({"14.03.24  00:00:00", "1250.50"}));
    }
}

TEST(CosvariArchiveView, CycleAndOperativeStampsAndV7Tsg)
{
    StandInChannel computer(QStringLiteral("type=cosvari\nnVersPO=10"));
    computer.setRequest('k', 1);
    computer.setReply({0x55, 3, 9 + 31, 152, 0x01, 1});
    const int size = computer.channel().GetRecordSize();
    // The cycle stamp takes seven bytes, with seconds in the sixth and the poll cycle, 30, in the
    // seventh, so the volume starts at 7. The V7 view heads the float at 11 with Тсг., where the
    // plain view has its flow column.
    computer.setArchive(record(size, {3, 14, 24, 9, 5, 7, 30}, {{7, le(1250.5f)}, {11, le(2.5f)}}));
    DialogDriver view(makeCosvariArchiveV7(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Cosvari 3, Run 1 : цикловые данные"));
    EXPECT_EQ(captions(view.dialog()).mid(0, 4), texts({"Начало", "Цикл опроса, с", "Объем, м3", "Тсг."}));
    EXPECT_EQ(row(view.dialog(), 0).mid(0, 4), texts({"14.03.24  09:05:07", "30", "1250.50", "2.5000"}));

    // Length byte and record count repeat the first reply, so the size read earlier still holds.
    // For code 149 the sixth byte is the period, 15, and not the seconds, so the time ends in :00.
    computer.setReply({0x55, 3, 9 + 31, 149, 0x01, 1});
    computer.setArchive(record(size, {3, 14, 24, 9, 5, 15}, {}));
    DialogDriver operative(makeCosvariArchive(computer.channel(), computer.context()));
    EXPECT_EQ(row(operative.dialog(), 0).mid(0, 2), texts({"14.03.24  09:05:00", "15"}));
}

// Without a whole record the dialog stays as it was made: no title, no columns.
TEST(CosvariArchiveView, NoWholeRecordLeavesTheDialogUntouched)
{
    StandInChannel computer(QStringLiteral("type=cosvari"));
    computer.setRequest('d', 1);
    computer.setReply({0x55, 3, 9 + 19, 148, 0x01, 1});
    // The reply announces one record of 28 - 9 = 19 bytes, but only 10 are there. The flow caption
    // depends on the first record, so no header can be chosen without one; the make function still
    // has to return a dialog.
    computer.setArchive(QByteArray(10, '\1'));
    DialogDriver view(makeCosvariArchive(computer.channel(), computer.context()));
    EXPECT_TRUE(view.dialog()->windowTitle().isEmpty());
    EXPECT_EQ(listOf(view.dialog())->columnCount(), 0);
}

} // namespace
} // namespace qm::scanner

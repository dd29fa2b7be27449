/*
 * Checks the text of the instant-value reports of three computer families, mostly against whole
 * lists of expected lines. A report test describes a device by key lines, puts a request and a
 * reply frame into a test channel, has the family's factory build the dialog and reads title, time
 * stamp and lines back from its widgets. The floats of the made-up reply equal their own byte
 * offsets, so an expected number names the byte its line was read from. Request, reply and patches
 * must be in place before the factory runs, because the widgets are read straight after it
 * returns. The last tests cover the dialog registry and the result of the OK button.
 */
#include "scanner/views/instantvalues.h"

#include "dialogharness.h"
#include "instantfixtures.h"
#include "scanner/channel/channel.h"
#include "scanner/views/instantreport.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/resultdialoghost.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::scanner {
namespace {

using testing::bytes;
using testing::DialogDriver;
using testing::instantReply;
using testing::int32Bytes;
using testing::StandInChannel;

// What a text report showed, copied out of the widgets so that it can still be compared after the
// dialog is gone.
struct TextView {
    QString title;
    QString stamp;
    // The report cut at its line breaks; tabs stay inside the lines, so the alignment of the
    // columns is compared too.
    QStringList lines;
};

// Reads a Tarvenix or Mirelda dialog; the Cosvari report is a list control and goes through
// cosvariRows. The dialog stays the caller's, and the result holds no pointer into it.
TextView textViewOf(QDialog *dialog)
{
    const auto *report = dialog->findChild<QPlainTextEdit *>(controlName(kInstantReportId));
    const auto *stamp = dialog->findChild<QLabel *>(controlName(kInstantStampId));
    // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and do not
    // compile in a function that returns one. The null check below does the stopping.
    EXPECT_NE(report, nullptr);
    EXPECT_NE(stamp, nullptr);
    // An empty view lets the calling test go on and fail in its comparisons instead of
    // dereferencing null. Callers that index lines directly depend on the controls being found.
    if (!report || !stamp)
        return {};
    EXPECT_TRUE(report->isReadOnly());
    // split keeps empty parts, so a line break at the end of the text would add an empty last
    // line. The whole-list comparisons therefore also prove that the report ends without one.
    return {dialog->windowTitle(), stamp->text(), report->toPlainText().split(QLatin1Char('\n'))};
}

// Builds expected lines from UTF-8 literals. The later comparisons are character for character, so
// the number of tabs and the blanks at a line's end count.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

// Tarvenix family ----------------------------------------------------------------

TextView tarvenixView(const QString &keys, int length = 141)
{
    // Declared before the dialog and so destroyed after it: the dialog is built on this object's
    // channel and context. The 7 is the computer number that appears in the title.
    StandInChannel computer(keys, 7);
    // Run 2 is both requested and answered here, which is what the title check "Run 2" rests on.
    // The other families' tests request run 1.
    computer.setRequest('c', 2);
    // Month, day, year, hour, minute, second.
    computer.setReply(instantReply(length, 2, 5, 133, bytes({3, 14, 24, 9, 5, 7}), false));
    // The unique_ptr takes over the dialog the factory returns. Nothing shows the dialog or runs
    // an event loop before the text is read, so the factory itself has to fill the controls.
    const std::unique_ptr<QDialog> dialog(makeTarvenixInstantValues(computer.channel(), computer.context()));
    return textViewOf(dialog.get());
}

// One device and its full report. The keys are "name=value" entries parted by line breaks, as the
// channel's configuration takes them.
struct TarvenixCase {
    const char *keys;
    QStringList report;
};

// Every line in its place with its label, tabs and unit, the values of the
// family's little-endian floats whatever the swap key says; the lines of the
// Quindle and the Brastow.
TEST(TarvenixInstantValues, ReportOfEachType)
{
    // The numbers show the layout: floats stand four bytes apart from offset 5, and after 73 the
    // reports jump to 105, so the floats between are not shown. Quindle adds 117 to 129 with its
    // options set. At offsets 17, 33, 69 and 73 the label depends on the type: 17 is the square
    // root on a Tarvenix but the heat of combustion on a Brastow. Some labels mix Latin and
    // Cyrillic letters that look alike, so copy a label rather than retype it.
    const TarvenixCase cases[] = {
        {"type=TARVENIX", lines({
                              "Перепад давления:\t5.0000 кгc/м2",
                              "Статическое давление:\t9.0000 кгc/см2",
                              "Температура:\t\t13.000 град C",
                              "Корень квадратный:\t17.000",
                              "Текущий расход:\t\t21.000 м3/ч",
                              "Объем с начала суток:\t25.000 м3",
                              "Объем за прошлые сутки:\t29.000 м3",
                              "Общий объем:\t\t33.000 тыс. м3",
                              "Коэфф. притупления (Kп):\t37.000",
                              "Коэфф. шерохов. т/п (Kш):\t41.000",
                              "Альфа:\t\t\t45.000",
                              "Эпсилон:\t\t\t49.000",
                              "Коэфф. темп.расш. СУ (Ko):\t53.000",
                              "Коэфф. сжимаемости (K):\t57.000",
                              "Коэфф. Рейнольдса (KRe):\t61.000",
                              "Число Рейнольдса:\t65.000",
                              "Qo:\t\t\t69.000",
                              "M:\t\t\t73.000",
                              "Вязкость газа (мю):\t105.000 кгс*с/м2",
                              "R*:\t\t\t109.000",
                          })},
        {"type=QUINDLE\nktr3coeff=1\ncompress=1", lines({
                                                      "Перепад давления:\t5.0000 кгc/м2",
                                                      "Статическое давление:\t9.0000 кгc/см2",
                                                      "Температура:\t\t13.000 град C",
                                                      "Корень квадратный:\t17.000",
                                                      "Текущий расход:\t\t21.000 м3/ч",
                                                      "Объем с начала суток:\t25.000 м3",
                                                      "Объем за прошлые сутки:\t29.000 м3",
                                                      "Объем с начала месяца:\t33.000 тыс. м3",
                                                      "Коэфф. притупления (Kп):\t37.000",
                                                      "Коэфф. шерохов. т/п (Kш):\t41.000",
                                                      "Альфа:\t\t\t45.000",
                                                      "Эпсилон:\t\t\t49.000",
                                                      "Коэфф. темп.расш. СУ (Ko):\t53.000",
                                                      "Коэфф. сжимаемости (K):\t57.000",
                                                      "Коэфф. Рейнольдса (KRe):\t61.000",
                                                      "Число Рейнольдса:\t65.000",
                                                      "Qo:\t\t\t69.000",
                                                      "M:\t\t\t73.000",
                                                      "Вязкость газа (мю):\t105.000 кгс*с/м2",
                                                      "R*:\t\t\t109.000",
                                                      "Результат расчета Beta т/п:\t117.000 E-04",
                                                      "Результат расчета Beta СУ:\t121.000 E-04",
                                                      "Пром. рез. расчета K (Cm):\t125.000",
                                                      "Пром. рез. расчета K (Bm):\t129.000",
                                                  })},
        {"type=BRASTOW", lines({
                             "Перепад давления:\t5.0000 кгc/м2",
                             "Статическое давление:\t9.0000 кгc/см2",
                             "Температура:\t\t13.000 град C",
                             "Объемн. теплота сгорания:\t17.000 МДж",
                             "Текущий расход:\t\t21.000 м3/ч",
                             "Объем с начала суток:\t25.000 м3",
                             "Объем за прошлые сутки:\t29.000 м3",
                             "Общий объем:\t\t33.000 тыс. м3",
                             "Коэфф. притупления (Kп):\t37.000",
                             "Коэфф. шерохов. т/п (Kш):\t41.000",
                             "Альфа:\t\t\t45.000",
                             "Эпсилон:\t\t\t49.000",
                             "Коэфф. темп.расш. СУ (Ko):\t53.000",
                             "Коэфф. сжимаемости (K):\t57.000",
                             "Коэфф. Рейнольдса (KRe):\t61.000",
                             "Число Рейнольдса:\t65.000",
                             "Удельн. теплота сгорания:\t69.000 МДж/м3",
                             "Бета (диам.СУ/диам.т.п.)\t73.000",
                             "Вязкость газа (мю):\t105.000 кгс*с/м2",
                             "R*:\t\t\t109.000",
                         })},
    };
    for (const TarvenixCase &c : cases) {
        // Names the device in a failure message, as the three cases share the same assertions.
        SCOPED_TRACE(c.keys);
        const TextView view = tarvenixView(QString::fromUtf8(c.keys));
        EXPECT_EQ(view.title, QString::fromUtf8("Tarvenix 7, Run 2 : мгновенные параметры"));
        // The stamp bytes 3, 14, 24, 9, 5, 7 are month, day, year and time, so they read 14.03.24
        // and 09:05:07. Each part is padded to two digits, and an empty line separates date from
        // time.
        EXPECT_EQ(view.stamp, QString::fromUtf8("Дата:\t14.03.24\n\nВремя:\t09:05:07"));
        EXPECT_EQ(view.lines, c.report);
    }
}

// A Quindle with compression off and without ktr3coeff ends at R*.
TEST(TarvenixInstantValues, QuindleWithoutOptionsEndsAtR)
{
    const TextView view = tarvenixView(QStringLiteral("type=QUINDLE\ncompress=0"));
    // Checking the last line is enough here: the optional lines at 117 to 129 come after R*, so
    // one that slipped in would take its place at the end.
    EXPECT_EQ(view.lines.last(), QString::fromUtf8("R*:\t\t\t109.000"));
}

// A short reply: lines whose fields it lacks keep their labels and show nothing,
// whatever an earlier, longer reply left in the frame; no time without its bytes.
TEST(TarvenixInstantValues, FieldsOutsideTheReplyShowNoValue)
{
    StandInChannel computer(QStringLiteral("type=TARVENIX"), 7);
    computer.setRequest('c', 1);
    // Fills the frame with a full-length reply first, so that real values lie behind the shortened
    // end set next. A reader that ignored the length would print them and fail the test.
    computer.setReply(instantReply(141, 1, 5, 133, bytes({3, 14, 24, 9, 5, 7}), false));
    // Offset 2 holds the reply length. With 20, the data lies at 4 to 18 and the checksum at 19.
    // The float at 13 ends at 16 and still fits, while the one at 17 would reach 20 and is
    // outside. The stamp at 133 is far beyond the end.
    computer.putReply(2, bytes({20})); // this reply: 15 data bytes and the checksum
    const std::unique_ptr<QDialog> dialog(makeTarvenixInstantValues(computer.channel(), computer.context()));
    const TextView view = textViewOf(dialog.get());
    EXPECT_EQ(view.stamp, QString::fromUtf8("Дата:\t\n\nВремя:\t"));
    // Stops the test before the index reads below if the report is shorter than they need; a
    // missing line would otherwise be read out of range.
    ASSERT_GE(view.lines.size(), 5);
    EXPECT_EQ(view.lines[0], QString::fromUtf8("Перепад давления:\t5.0000 кгc/м2"));
    // The last field that fits completely. Together with the next check it fixes the boundary
    // between a shown and an empty value.
    EXPECT_EQ(view.lines[2], QString::fromUtf8("Температура:\t\t13.000 град C"));
    // Label and tab stay but the unit does not apply to this line; the flow line below shows that
    // a unit is dropped together with its value.
    EXPECT_EQ(view.lines[3], QString::fromUtf8("Корень квадратный:\t"));
    EXPECT_EQ(view.lines[4], QString::fromUtf8("Текущий расход:\t\t"));
}

// Mirelda protocol ---------------------------------------------------------------

struct MireldaCase {
    // The one member without a default, so a case can be written as its keys alone and states more
    // only where the device departs from the usual layout.
    const char *keys;
    // Added to the offset of the first float and to that of the stamp: 0 puts them at 5 and 133, 1
    // at 6 and 134. It has to match the firmware in the keys, since the reply is built from this
    // number and the report from the keys.
    int s = 0;
    // Month, day, year below firmware 45; year, month, day from 45; then the time.
    QByteArray stamp = bytes({3, 14, 24, 9, 5, 7});
    // Long enough for the last float read in these tests, which starts at 243 and ends at 246, and
    // beyond the lengths of 176 and 225 bytes at which parts of the report begin to appear.
    int length = 251;
};

// The report of run 1 of computer 7; its floats hold their offsets, the counts
// of the observation and month totals are 2, 3 and 4, the counter's 5.
TextView mireldaView(const MireldaCase &c, const std::function<void(StandInChannel &, bool)> &patch = {})
{
    StandInChannel computer(QString::fromUtf8(c.keys), 7);
    // Set before the channel is asked about the run below: RunHasCounter takes no argument, so the
    // run has to come from the channel's own state.
    computer.setRequest('c', 1);
    // Asked of the channel rather than written into each case, so that the reply is built in the
    // byte order the dialog will use when it decodes it.
    const bool swap = computer.channel().NeedsByteSwap();
    computer.setReply(instantReply(c.length, 1, 5 + c.s, 133 + c.s, c.stamp, swap));
    // Counts go over the floats written before, at offsets that do not move with the firmware. A
    // total is count times a factor plus a float: with 2 at 155 and 33.0 at 33, firmware 44 shows
    // 20033.00 (factor 10000) and firmware 36 shows 20000033.00 (factor 10000000). On firmware 45
    // the count at 147 also covers the last byte of the float at 144, which there is its lowest
    // byte, so 40144.00 still comes out.
    for (const auto &[offset, count] : {std::pair{155, 2}, {147, 3}, {151, 4}})
        computer.putReply(offset, int32Bytes(count, swap));
    // Conditional because a run without a counter shows the float at 109 as the pipe's expansion
    // factor, and a count there would spoil that line. With 5 here and 37.0 at 37 the counter
    // reads 5 × 10000 + 37 = 50037.00.
    if (computer.channel().RunHasCounter())
        computer.putReply(109, int32Bytes(5, swap));
    // Last of the writes, so a test can override anything above, including the counts and the
    // length byte. It is handed the byte order because it writes raw bytes. The default is an
    // empty function, which must not be called.
    if (patch)
        patch(computer, swap);
    const std::unique_ptr<QDialog> dialog(makeMireldaInstantValues(computer.channel(), computer.context()));
    return textViewOf(dialog.get());
}

// A device with the stamp and report it has to produce. The stamp is kept apart from the lines
// because it is shown in a label of its own.
struct MireldaGolden {
    MireldaCase device;
    const char *stamp;
    QStringList report;
};

// Whole reports of the firmware generations, with and without counter, in the
// computer's byte order; firmware 45 reads every shifted field a byte later while
// the counts stay in place.
TEST(MireldaInstantValues, ReportsOfTheFirmwareGenerations)
{
    // Shared by the cases without a half second. The firmware 45 counter case uses it too: its
    // bytes 24, 3, 14 are the same date in year, month, day order.
    const char *const plainStamp = "Дата:\t14.03.24\n\nВремя:\t09:05:07";
    // Offsets keep their place while their label changes: in a counter run 113 is C1(B0) on
    // firmware 37 but Q1 on firmware 44, where C1(B0) moves to 121. The durations are float bytes
    // read as whole seconds: 191.0 with its two lowest bits set is 0x433F0003, or 1128202243
    // seconds, shown as 313389:30:43. The next field, at 195, is 262144 seconds more,
    // 313462:19:47. In the stamp byte 0x87 the top bit adds the half second of "07.5".
    const MireldaGolden cases[] = {
        {{"type=MIRELDA\nnVersPO=36\ncompress=1"},
         plainStamp,
         lines({
             "Перепад давления:\t\t\t5.0000 кгc/м2",
             "Статическое давление:\t\t\t9.0000 кгc/см2",
             "Температура:\t\t\t\t13.000 град C",
             "Корень квадратный:\t\t\t17.000",
             "Текущий расход:\t\t\t\t21.000 м3/ч",
             "Объем с начала суток:\t\t\t25.000 м3",
             "Объем за прошлые сутки:\t\t\t29.000 м3",
             "Объем с начала наблюдений:\t\t20000033.00 м3",
             "Коэфф. притупления (Kп):\t\t\t37.000",
             "Коэфф. шерохов. т/п (Kш):\t\t\t41.000",
             "Альфа:\t\t\t\t\t45.000",
             "Эпсилон:\t\t\t\t\t49.000",
             "Коэфф. температурного расширения СУ (Kt):\t53.000",
             "Коэфф. сжимаемости (K):\t\t\t57.000",
             "Диметр СУ:\t\t\t\t61.000 мм",
             "Диаметр т/п:\t\t\t\t65.000 мм",
             "Псевдокритическое давление:\t\t69.000 кгс/см2",
             "Модуль СУ (M):\t\t\t\t73.000",
             "Показатель адиабаты (Каппа):\t\t89.000",
             "Псевдокритическая температура:\t\t97.000",
             "Число Рейнольдса:\t\t\t101.000",
             "Вязкость газа (мю):\t\t\t105.000 кгс*с/м2",
             "Коэфф. температурного расширения трубы:\t109.000",
             "Абсолютное давление:\t\t\t129.000 кгс/см2",
             "Промежут. результат C1(B0):\t\t113.000",
             "Промежут. результат H(F):\t\t\t117.000",
             "Z - Фактор сжим. при РУ:\t\t\t121.000",
             "Zc - Фактор сжим. при НУ:\t\t\t125.000",
             "Коэффициент истечения:\t\t\t171.000",
             "Объем с начала текущего месяца:\t\t30000139.00 м3",
             "Объем за прошлый месяц:\t\t\t40000143.00 м3",
             "Объем с начала часа, м3:\t\t\t175.000",
             "Объем за предыдущий час, м3:\t\t179.000",
             "Объем (су) за текущие сутки, при АС, м3:\t183.000",
             "Длит. пост. на несанкц. конст. за тек. сутки:\t313389:30:43  ",
             "Длит. ИАС за текущие сутки:\t\t313462:19:47  ",
             "Длит. МАС за текущие сутки:\t\t313535:08:51  ",
             "Длит. раб. при P или dP < НПИ за тек. сутки:\t313607:57:55  ",
             "Длит. отключения питания за текущие сутки:\t313680:46:59  ",
             "Длит. пост. на несанкц. конст. за пред. сутки:\t313753:36:03  ",
         })},
        {{"type=MIRELDA\nnVersPO=37\nnPlat=21\ncount1=1"},
         plainStamp,
         lines({
             "Приращ. объема при РУ:\t\t\t5.0000 м3",
             "Статическое давление:\t\t\t9.0000 кгc/см2",
             "Температура:\t\t\t\t13.000 град C",
             "Объемный расход при С.У.:\t\t\t21.000 м3/ч",
             "Объемный расход при Р.У.:\t\t\t89.000 м3/ч",
             "Объем с начала суток:\t\t\t25.000 м3",
             "Объем за прошлые сутки:\t\t\t29.000 м3",
             "Суммарный объем с начала наблюдений:\t20033.00 м3",
             "Показания счетчика:\t\t\t50037.00 м3",
             "Коэфф. приведения к Н.У.:\t\t\t45.000",
             "Коэфф. сжимаемости (K):\t\t\t57.000",
             "Cредн.абс.давл.за период.между имп.:\t61.000 кгс/см2",
             "Cредн.темпер.за период.между имп.:\t\t65.000 град.Целс",
             "Псевдокритическое давление:\t\t69.000 кгс/см2",
             "Псевдокритическая температура:\t\t97.000",
             "Промежут. результат C1(B0):\t\t113.000",
             "Промежут. результат H(F):\t\t\t117.000",
             "Z - Фактор сжим. при РУ:\t\t\t121.000",
             "Zc - Фактор сжим. при НУ:\t\t\t125.000",
             "Объем с начала часа, м3:\t\t\t175.000",
             "Объем за предыдущий час, м3:\t\t179.000",
             "Объем (су) за текущие сутки, при АС, м3:\t183.000",
             "Объем (ру) за текущие сутки, при АС, м3:\t187.000",
             "Сумм. длит. АС за текущие сутки:\t\t313389:30:43  ",
             "Длит. раб. при расх. < мин. за тек. сутки:\t313607:57:55  ",
         })},
        {{"type=MIRELDA\nnVersPO=37\nnPlat=26\nAlg1=2\ncmd8b96=2\nb163=6"},
         plainStamp,
         lines({
             "Перепад давления:\t\t\t5.0000 кгc/м2",
             "Статическое давление:\t\t\t9.0000 кгc/см2",
             "Температура:\t\t\t\t13.000 град C",
             "Корень квадратный:\t\t\t17.000",
             "Текущий расход:\t\t\t\t21.000 м3/ч",
             "Объем с начала суток:\t\t\t25.000 м3",
             "Объем за прошлые сутки:\t\t\t29.000 м3",
             "Объем с начала наблюдений:\t\t20000033.00 м3",
             "Коэфф. притупления (Kп):\t\t\t37.000",
             "Коэфф. шерохов. т/п (Kш):\t\t\t41.000",
             "Альфа:\t\t\t\t\t45.000",
             "Эпсилон:\t\t\t\t\t49.000",
             "Коэфф. температурного расширения СУ (Kt):\t53.000",
             "Коэфф. сжимаемости (K):\t\t\t57.000",
             "Диметр СУ:\t\t\t\t61.000 мм",
             "Диаметр т/п:\t\t\t\t65.000 мм",
             "Псевдокритическое давление:\t\t69.000 кгс/см2",
             "Модуль СУ (M):\t\t\t\t73.000",
             "Показатель адиабаты (Каппа):\t\t89.000",
             "Псевдокритическая температура:\t\t97.000",
             "Число Рейнольдса:\t\t\t101.000",
             "Вязкость газа (мю):\t\t\t105.000 кгс*с/м2",
             "Коэфф. температурного расширения трубы:\t109.000",
             "Абсолютное давление:\t\t\t129.000 кгс/см2",
             "Плотность газа при НУ:\t\t\t167.000 кг/м3",
             "Промежут. результат C1(B0):\t\t113.000",
             "Промежут. результат H(F):\t\t\t117.000",
             "Z - Фактор сжим. при РУ:\t\t\t121.000",
             "Zc - Фактор сжим. при НУ:\t\t\t125.000",
             "Коэффициент истечения:\t\t\t171.000",
             "Объем с начала текущего месяца:\t\t30000139.00 м3",
             "Объем за прошлый месяц:\t\t\t40000143.00 м3",
             "Объем с начала часа, м3:\t\t\t175.000",
             "Объем за предыдущий час, м3:\t\t179.000",
             "Объем (су) за текущие сутки, при АС, м3:\t183.000",
             "Сумм. длит. АС за текущие сутки:\t\t313389:30:43  ",
             "Длит. ИАС за текущие сутки:\t\t313462:19:47  ",
             "Длит. МАС за текущие сутки:\t\t313535:08:51  ",
             "Длит. раб. при P или dP < НПИ за тек. сутки:\t313607:57:55  ",
             "Коэф. уравнения состояния» (Bm):\t\t77.000",
             "Коэф. уравнения состояния» (Cm):\t\t81.000",
             "Промежуточный результата расчета (В1):\t85.000",
             "Промежуточный результата расчета (В2):\t93.000",
             "Пром. рез. расчета Kсж по GERG91mod (С1):\t113.000",
             "Пром. рез. расчета Kсж по GERG91mod (H):\t117.000",
             "Фактор сжимаемости при р.у.(z) :\t\t121.000",
             "Фактор сжимаемости при с.у. (zс):\t\t125.000",
             "Энерг.с нач.суток, накопл.при ав.сит., МДж:\t223.000",
             "Энергия с начала суток, МДж:\t\t227.000",
             "Энергия за предыдущие сутки, МДж:\t\t231.000",
             "Энергия за предыд.сутки при ав.сит, МДж:\t235.000",
             "Энергия с начала часа, МДж:\t\t239.000",
             "Энергия за предыдущий час, МДж:\t\t243.000",
         })},
        {{"type=MIRELDA\nnVersPO=44\ncompress=1\nb65=32"},
         plainStamp,
         lines({
             "Перепад давления:\t\t\t5.0000 кгc/м2",
             "Статическое давление:\t\t\t9.0000 кгc/см2",
             "Температура:\t\t\t\t13.000 град C",
             "Корень квадратный:\t\t\t17.000",
             "Текущий расход:\t\t\t\t21.000 м3/ч",
             "Основн. объем с начала суток:\t\t25.000 м3",
             "Основн. объем за прошлые сутки:\t\t29.000 м3",
             "Суммарный объем с начала наблюдений:\t20033.00 м3",
             "Коэфф. притупления (Kп):\t\t\t37.000",
             "Коэфф. шерохов. т/п (Kш):\t\t\t41.000",
             "Альфа:\t\t\t\t\t45.000",
             "Эпсилон:\t\t\t\t\t49.000",
             "Коэфф. температурного расширения СУ (Kt):\t53.000",
             "Коэфф. сжимаемости (K):\t\t\t57.000",
             "Диметр СУ:\t\t\t\t61.000 мм",
             "Диаметр т/п:\t\t\t\t65.000 мм",
             "Псевдокритическое давление:\t\t69.000 кгс/см2",
             "Модуль СУ (M):\t\t\t\t73.000",
             "Показатель адиабаты (Каппа):\t\t89.000",
             "Псевдокритическая температура:\t\t97.000",
             "Число Рейнольдса:\t\t\t101.000",
             "Вязкость газа (мю):\t\t\t105.000 кгс*с/м2",
             "Коэфф. температурного расширения трубы:\t109.000",
             "Абсолютное давление:\t\t\t129.000 кгс/см2",
             "Промежут. результат C1(B0):\t\t113.000",
             "Промежут. результат H(F):\t\t\t117.000",
             "Z - Фактор сжим. при РУ:\t\t\t121.000",
             "Zc - Фактор сжим. при НУ:\t\t\t125.000",
             "Коэффициент истечения:\t\t\t171.000",
             "Объем с начала текущего месяца:\t\t30139.00 м3",
             "Объем за прошлый месяц:\t\t\t40143.00 м3",
             "Суммарный объем с начала часа, м3:\t175.000",
             "Суммарный объем за предыдущий час, м3:\t179.000",
             "Объем (су) за текущие сутки, при АС, м3:\t183.000",
             "Сумм. длит. АС за текущие сутки:\t\t313389:30:43  ",
             "Длит. раб. при P или dP < НПИ за тек. сутки:\t313607:57:55  ",
             "Длит. пост. на несанкц. конст. за пред. сутки:\t313753:36:03  ",
         })},
        {{"type=MIRELDA\nnVersPO=44\ncount1=1\nswap=1"},
         plainStamp,
         lines({
             "Приращ. объема при РУ:\t\t\t5.0000 м3",
             "Статическое давление:\t\t\t9.0000 кгc/см2",
             "Температура:\t\t\t\t13.000 град C",
             "Объемный расход при С.У.:\t\t\t21.000 м3/ч",
             "Объемный расход при Р.У.:\t\t\t89.000 м3/ч",
             "Основн. объем с начала суток:\t\t25.000 м3",
             "Основн. объем за прошлые сутки:\t\t29.000 м3",
             "Суммарный объем с начала наблюдений:\t20033.00 м3",
             "Показания счетчика:\t\t\t50037.00 м3",
             "Коэфф. приведения к Н.У.:\t\t\t45.000",
             "Коэфф. сжимаемости (K):\t\t\t57.000",
             "Cредн.абс.давл.за период.между имп.:\t61.000 кгс/см2",
             "Cредн.темпер.за период.между имп.:\t\t65.000 град.Целс",
             "Псевдокритическое давление:\t\t69.000 кгс/см2",
             "Псевдокритическая температура:\t\t97.000",
             "Промежут. результат Q1:\t\t\t113.000",
             "Промежут. результат Q2:\t\t\t117.000",
             "Промежут. результат C1(B0):\t\t121.000",
             "Промежут. результат H(F):\t\t\t125.000",
             "Объем с начала текущего месяца:\t\t30139.00 м3",
             "Объем за прошлый месяц:\t\t\t40143.00 м3",
             "Суммарный объем с начала часа, м3:\t175.000",
             "Суммарный объем за предыдущий час, м3:\t179.000",
             "Объем (су) за текущие сутки, при АС, м3:\t183.000",
             "Объем (ру) за текущие сутки, при АС, м3:\t187.000",
             "Сумм. длит. АС за текущие сутки:\t\t313389:30:43  ",
             "Длит. раб. при расх. < мин. за тек. сутки:\t313607:57:55  ",
             "Длит. пост. на несанкц. конст. за пред. сутки:\t313753:36:03  ",
         })},
        {{"type=MIRELDA\nnVersPO=45\ncompress=1", 1, bytes({24, 3, 14, 9, 5, 0x87})},
         "Дата:\t14.03.24\n\nВремя:\t09:05:07.5",
         lines({
             "Перепад давления:\t\t\t6.0000 кгc/м2",
             "Статическое давление:\t\t\t10.000 кгc/см2",
             "Температура:\t\t\t\t14.000 град C",
             "Корень квадратный:\t\t\t18.000",
             "Текущий расход:\t\t\t\t22.000 м3/ч",
             "Основн. объем с начала суток:\t\t26.000 м3",
             "Основн. объем за прошлые сутки:\t\t30.000 м3",
             "Суммарный объем с начала наблюдений:\t20034.00 м3",
             "Коэфф. притупления (Kп):\t\t\t38.000",
             "Коэфф. шерохов. т/п (Kш):\t\t\t42.000",
             "Альфа:\t\t\t\t\t46.000",
             "Эпсилон:\t\t\t\t\t50.000",
             "Коэфф. температурного расширения СУ (Kt):\t54.000",
             "Коэфф. сжимаемости (K):\t\t\t58.000",
             "Диметр СУ:\t\t\t\t62.000 мм",
             "Диаметр т/п:\t\t\t\t66.000 мм",
             "Псевдокритическое давление:\t\t70.000 кгс/см2",
             "Модуль СУ (M):\t\t\t\t74.000",
             "Показатель адиабаты (Каппа):\t\t90.000",
             "Псевдокритическая температура:\t\t98.000",
             "Число Рейнольдса:\t\t\t102.000",
             "Вязкость газа (мю):\t\t\t106.000 кгс*с/м2",
             "Коэфф. температурного расширения трубы:\t110.000",
             "Абсолютное давление:\t\t\t130.000 кгс/см2",
             "Промежут. результат C1(B0):\t\t114.000",
             "Промежут. результат H(F):\t\t\t118.000",
             "Z - Фактор сжим. при РУ:\t\t\t122.000",
             "Zc - Фактор сжим. при НУ:\t\t\t126.000",
             "Коэффициент истечения:\t\t\t172.000",
             "Объем с начала текущего месяца:\t\t30140.00 м3",
             "Объем за прошлый месяц:\t\t\t40144.00 м3",
             "Суммарный объем с начала часа, м3:\t176.000",
             "Суммарный объем за предыдущий час, м3:\t180.000",
             "Объем (су) за текущие сутки, при АС, м3:\t184.000",
             "Сумм. длит. АС за текущие сутки:\t\t313407:42:59  ",
             "Длит. раб. при P или dP < НПИ за тек. сутки:\t313626:10:11  ",
             "Длит. пост. на несанкц. конст. за пред. сутки:\t313771:48:19  ",
         })},
        {{"type=MIRELDA\nnVersPO=45\ncount1=1", 1, bytes({24, 3, 14, 9, 5, 7})},
         plainStamp,
         lines({
             "Приращ. объема при РУ:\t\t\t6.0000 м3",
             "Статическое давление:\t\t\t10.000 кгc/см2",
             "Температура:\t\t\t\t14.000 град C",
             "Объемный расход при С.У.:\t\t\t22.000 м3/ч",
             "Объемный расход при Р.У.:\t\t\t90.000 м3/ч",
             "Основн. объем с начала суток:\t\t26.000 м3",
             "Основн. объем за прошлые сутки:\t\t30.000 м3",
             "Суммарный объем с начала наблюдений:\t20034.00 м3",
             "Показания счетчика:\t\t\t50038.00 м3",
             "Коэфф. приведения к Н.У.:\t\t\t46.000",
             "Коэфф. сжимаемости (K):\t\t\t58.000",
             "Cредн.абс.давл.за период.между имп.:\t62.000 кгс/см2",
             "Cредн.темпер.за период.между имп.:\t\t66.000 град.Целс",
             "Псевдокритическое давление:\t\t70.000 кгс/см2",
             "Псевдокритическая температура:\t\t98.000",
             "Промежут. результат Q1:\t\t\t114.000",
             "Промежут. результат Q2:\t\t\t118.000",
             "Промежут. результат C1(B0):\t\t122.000",
             "Промежут. результат H(F):\t\t\t126.000",
             "Объем с начала текущего месяца:\t\t30140.00 м3",
             "Объем за прошлый месяц:\t\t\t40144.00 м3",
             "Суммарный объем с начала часа, м3:\t176.000",
             "Суммарный объем за предыдущий час, м3:\t180.000",
             "Объем (су) за текущие сутки, при АС, м3:\t184.000",
             "Объем (ру) за текущие сутки, при АС, м3:\t188.000",
             "Сумм. длит. АС за текущие сутки:\t\t313407:42:59  ",
             "Длит. раб. при расх. < мин. за тек. сутки:\t313626:10:11  ",
             "Длит. пост. на несанкц. конст. за пред. сутки:\t313771:48:19  ",
         })},
    };
    for (const MireldaGolden &c : cases) {
        // The keys identify the failing firmware generation; without them seven long list
        // comparisons would look alike in the output.
        SCOPED_TRACE(c.device.keys);
        const TextView view = mireldaView(c.device);
        EXPECT_EQ(view.title, QString::fromUtf8("Mirelda 7, Run 1 : мгновенные параметры"));
        EXPECT_EQ(view.stamp, QString::fromUtf8(c.stamp));
        // Compares order, labels, tabs, units and values at once, so a line that is added, dropped
        // or moved for one device fails here even if its value is right.
        EXPECT_EQ(view.lines, c.report);
    }
}

// The two flag bits of a value: bit 0 clear gives "*"; bit 1 clear gives the
// line's own mark where its condition holds ("'" for pressures from firmware 25,
// "'" and a double quote for temperature and flow with bit 0x20 of b65).
TEST(MireldaInstantValues, QualityMarks)
{
    // Makes a patch that sets the two lowest bits of the float at an offset. They are the least
    // significant bits of its fraction, so changing them leaves the printed digits as they were
    // and only the mark can differ.
    const auto flags = [](int offset, int bits) {
        // Captured by value, because the inner function runs inside mireldaView after the
        // parameters of the outer one are gone.
        return [offset, bits](StandInChannel &computer, bool swap) {
            // The lowest byte comes first in a little-endian float and last in a swapped one,
            // hence the 3. The byte is changed in place so that its upper six bits survive, and
            // both flags are cleared before the wanted ones are set; the test reply arrives with
            // both set.
            std::uint8_t *lowest = computer.channel().GetReplyFrame() + offset + (swap ? 3 : 0);
            *lowest = static_cast<std::uint8_t>((*lowest & ~0x03) | bits);
        };
    };
    // Differential pressure with bit 0 clear.
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=30"}, flags(5, 0x02)).lines[0],
              QString::fromUtf8("Перепад давления:\t\t\t5.0000* кгc/м2"));
    // Bit 1 clear: mark A from firmware 25, none on firmware 20.
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=30"}, flags(9, 0x01)).lines[1],
              QString::fromUtf8("Статическое давление:\t\t\t9.0000' кгc/см2"));
    // Same cleared bit as in the check before, with the older firmware as the one difference, so
    // the missing mark can come only from the version condition.
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=20"}, flags(9, 0x01)).lines[1],
              QString::fromUtf8("Статическое давление:\t\t\t9.0000 кгc/см2"));
    // Mark B only with bit 0x20 of b65.
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=30\nb65=32"}, flags(21, 0x01)).lines[4],
              QString::fromUtf8("Текущий расход:\t\t\t\t21.000\" м3/ч"));
    // A cleared bit 1 without the b65 key leaves the temperature unmarked. The next check adds
    // b65=32, which is 0x20, and the apostrophe appears.
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=30"}, flags(13, 0x01)).lines[2],
              QString::fromUtf8("Температура:\t\t\t\t13.000 град C"));
    EXPECT_EQ(mireldaView({"type=MIRELDA\nnVersPO=30\nb65=32"}, flags(13, 0x01)).lines[2],
              QString::fromUtf8("Температура:\t\t\t\t13.000' град C"));
}

// A reply of 176 bytes or less ends after the calculation lines; the fields
// beyond a reply's end show their labels alone, never what an earlier, longer
// reply left there.
TEST(MireldaInstantValues, AShortReplyEndsAfterTheCalculationLines)
{
    // Both views come from the same device and frame contents, so the length byte alone explains
    // the difference between them.
    const TextView full = mireldaView({"type=MIRELDA\nnVersPO=44\ncompress=1"});
    // With 176 the data still reaches to 174, so the float at 171 would fit. Its line is missing
    // all the same: the cut comes from the length condition and not from fields that lack their
    // bytes, which would keep their labels.
    const TextView cut = mireldaView({"type=MIRELDA\nnVersPO=44\ncompress=1"},
                                     [](StandInChannel &computer, bool) { computer.putReply(2, bytes({176})); });
    // Fatal, since last() below needs a line to read. The count also pins the cut itself: 28 lines
    // run from the differential pressure to Zc.
    ASSERT_EQ(cut.lines.size(), 28);
    // The short report has to be the exact beginning of the long one, so nothing in the
    // calculation part may change with the length.
    EXPECT_EQ(cut.lines, full.lines.mid(0, 28));
    EXPECT_EQ(cut.lines.last(), QString::fromUtf8("Zc - Фактор сжим. при НУ:\t\t\t125.000"));

    // With 24 the data ends at 22: the float at 17 ends at 20 and is shown, the one at 21 reaches
    // 24 and is not. The larger values from the full reply still lie in the frame behind that end.
    const TextView tiny = mireldaView({"type=MIRELDA\nnVersPO=44\ncompress=1"},
                                      [](StandInChannel &computer, bool) { computer.putReply(2, bytes({24})); });
    EXPECT_EQ(tiny.stamp, QString::fromUtf8("Дата:\t\n\nВремя:\t"));
    EXPECT_EQ(tiny.lines.mid(0, 6), lines({
                                        "Перепад давления:\t\t\t5.0000 кгc/м2",
                                        "Статическое давление:\t\t\t9.0000 кгc/см2",
                                        "Температура:\t\t\t\t13.000 град C",
                                        "Корень квадратный:\t\t\t17.000",
                                        "Текущий расход:\t\t\t\t",
                                        "Основн. объем с начала суток:\t\t",
                                    }));
    // This total needs the float at 33 and the count at 155, both outside the reply. It shows its
    // label alone, not a 0 or a total made of one part.
    EXPECT_EQ(tiny.lines[7], QString::fromUtf8("Суммарный объем с начала наблюдений:\t"));
}

// A negative counter remainder takes the count off (G − K × 10000).
TEST(MireldaInstantValues, NegativeCounterRemainder)
{
    // Replaces the remainder at 37 after the count 5 has been written at 109, which stays. The
    // float is given in unswapped order to suit this device, whose keys include swap=1.
    const TextView view =
        mireldaView({"type=MIRELDA\nnVersPO=44\ncount1=1\nswap=1"},
                    [](StandInChannel &computer, bool) { computer.putReply(37, testing::floatBytes(-2.5f, false)); });
    // -2.5 - 5 × 10000 = -50002.50; adding the count regardless of sign would give 49997.50. The
    // bytes of -2.5 have both lowest bits clear, yet this line carries no quality mark.
    EXPECT_EQ(view.lines[8], QString::fromUtf8("Показания счетчика:\t\t\t-50002.50 м3"));
}

// The flowmeter's volumes of an isQ run: raw over the divisor by the type byte,
// 0 for a divisor of 0, "Данные не достоверны" for type 255, nothing for others.
TEST(MireldaInstantValues, FlowmeterVolumes)
{
    // Makes a patch for the flowmeter block: the trouble-free volume at 195 to 202, the type byte
    // at 203, the alarm volume at 211 to 218 and the divisor at 219 to 222. The block covers bytes
    // that other devices and lines read as floats or durations.
    const auto flowmeter = [](int type, std::uint32_t divisor) {
        return [type, divisor](StandInChannel &computer, bool swap) {
            computer.putReply(203, bytes({type}));
            // The divisor follows the computer's byte order, while the two eight-byte volumes
            // below are laid down lowest byte first whatever swap says. A reader has to treat them
            // differently.
            computer.putReply(219, int32Bytes(static_cast<std::int32_t>(divisor), swap));
            // Zeroed first, so that the few bytes set below make small whole numbers with empty
            // upper bytes.
            QByteArray regular(8, '\0'), alarm(8, '\0');
            // Type 2 carries the volume as a double, the other types tried here as a whole number.
            // The alarm bytes stay the whole number 10 in both cases.
            if (type == 2) {
                const auto bits = std::bit_cast<std::uint64_t>(1234.5);
                // Takes the double's bits apart from the lowest byte upwards, so the layout in the
                // frame does not depend on the machine the test runs on.
                for (int i = 0; i < 8; ++i)
                    regular[i] = static_cast<char>(bits >> (8 * i));
            } else {
                regular[0] = static_cast<char>(0xE8); // 1000
                regular[1] = 0x03;
            }
            alarm[0] = 10;
            computer.putReply(195, regular);
            computer.putReply(211, alarm);
        };
    };
    // The isQ1 key turns the two flowmeter lines on for run 1, the run mireldaView requests.
    const char *keys = "type=MIRELDA\nnVersPO=44\ncompress=1\nisQ1=1";
    QStringList shown = mireldaView({keys}, flowmeter(0, 4)).lines;
    // Type 0 with divisor 4: 1000 / 4 = 250 and 10 / 4 = 2.5. The lines are the last two of the
    // report, so they are taken from the end and the rest need not be repeated.
    EXPECT_EQ(shown.mid(shown.size() - 2), lines({"Безаварийн. объем (значение расходомера):\t250.000",
                                                  "Аварийный объем (значение расходомера):\t2.5000"}));
    shown = mireldaView({keys}, flowmeter(2, 2)).lines;
    // 1234.5 / 2 = 617.25. The alarm bytes hold the bit pattern 10, which read as a double is
    // about 5E-323, so that volume prints as 0.0 and not as 5.
    EXPECT_EQ(shown.mid(shown.size() - 2), lines({"Безаварийн. объем (значение расходомера):\t617.250",
                                                  "Аварийный объем (значение расходомера):\t0.0"}));
    // Volumes of 1000 and 10 over a divisor of 0: the report has to avoid the division and print
    // 0.0 for both, not an infinity.
    shown = mireldaView({keys}, flowmeter(1, 0)).lines;
    EXPECT_EQ(shown.mid(shown.size() - 2), lines({"Безаварийн. объем (значение расходомера):\t0.0",
                                                  "Аварийный объем (значение расходомера):\t0.0"}));
    // The divisor 4 would give valid numbers here, so it is the type byte alone that replaces both
    // values by the text.
    shown = mireldaView({keys}, flowmeter(255, 4)).lines;
    EXPECT_EQ(shown.mid(shown.size() - 2), lines({"Безаварийн. объем (значение расходомера):\tДанные не достоверны",
                                                  "Аварийный объем (значение расходомера):\tДанные не достоверны"}));
    // The comparison report gets the same patch although it has no flowmeter key. The patch
    // overwrites the bytes at 203 and 211, which this firmware also shows as durations, so an
    // unpatched report would differ in those lines.
    const QStringList without = mireldaView({"type=MIRELDA\nnVersPO=44\ncompress=1"}, flowmeter(3, 4)).lines;
    // Equal lists mean that an unknown type leaves out both lines completely, labels included, in
    // contrast to fields beyond the reply's end.
    EXPECT_EQ(mireldaView({keys}, flowmeter(3, 4)).lines, without);
}

// Heat values of a board-19 computer on a reply longer than 225 bytes; the total
// takes its count at 223.
TEST(MireldaInstantValues, HeatValues)
{
    const QStringList shown =
        mireldaView({"type=MIRELDA\nnVersPO=30\nnPlat=19\ncompress=1"}, [](StandInChannel &computer, bool swap) {
            // Overwrites the float at 223 with a count. A device of the board-26 case reads the
            // same bytes as an energy value, so this place has no fixed type across boards.
            computer.putReply(223, int32Bytes(6, swap));
        }).lines;
    // The total is 6 × 10000000 + 235 = 60000235.00, with the count at 223 and the remainder at
    // 235. The other four lines are plain floats at 227, 231, 239 and 243.
    EXPECT_EQ(shown.mid(shown.size() - 5), lines({
                                               "Теплота сгорания с начала суток, МДж:\t227.000",
                                               "Теплота сгорания за прошлые сутки, МДж:\t231.000",
                                               "Теплота сгорания с начала наблюдений, МДж:\t60000235.00",
                                               "Теплота сгорания с начала часа, МДж:\t239.000",
                                               "Теплота сгорания за прошлый час, МДж:\t243.000",
                                           }));
}

// Cosvari ------------------------------------------------------------------------

using Rows = std::vector<std::pair<QString, QString>>;

// Builds a Cosvari report and returns its rows as name and value. flags5 goes to byte 5, which
// holds the method in its low bits and the restriction device flags above them; kind6 goes to byte
// 6, where 4 means a counter run. run is the byte the reply carries, and title is filled if it is
// given.
Rows cosvariRows(int flags5, int kind6, int run, QString *title = nullptr)
{
    StandInChannel computer(QStringLiteral("type=COSVARI"), 7);
    // Stays 1 even when the reply names another run. A test that passes 0x21 thereby shows that
    // the title follows the reply and not the request.
    computer.setRequest('c', 1);
    // Not const because two bytes are still to be set. The floats begin at 7 here, two bytes later
    // than in the other families, so bytes 5 and 6 can be changed without touching a value. The 32
    // floats end at 134, right before the stamp at 135.
    QByteArray reply = instantReply(143, run, 7, 135, bytes({3, 14, 24, 9, 5, 7}), false);
    reply[5] = static_cast<char>(flags5);
    reply[6] = static_cast<char>(kind6);
    computer.setReply(reply);
    DialogDriver view(makeCosvariInstantValues(computer.channel(), computer.context()));
    // The list belongs to the dialog, so this pointer is good only while view lives; what the
    // caller needs is copied out before the return.
    auto *list = view.dialog()->findChild<ReportList *>(controlName(kResultListId));
    EXPECT_NE(list, nullptr);
    // Ends with no rows instead of dereferencing null. The title then stays as the caller left it,
    // since it is set further down.
    if (!list)
        return {};
    // Captions and widths are checked in this helper, so the Cosvari tests cover them for each
    // combination of flags they try.
    EXPECT_EQ(list->caption(0), QString::fromUtf8("Параметр"));
    EXPECT_EQ(list->columnWidth(0), 300);
    EXPECT_EQ(list->caption(1), QString::fromUtf8("Значение"));
    EXPECT_EQ(list->columnWidth(1), 150);
    if (title)
        *title = view.dialog()->windowTitle();
    Rows rows;
    // Keeps the rows in display order, so the comparisons catch a row that has moved as well as a
    // wrong value.
    for (int row = 0; row < list->rowCount(); ++row)
        rows.emplace_back(list->cell(row, 0), list->cell(row, 1));
    return rows;
}

// Converts pairs of UTF-8 literals into the type cosvariRows returns, so that expected and shown
// rows compare with a plain ==.
Rows rowsOf(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    Rows out;
    for (const auto &[name, value] : rows)
        out.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
    return out;
}

// A run with a restriction device, method 1: every row, "Текущий расход" as %.6f.
TEST(CosvariInstantValues, RunWithRestrictionDevice)
{
    QString title;
    // Bit 4 of byte 5 is clear, which for run 1 means that a restriction device is present; the
    // 0x01 selects method 1.
    const Rows rows = cosvariRows(0x01, 0, 1, &title);
    EXPECT_EQ(title, QString::fromUtf8("Cosvari 7, Run 1 : мгновенные параметры"));
    // 33 rows: the date and the floats at 7 to 131 in offset order. The flow is 23.0 with its two
    // lowest bits set, three steps of 2^-19 or about 0.0000057 above 23, so six decimals show
    // 23.000006. The rows with three or four decimals round that excess away.
    EXPECT_EQ(rows, rowsOf({
                        {"Дата - Время", "14.03.24 - 09:05:07"},
                        {"Перепад давления, кгс/м2", "7.0000"},
                        {"Статическое давление, кгс/см2", "11.000"},
                        {"Температура, град C", "15.000"},
                        {"Корень квадратный", "19.000"},
                        {"Текущий расход, м3/час", "23.000006"},
                        {"Объем с начала суток, м3", "27.000"},
                        {"Объем за прошлые сутки, м3", "31.000"},
                        {"Общий объем, тыс. м3", "35.000"},
                        {"Коэффициент притупления (Kп)", "39.000"},
                        {"Коэффициент шероховатости трубопровода (Kш), мм", "43.000"},
                        {"Альфа", "47.000"},
                        {"Эпсилон", "51.000"},
                        {"Поправочный множитель на температурное расширение СУ, Ko", "55.000"},
                        {"Поправочный множитель на температурное расширение трубопровода, Kт", "59.000"},
                        {"Коэффициент сжимаемости", "63.000"},
                        {"Диаметр сужающего устройства при рабочей температуре, мм", "67.000"},
                        {"Диаметр трубопровода при рабочей температуре, мм", "71.000"},
                        {"Псевдокритическое давление", "75.000"},
                        {"Модуль m", "79.000"},
                        {"Bm", "83.000"},
                        {"Cm", "87.000"},
                        {"Промежуточный результат B1", "91.000"},
                        {"Каппа", "95.000"},
                        {"B2", "99.000"},
                        {"Псевдокритическая температура, град K", "103.000"},
                        {"Число Рейнольдса", "107.000"},
                        {"Вязкость газа, мю", "111.000"},
                        {"C1", "115.000"},
                        {"H", "119.000"},
                        {"Z", "123.000"},
                        {"Zc", "127.000"},
                        {"Абсолютное давление, кгс/см2", "131.000"},
                    }));
}

// A counter run (byte 6 = 4), method 0: the flow at 99 first, no restriction
// device rows and no B2; the title shows the whole byte 4.
TEST(CosvariInstantValues, CounterRun)
{
    QString title;
    // The run byte 0x21 is 33 in decimal. Request and run differ here, and the title below shows
    // the number unmasked.
    const Rows rows = cosvariRows(0x00, 4, 0x21, &title);
    EXPECT_EQ(title, QString::fromUtf8("Cosvari 7, Run 33 : мгновенные параметры"));
    // The float at 99, B2 in the run above, becomes the first value and replaces the pressure at
    // 7. Other offsets keep their place under new names: 47 turns from alpha into the reduced K,
    // 83 and 87 from Bm and Cm into Tc and Pc, and 115 to 127 into Q1, Q2, B0 and F.
    EXPECT_EQ(rows, rowsOf({
                        {"Дата - Время", "14.03.24 - 09:05:07"},
                        {"Расход при РУ, м3/час", "99.000"},
                        {"Статическое давление, кгс/см2", "11.000"},
                        {"Температура, град C", "15.000"},
                        {"Корень квадратный", "19.000"},
                        {"Текущий расход, м3/час", "23.000006"},
                        {"Объем с начала суток, м3", "27.000"},
                        {"Объем за прошлые сутки, м3", "31.000"},
                        {"Общий объем, тыс. м3", "35.000"},
                        {"Общий объем при РУ (Qру ), м3", "39.000"},
                        {"Коэффициент шероховатости трубопровода (Kш), мм", "43.000"},
                        {"K, приведенный к НУ", "47.000"},
                        {"Эпсилон", "51.000"},
                        {"Поправочный множитель на температурное расширение трубопровода, Kт", "59.000"},
                        {"Коэффициент сжимаемости", "63.000"},
                        {"Диаметр трубопровода при рабочей температуре, мм", "71.000"},
                        {"Псевдокритическое давление", "75.000"},
                        {"Tc", "83.000"},
                        {"Pc", "87.000"},
                        {"Промежуточный результат B1", "91.000"},
                        {"Каппа", "95.000"},
                        {"Псевдокритическая температура, град K", "103.000"},
                        {"Число Рейнольдса", "107.000"},
                        {"Вязкость газа, мю", "111.000"},
                        {"Q1", "115.000"},
                        {"Q2", "119.000"},
                        {"B0", "123.000"},
                        {"F", "127.000"},
                        {"Абсолютное давление, кгс/см2", "131.000"},
                    }));
}

// Without a restriction device (bit run + 3 of byte 5) the Ko, diameter and module
// rows are left out.
TEST(CosvariInstantValues, RunWithoutRestrictionDevice)
{
    // Starts from the full report instead of a third long list. The test then states just the
    // difference, and the remaining rows have to keep their values and order.
    Rows expected = cosvariRows(0x01, 0, 1);
    std::erase_if(expected, [](const auto &row) {
        return row.first == QString::fromUtf8("Поправочный множитель на температурное расширение СУ, Ko") ||
               row.first == QString::fromUtf8("Диаметр сужающего устройства при рабочей температуре, мм") ||
               row.first == QString::fromUtf8("Модуль m");
    });
    // Guards the filter above: 33 rows less 3 are 30. If a label were reworded, erase_if would
    // pass over it silently and the comparison below would fail for a less obvious reason.
    ASSERT_EQ(expected.size(), 30u);
    // For run 1 the flag is bit 1 + 3 = 4, that is 0x10. Set, it means that the device is absent.
    // The method bit 0x01 stays as in the expected report, so nothing else changes.
    EXPECT_EQ(cosvariRows(0x10 | 0x01, 0, 1), expected);
}

// The registry and the one button ---------------------------------------------------

TEST(InstantValuesDialogs, RegisteredUnderTheirProcedures)
{
    std::vector<std::string> names;
    // Copies the names into std::string so that the search below compares text; comparing
    // character pointers would compare addresses.
    for (const ScannerDialog &dialog : scannerDialogs())
        names.emplace_back(dialog.procedure);
    // Looks for the three names wherever they stand and ignores the rest, so registering further
    // dialogs or changing their order leaves this test alone. The name is added to the message
    // because the assertion sits in a loop.
    for (const char *name :
         {"TarvenixInstantValuesDlgProc", "MireldaInstantValuesDlgProc", "CosvariInstantValuesDlgProc"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// "OK" (identifier 2) ends the report as Cancel: nothing is written back.
TEST(InstantValuesDialogs, OkEndsAsCancel)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=44"), 7);
    computer.setRequest('c', 1);
    // Run 1 of a firmware 44 computer, built directly and in swapped byte order. The counts are
    // left out because this test reads no values.
    computer.setReply(instantReply(251, 1, 5, 133, bytes({3, 14, 24, 9, 5, 7}), true));
    DialogDriver view(makeMireldaInstantValues(computer.channel(), computer.context()));
    view.pressRollback();
    // The outcome is judged by the dialog's result code: code that waits for Accepted does not
    // take closing this report as a confirmed entry.
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

} // namespace
} // namespace qm::scanner

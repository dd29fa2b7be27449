/*
 * Turns the reply a Mirelda computer sent for one run into a text report of its momentary values
 * and puts that in a dialog. The facts that decide which lines appear are first gathered into a
 * MireldaDevice; the line functions then append to one InstantReport, and the order of the calls
 * is the order of the text. The same reply bytes mean different things by firmware, board, meter
 * type and substance, so many branches here choose a caption for an offset rather than compute
 * anything. Replies longer than the short form go on to the month, hour, day and flowmeter lines.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/instantreport.h"
#include "scanner/views/instantvalues.h"

#include <bit>

namespace qm::scanner {

namespace {

// Replies longer than this carry the month, hour and day-alarm values.
constexpr int kShortReplyLength = 176;
// Replies longer than this carry the heat values.
constexpr int kHeatReplyLength = 225;
// The flowmeter's type byte when its values are not to be trusted.
constexpr int kUntrustedFlowmeter = 255;

const char *const kUntrusted = "Данные не достоверны";

// What shapes the report of one computer and run.
struct MireldaDevice {
    // The defaults stand for an orifice run on an unshifted reply. deviceOf() overwrites every
    // field, so a field added here needs its line there too.
    int firmware = 0;
    int board = 0;
    // Offsets written as s + n move with the layout, while bare numbers such as 109, 155 or 183
    // are read at the same place on both layouts. The stamp, for instance, starts at byte 133 when
    // s is 0 and at 134 when it is 1.
    int s = 0; // fields one byte later on Delvane computers and from firmware 45
    bool counter = false;
    bool ont = false;
    bool reverse = false;
    bool condensate = false;
    bool compressOff = false;
    bool calorific = false;
    std::uint8_t b65 = 0;

    // Both ends are inclusive and the firmware must be exactly 37: (21, 23) takes boards 21, 22
    // and 23, while board 21 under firmware 38 fails the test.
    bool version37On(int lowest, int highest) const { return firmware == 37 && board >= lowest && board <= highest; }
    bool v37p21() const { return version37On(21, 21); }
    bool v37p26() const { return version37On(26, 29); }
    // Counts of ten thousand from firmware 38, of ten million before.
    double countFactor() const { return firmware >= 38 ? 1e4 : 1e7; }
    // Mark A: the quality mark of pressures and the counter's flow.
    bool markA() const { return firmware >= 25 || (firmware == 21 && (b65 & 0x20)); }
    // Mark B: of the temperature and the flow.
    bool markB() const { return b65 & 0x20; }
};

// Asks the channel once for the facts that several line functions test, so that they all judge the
// run by the same answers. Questions that a single function needs are still put to the channel
// there.
MireldaDevice deviceOf(const CChannel &channel)
{
    const DeviceFacts &facts = channel.settings().facts;
    MireldaDevice d;
    d.firmware = facts.firmware;
    d.board = facts.board;
    // The || binds before the ?:, so either condition alone shifts the layout by one byte.
    // d.firmware must already be set here.
    d.s = channel.IsDelvane() || d.firmware >= 45 ? 1 : 0;
    d.counter = channel.RunHasCounter();
    d.ont = channel.RunHasOnt();
    d.reverse = channel.HasReverseVolumes();
    // Both condensate substances, the automatic and the hand-entered, count as condensate here;
    // the report does not tell them apart.
    d.condensate = channel.GetRunSubstance() != Substance::Gas;
    d.compressOff = channel.IsCompressOff();
    d.calorific = facts.b153Bit02; // HasCalorificValue
    d.b65 = channel.GetB65();
    return d;
}

// Gives the device's time as day, month, year, hour, minute, second. The shift s does not tell the
// byte order: a Delvane computer on firmware 37 and a firmware 45 one both start at byte 134, but
// the first sends month, day, year and the second year, month, day.
QString mireldaStamp(const ReplyFields &reply, const MireldaDevice &d)
{
    const int s = d.s;
    if (!reply.holds(s + 133, 6))
        return QString::fromUtf8(kInstantNoStamp);
    // Dereferences without a check, so it may be used only for the six bytes from s + 133 to s +
    // 138 that holds() has just tested.
    const auto at = [&reply](int offset) { return *reply.byte(offset); };
    const int second = at(s + 138);
    // From firmware 37 the top bit of the seconds byte adds half a second. 0x9E is then 30 seconds
    // and a half, since 0x9E & 0x3F is 30; on firmware 36 the same byte prints as plain 30 because
    // the bit is masked off below.
    const bool halfSecond = (second & 0x80) && d.firmware >= 37;
    const char *format = halfSecond ? kInstantHalfSecondStamp : kInstantStamp;
    // The day shares its byte with other bits in both orders, so the 0x1F mask has to follow the
    // day when the order changes: it sits on s + 135 here and on s + 134 below.
    if (d.firmware >= 45)
        return QString::asprintf(format, at(s + 135) & 0x1F, at(s + 134), at(s + 133), at(s + 136), at(s + 137),
                                 second & 0x3F);
    return QString::asprintf(format, at(s + 134) & 0x1F, at(s + 133), at(s + 135), at(s + 136), at(s + 137),
                             second & 0x3F);
}

void measuredLines(InstantReport &r, const MireldaDevice &d)
{
    const int s = d.s;
    // The field at s + 5 is a volume increment for a counter and a differential pressure
    // otherwise. The two must not be mixed up, as nothing in the value itself tells which one it
    // is.
    if (d.counter)
        r.floatLine("Приращ. объема при РУ:", 3, s + 5, " м3");
    else
        r.markedLine("Перепад давления:", 3, s + 5, " кгc/м2", "'", d.markA());
    r.markedLine("Статическое давление:", 3, s + 9, " кгc/см2", "'", d.markA());
    r.markedLine("Температура:", 4, s + 13, " град C", "'", d.markB());
    if (!d.counter)
        r.floatLine("Корень квадратный:", 3, s + 17);
    // The counter has a second flow, at working conditions, at s + 89. For other runs
    // coefficientLines() reads that same field as the adiabatic index, so both tests of d.counter
    // have to agree.
    if (d.counter) {
        r.markedLine("Объемный расход при С.У.:", 3, s + 21, " м3/ч", "\"", d.markB());
        r.markedLine("Объемный расход при Р.У.:", 3, s + 89, " м3/ч", "'", d.markA());
    } else {
        r.markedLine("Текущий расход:", 4, s + 21, " м3/ч", "\"", d.markB());
    }
}

// The same two fields are captioned three ways. The condensate wording starts at firmware 38: on
// firmware 37 and below a condensate run falls through to the plain day volumes.
void dayVolumeLines(InstantReport &r, const MireldaDevice &d)
{
    const int s = d.s;
    if (d.firmware > 37 && d.condensate) {
        r.floatLine("Масса с начала суток:", 3, s + 25, " м3");
        r.floatLine("Масса за прошлые сутки:", 3, s + 29, " м3");
    } else if (d.firmware > 37) {
        r.floatLine("Основн. объем с начала суток:", 2, s + 25, " м3");
        r.floatLine("Основн. объем за прошлые сутки:", 2, s + 29, " м3");
    } else {
        r.floatLine("Объем с начала суток:", 3, s + 25, " м3");
        r.floatLine("Объем за прошлые сутки:", 3, s + 29, " м3");
    }
}

// Totals arrive as a whole count of large units plus a float remainder, because a four-byte float
// alone would lose the small digits of a long-running total. The unit differs by device, and a
// wrong factor puts the result out a thousandfold.
void totalLines(InstantReport &r, const ReplyFields &reply, const MireldaDevice &d)
{
    const int s = d.s;
    // Reverse volumes are tested first, so such a run uses ten thousand whatever its firmware.
    // Without them, ten million holds up to firmware 37, except on board 21, which already counts
    // like firmware 38.
    if (d.reverse)
        r.valueLine("Объем с начала наблюдений:", 2, CountAndRemainder(reply, 155, s + 33, 1e4), " м3");
    else if (d.firmware < 37 || (d.firmware == 37 && d.board != 21))
        r.valueLine("Объем с начала наблюдений:", 2, CountAndRemainder(reply, 155, s + 33, 1e7), " м3");
    else
        r.valueLine("Суммарный объем с начала наблюдений:", 1, CountAndRemainder(reply, 155, s + 33, 1e4), " м3");

    if (!d.counter)
        return;
    if (d.firmware >= 38 || d.v37p21()) {
        // A negative remainder takes the count off: the device's own sum.
        const auto count = reply.int32(109);
        // The remainder carries the sign for the whole reading. With a count of 3, a remainder of
        // 250.5 gives 30250.5 and one of -250.5 gives -30250.5; simply adding the count would turn
        // the latter into 29749.5.
        const auto rest = reply.real(s + 37);
        // Stays empty when either part is missing from the reply, so that a half reading is not
        // shown as a number.
        std::optional<QString> reading;
        if (count && rest)
            reading = FormatDoubleAuto(*rest >= 0 ? *rest + *count * 1e4 : *rest - *count * 1e4);
        r.valueLine("Показания счетчика:", 3, reading, " м3");
    } else {
        r.valueLine("Сумм. объем с начала наблюдений при Р.У.:", 1, CountAndRemainder(reply, 109, s + 37, 1e7), " м3");
    }
}

void coefficientLines(InstantReport &r, const ReplyFields &reply, const CChannel &channel, const MireldaDevice &d)
{
    const int s = d.s;
    // An orifice run is one with neither a counter nor an ONT. The ONT has no line of its own
    // here: it just leaves out the orifice lines and shares the remaining ones that exclude
    // counters.
    const bool orifice = !d.counter && !d.ont;
    if (orifice) {
        r.floatLine("Коэфф. притупления (Kп):", 3, s + 37);
        r.floatLine("Коэфф. шерохов. т/п (Kш):", 3, s + 41);
    } else if (d.counter && channel.RunIsUltrasonic()) {
        // The byte at s + 203 is the same type byte flowmeterLines() tests, so the speed and the
        // volumes are withheld together. A reply too short to hold it compares unequal to 255 and
        // takes the ordinary line.
        if (channel.RunIsQ() && reply.byte(s + 203) == kUntrustedFlowmeter)
            r.valueLine("Скорость потока м/с:", 3, QString::fromUtf8(kUntrusted));
        else
            r.floatLine("Скорость потока м/с:", 3, s + 41);
    }
    if (orifice)
        r.floatLine("Альфа:", 5, s + 45);
    else if (d.counter)
        r.floatLine("Коэфф. приведения к Н.У.:", 3, s + 45);
    // The field at s + 49 is the expansibility for runs without a counter and the day's working
    // volume for a counter with reverse volumes. A counter without them gets no line, as its
    // content has no caption here.
    if (!d.counter)
        r.floatLine("Эпсилон:", 5, s + 49);
    else if (d.reverse)
        r.floatLine("Объем (ру) с начала суток, м3:", 2, s + 49);
    if (orifice)
        r.floatLine("Коэфф. температурного расширения СУ (Kt):", 1, s + 53);
    r.floatLine("Коэфф. сжимаемости (K):", 3, s + 57);
    // From here the fields at s + 61 and s + 65 are diameters for an orifice but averages between
    // pulses for a counter. An ONT prints its pipe diameter and skips the first.
    if (orifice)
        r.floatLine("Диметр СУ:", 4, s + 61, " мм");
    else if (d.counter)
        r.floatLine("Cредн.абс.давл.за период.между имп.:", 1, s + 61, " кгс/см2");
    if (d.counter)
        r.floatLine("Cредн.темпер.за период.между имп.:", 2, s + 65, " град.Целс");
    else
        r.floatLine("Диаметр т/п:", 4, s + 65, " мм");
    r.floatLine("Псевдокритическое давление:", 2, s + 69, " кгс/см2");
    if (!d.counter) {
        r.floatLine("Модуль СУ (M):", 4, s + 73);
        r.floatLine("Показатель адиабаты (Каппа):", 2, s + 89);
    }
    r.floatLine("Псевдокритическая температура:", 2, s + 97);
    // Not for counters: their bytes from 109 on hold the count that totalLines() reads, which
    // would come out as a senseless expansion coefficient.
    if (!d.counter) {
        r.floatLine("Число Рейнольдса:", 3, s + 101);
        r.floatLine("Вязкость газа (мю):", 3, s + 105, " кгс*с/м2");
        r.floatLine("Коэфф. температурного расширения трубы:", 1, s + 109);
        r.floatLine("Абсолютное давление:", 3, s + 129, " кгс/см2");
    }
}

void calculationLines(InstantReport &r, const CChannel &channel, const MireldaDevice &d)
{
    const int s = d.s;
    if (channel.HasGasBlend() || d.v37p26())
        r.floatLine("Плотность газа при НУ:", 3, s + 167, " кг/м3");
    // The sixteen bytes from s + 113 hold intermediate results whose meaning depends on two flags,
    // compression calculation off and condensate. The combinations are tested one by one, and the
    // last branch is gas with the calculation on.
    if (d.compressOff && !d.condensate) {
        r.floatLine("Промежут. результат Q1:", 3, s + 113);
        r.floatLine("Промежут. результат Q2:", 3, s + 117);
        r.floatLine("Промежут. результат C1(B0):", 2, s + 121);
        r.floatLine("Промежут. результат H(F):", 3, s + 125);
    } else if (d.compressOff) {
        r.floatLine("Период имп. плотномера:", 3, s + 117);
        r.floatLine("Темп. стенки плотномера:", 3, s + 121, " град C");
        r.floatLine("Плотн. газоконденсата:", 3, s + 125, " кг/м3");
    } else if (d.condensate) {
        // The channel numbers runs from one but the query takes an index from zero, hence the - 1.
        // A condensate run with the calculation on prints nothing here unless this test passes.
        if (d.v37p21() && channel.RunHasGasDensity(channel.GetRun() - 1)) {
            r.floatLine("Период имп. плотномера:", 3, 159);
            r.floatLine("Плотность газа при PУ:", 3, 163, "  кг/м3");
            r.floatLine("Плотность конденсата:", 3, 167, "  кг/м3");
        }
    } else {
        r.floatLine("Промежут. результат C1(B0):", 2, s + 113);
        r.floatLine("Промежут. результат H(F):", 3, s + 117);
        r.floatLine("Z - Фактор сжим. при РУ:", 3, s + 121);
        r.floatLine("Zc - Фактор сжим. при НУ:", 3, s + 125);
    }
}

void monthAndHourLines(InstantReport &r, const ReplyFields &reply, const MireldaDevice &d)
{
    const int s = d.s;
    // Firmware 37 on board 21 gets no month lines. Boards 22 and 23, which otherwise share its day
    // lines, do get them, with counts of ten million.
    if (!d.v37p21()) {
        r.valueLine("Объем с начала текущего месяца:", 2, CountAndRemainder(reply, 147, s + 139, d.countFactor()),
                    " м3");
        r.valueLine("Объем за прошлый месяц:", 3, CountAndRemainder(reply, 151, s + 143, d.countFactor()), " м3");
    }
    if (d.firmware >= 38) {
        r.floatLine("Суммарный объем с начала часа, м3:", 1, s + 175);
        // The hour fields keep their offsets from firmware 27 on. Between 27 and 37 a computer
        // with the calorific value skips them, and below 27 they are not shown at all.
        r.floatLine("Суммарный объем за предыдущий час, м3:", 1, s + 179);
    } else if (d.firmware >= 27 && !d.calorific) {
        r.floatLine("Объем с начала часа, м3:", 3, s + 175);
        r.floatLine("Объем за предыдущий час, м3:", 2, s + 179);
    }
}

// The calculation method of the run from its Alg key: 0, 1, 2, or another.
enum class Method { Alg0, Alg1, Alg2, Other };

// Captions the intermediate results by calculation method, for firmware 37 on boards 26 to 29. The
// offsets are fixed and the method picks only the wording, so a new method needs a caption at each
// byMethod() call.
void methodLines(InstantReport &r, const CChannel &channel, const MireldaDevice &d)
{
    const int s = d.s;
    // The run is taken from the low four bits of byte 4 and counted from one, while the queries
    // below take an index from zero: 0x13 means run 3 and index 2.
    const int runIndex = (channel.GetReplyFrame()[4] & 0x0F) - 1;
    const Method method = channel.RunAlgIs0(runIndex)   ? Method::Alg0
                          : channel.RunAlgIs2(runIndex) ? Method::Alg2
                          : channel.RunAlgIs1(runIndex) ? Method::Alg1
                                                        : Method::Other;
    // The tab count travels with its caption because the captions differ in length and the values
    // should still line up.
    struct Line {
        const char *label;
        int tabs;
    };
    // By method: 0, 2, 1, other.
    const auto byMethod = [method](Line alg0, Line alg2, Line alg1, Line other) {
        // The argument order follows the test order above, 0, 2, 1, other, and not the numbers.
        // Swapping two captions in a call compiles and silently mislabels a value.
        switch (method) {
        case Method::Alg0:
            return alg0;
        case Method::Alg2:
            return alg2;
        case Method::Alg1:
            return alg1;
        case Method::Other:
            break;
        }
        return other;
    };
    const auto line = [&r](Line l, int offset) { r.floatLine(l.label, l.tabs, offset); };

    line(byMethod({"Промежуточный результат расчета» (Тс):", 1}, {"Коэф. уравнения состояния» (Bm):", 2},
                  {"Коэф. уравнения состояния» (Teta0):", 1}, {"Промежуточный результат Bmix при 20°С:", 1}),
         s + 77);
    line(byMethod({"Промежуточный результат расчета» (Pс):", 1}, {"Коэф. уравнения состояния» (Cm):", 2},
                  {"Коэф. уравнения состояния» (Teta1):", 1}, {"Молярная масса газа, кг/моль:", 1}),
         s + 81);
    // Tested apart from Method, which folds algorithm 4 into Other. Another algorithm in Other
    // therefore shares the captions of that group but keeps B1 and B2 here.
    if (channel.RunAlgIs4(runIndex)) {
        r.floatLine("Абс. плотн. реального газа при 20°С,кг/м3:", 1, s + 85);
        r.floatLine("Абс. плотн. реального газа при 0°С,кг/м3:", 1, s + 93);
    } else {
        r.floatLine("Промежуточный результата расчета (В1):", 1, s + 85);
        r.floatLine("Промежуточный результата расчета (В2):", 1, s + 93);
    }
    // Methods 1 and 2 show both compressibility factors under the same words, so the captions are
    // named once and reused for s + 121 and s + 125.
    const Line z{"Фактор сжимаемости при р.у.(z) :", 2};
    const Line zc{"Фактор сжимаемости при с.у. (zс):", 2};
    line(byMethod({"Пром. рез. расчета Kсж по РД50 (Q1):", 1}, {"Пром. рез. расчета Kсж по GERG91mod (С1):", 1},
                  {"Пром. рез. расчета Kсж по NX19mod (B0):", 1}, {"Высшая теплота сгорания, Мдж/м3:", 2}),
         s + 113);
    line(byMethod({"Пром. рез. расчета Kсж по РД50 (Q2):", 1}, {"Пром. рез. расчета Kсж по GERG91mod (H):", 1},
                  {"Пром. рез. расчета Kсж по NX19mod (F):", 1}, {"Фактор сжимаемости при с.у. при 0°С:", 1}),
         s + 117);
    line(byMethod({"Пром. рез. расчета Kсж по РД50 (B0):", 1}, z, z, z), s + 121);
    line(byMethod({"Пром. рез. расчета Kсж по РД50 (F):", 1}, zc, zc, {"Фактор сжимаемости при с.у. при 20°С:", 1}),
         s + 125);
}

void energyLines(InstantReport &r, const CChannel &channel, const MireldaDevice &d)
{
    // This bit decides whether the energy block is shown at all. The alarm energies at both ends
    // of the day values need a second condition, so they can be absent while the rest is printed.
    if (!(channel.GetCmd8b96() & 0x02))
        return;
    const int s = d.s;
    const bool alarmEnergy = channel.HasB163Bits6();
    if (alarmEnergy)
        r.floatLine("Энерг.с нач.суток, накопл.при ав.сит., МДж:", 1, s + 223);
    r.floatLine("Энергия с начала суток, МДж:", 2, s + 227);
    r.floatLine("Энергия за предыдущие сутки, МДж:", 2, s + 231);
    if (alarmEnergy)
        r.floatLine("Энергия за предыд.сутки при ав.сит, МДж:", 1, s + 235);
    r.floatLine("Энергия с начала часа, МДж:", 2, s + 239);
    r.floatLine("Энергия за предыдущий час, МДж:", 2, s + 243);
}

void heatLines(InstantReport &r, const ReplyFields &reply, const MireldaDevice &d)
{
    // Board 19 qualifies from firmware 27, and a computer with the calorific value from firmware
    // 37 on any board. The reply must also have at least 226 bytes, since the length test is
    // strict.
    const bool heatDevice = (d.firmware > 26 && d.board == 19) || (d.firmware >= 37 && d.calorific);
    if (reply.length() <= kHeatReplyLength || !heatDevice)
        return;
    const int s = d.s;
    // These offsets overlap those of energyLines(). dayAlarmLines() calls one or the other, never
    // both, which keeps a field from appearing under two names.
    r.floatLine("Теплота сгорания с начала суток, МДж:", 1, s + 227);
    r.floatLine("Теплота сгорания за прошлые сутки, МДж:", 1, s + 231);
    r.valueLine("Теплота сгорания с начала наблюдений, МДж:", 1,
                CountAndRemainder(reply, 223, s + 235, d.countFactor()));
    r.floatLine("Теплота сгорания с начала часа, МДж:", 1, s + 239);
    r.floatLine("Теплота сгорания за прошлый час, МДж:", 1, s + 243);
}

void dayAlarmLines(InstantReport &r, const ReplyFields &reply, const CChannel &channel, const MireldaDevice &d)
{
    const int s = d.s;
    const int fw = d.firmware;
    r.floatLine("Объем (су) за текущие сутки, при АС, м3:", 1, s + 183);
    if (d.counter)
        r.floatLine("Объем (ру) за текущие сутки, при АС, м3:", 1, s + 187);
    // The duration at s + 191 is the day's alarm time from firmware 38, on firmware 37 with boards
    // 26 to 29, and below 36 unless the password constant is set. Otherwise, as always on firmware
    // 36, it is the time spent on unauthorised constants.
    if ((!channel.GetPasswConst() && fw < 36) || fw >= 38 || d.v37p26())
        r.durationLine("Сумм. длит. АС за текущие сутки:", 2, s + 191);
    else
        r.durationLine("Длит. пост. на несанкц. конст. за тек. сутки:", 1, s + 191);
    if (fw < 38 && !d.calorific) {
        r.durationLine("Длит. ИАС за текущие сутки:", 2, s + 195);
        r.durationLine("Длит. МАС за текущие сутки:", 2, s + 199);
    }
    // The field at s + 203 changes type at firmware 36: a duration from there on, a volume before.
    // Reading it with the wrong call would still print a plausible line.
    if (fw >= 36) {
        r.durationLine(d.counter ? "Длит. раб. при расх. < мин. за тек. сутки:"
                                 : "Длит. раб. при P или dP < НПИ за тек. сутки:",
                       1, s + 203);
    } else {
        r.floatLine("Объем (су) за предыдущие сутки, при АС, м3::", 1, s + 203);
        if (d.counter)
            r.floatLine("Объем (ру) за предыдущие сутки, при АС, м3:", 1, s + 207);
    }
    if (fw < 37)
        r.durationLine("Длит. отключения питания за текущие сутки:", 1, s + 207);
    // The field at s + 211 follows the same change at firmware 36. Boards 26 to 29 of firmware 37
    // are left out of the newer caption.
    if (fw <= 35)
        r.durationLine("Длит. АС за предыдущие сутки:", 2, s + 211);
    else if (!d.v37p26())
        r.durationLine("Длит. пост. на несанкц. конст. за пред. сутки:", 1, s + 211);
    if (fw < 36) {
        r.durationLine("Длит. ИАС за предыдущие сутки:", 2, s + 215);
        r.durationLine("Длит. МАС за предыдущие сутки:", 2, s + 219);
    }
    if (d.v37p26()) {
        methodLines(r, channel, d);
        energyLines(r, channel, d);
    } else {
        heatLines(r, reply, d);
    }
}

// Firmware 37 on boards 21 to 23 keeps its day values elsewhere.
void version37DayLines(InstantReport &r, const MireldaDevice &d)
{
    // The volumes stay at 183 and 187 even on a shifted layout, while the two durations move with
    // s.
    const int s = d.s;
    if (d.reverse) {
        if (d.counter) {
            r.floatLine("Обратный объем (су) за текущие сутки, м3:", 1, 183);
            r.floatLine("Обратный объем (ру) за текущие сутки, м3:", 1, 187);
        }
    } else if (!(d.b65 & 0x10)) {
        // Reached when there are no reverse volumes and bit 0x10 of b65 is clear. With the bit set
        // the function prints nothing, and likewise for a run with reverse volumes but no counter.
        r.floatLine("Объем (су) за текущие сутки, при АС, м3:", 1, 183);
        if (d.counter)
            r.floatLine("Объем (ру) за текущие сутки, при АС, м3:", 1, 187);
        r.durationLine("Сумм. длит. АС за текущие сутки:", 2, s + 191);
        r.durationLine(d.counter ? "Длит. раб. при расх. < мин. за тек. сутки:"
                                 : "Длит. раб. при P или dP < НПИ за тек. сутки:",
                       1, s + 203);
    }
}

// A flowmeter's 64-bit volume (never swapped) over its divisor; 0 for a divisor of 0.
std::optional<QString> flowmeterVolume(const ReplyFields &reply, int offset, int type,
                                       std::optional<std::uint32_t> divisor)
{
    // Without the eight bytes or the divisor there is no result at all, which differs from a
    // divisor of 0, where the volume is shown as 0.
    const std::uint8_t *field = reply.field(offset, 8);
    if (!field || !divisor)
        return std::nullopt;
    // Builds the number from the last byte to the first, so field[0] ends up lowest. The bytes E8
    // 03 followed by six zeros give 1000, and a divisor of 10 makes that 100.
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | field[i];
    double raw = 0;
    // The same bits are read as signed, unsigned or floating point. Eight bytes of FF are -1 for
    // type 0 but about 1.8e19 for type 1. The last branch takes whatever is left, so the caller
    // must let through no type above 2.
    if (type == 0)
        raw = static_cast<double>(static_cast<std::int64_t>(bits));
    else if (type == 1)
        raw = static_cast<double>(bits);
    else
        raw = std::bit_cast<double>(bits);
    return FormatDoubleAuto(*divisor == 0 ? 0.0 : raw / *divisor);
}

void flowmeterLines(InstantReport &r, const ReplyFields &reply, const MireldaDevice &d)
{
    const int s = d.s;
    const auto type = reply.byte(s + 203);
    const char *const regular = "Безаварийн. объем (значение расходомера):";
    const char *const alarm = "Аварийный объем (значение расходомера):";
    // Type 255 prints both captions with the notice instead of a number. Types 3 to 254 and a
    // missing byte print no line.
    if (type == kUntrustedFlowmeter) {
        r.valueLine(regular, 1, QString::fromUtf8(kUntrusted));
        r.valueLine(alarm, 1, QString::fromUtf8(kUntrusted));
    } else if (type && *type <= 2) {
        // One divisor serves both volumes, so they are always on the same scale.
        const auto divisor = reply.uint32(s + 219);
        r.valueLine(regular, 1, flowmeterVolume(reply, s + 195, *type, divisor));
        r.valueLine(alarm, 1, flowmeterVolume(reply, s + 211, *type, divisor));
    }
}

void longReplyLines(InstantReport &r, const ReplyFields &reply, const CChannel &channel, const MireldaDevice &d)
{
    if (!d.compressOff && !d.counter)
        r.floatLine("Коэффициент истечения:", 3, d.s + 171);
    monthAndHourLines(r, reply, d);
    // Boards 21 to 23 are split off before dayAlarmLines(), which can therefore treat the firmware
    // 37 it sees as one of the other boards.
    if (d.version37On(21, 23))
        version37DayLines(r, d);
    else
        dayAlarmLines(r, reply, channel, d);
    if (channel.RunIsQ())
        flowmeterLines(r, reply, d);
}

QString mireldaReport(const CChannel &channel, const ReplyFields &reply, const MireldaDevice &d)
{
    InstantReport r(reply);
    measuredLines(r, d);
    dayVolumeLines(r, d);
    totalLines(r, reply, d);
    coefficientLines(r, reply, channel, d);
    calculationLines(r, channel, d);
    if (reply.length() > kShortReplyLength)
        longReplyLines(r, reply, channel, d);
    return r.text();
}

} // namespace

QDialog *makeMireldaInstantValues(CChannel &channel, const DialogContext &)
{
    // The reader is a local, which is enough because the stamp and the report are finished strings
    // before the dialog is built. The dialog shows the reply as it was at this moment and does not
    // follow later ones.
    const ReplyFields reply(channel.GetReplyFrame(), channel.NeedsByteSwap());
    const MireldaDevice device = deviceOf(channel);
    const QString title = QString::asprintf("Mirelda %d, Run %d : мгновенные параметры", channel.GetReplyFrame()[1],
                                            channel.GetReplyFrame()[4] & 0x0F);
    return new InstantReportDialog(208, title, mireldaStamp(reply, device), mireldaReport(channel, reply, device));
}

} // namespace qm::scanner

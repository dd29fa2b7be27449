/*
 * Turns a reply of instantaneous values into a read-only text report with a time stamp. The report
 * is a fixed sequence of float lines, each naming its reply offset, and the device type decides
 * the caption of some offsets and whether the last lines appear. Nothing is written back.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/instantreport.h"
#include "scanner/views/instantvalues.h"

namespace qm::scanner {

namespace {

QString tarvenixStamp(const ReplyFields &reply)
{
    // Bytes 133 to 138 must all be present, because the lambda below dereferences without a check.
    // A shorter reply gets the no-stamp text.
    if (!reply.holds(133, 6))
        return QString::fromUtf8(kInstantNoStamp);
    const auto at = [&reply](int offset) { return *reply.byte(offset); };
    // Byte 134 is printed before 133; the other four follow in reply order.
    return QString::asprintf(kInstantStamp, at(134), at(133), at(135), at(136), at(137), at(138));
}

QString tarvenixReport(const CChannel &channel, const ReplyFields &reply)
{
    const bool brastow = channel.IsBrastow();
    const bool quindle = channel.IsQuindle();
    InstantReport r(reply);
    // The number after the precision-like argument is the reply offset. Values are four bytes
    // each, so the lines step by four from 5 to 73 and resume at 105.
    r.floatLine("Перепад давления:", 1, 5, " кгc/м2");
    r.floatLine("Статическое давление:", 1, 9, " кгc/см2");
    r.floatLine("Температура:", 2, 13, " град C");
    // Offset 17 holds a different quantity on a Brastow, so caption and unit must change together.
    if (brastow)
        r.floatLine("Объемн. теплота сгорания:", 1, 17, " МДж");
    else
        r.floatLine("Корень квадратный:", 1, 17);
    r.floatLine("Текущий расход:", 2, 21, " м3/ч");
    r.floatLine("Объем с начала суток:", 1, 25, " м3");
    r.floatLine("Объем за прошлые сутки:", 1, 29, " м3");
    if (quindle)
        r.floatLine("Объем с начала месяца:", 1, 33, " тыс. м3");
    else
        r.floatLine("Общий объем:", 2, 33, " тыс. м3");
    r.floatLine("Коэфф. притупления (Kп):", 1, 37);
    r.floatLine("Коэфф. шерохов. т/п (Kш):", 1, 41);
    r.floatLine("Альфа:", 3, 45);
    r.floatLine("Эпсилон:", 3, 49);
    r.floatLine("Коэфф. темп.расш. СУ (Ko):", 1, 53);
    r.floatLine("Коэфф. сжимаемости (K):", 1, 57);
    r.floatLine("Коэфф. Рейнольдса (KRe):", 1, 61);
    r.floatLine("Число Рейнольдса:", 1, 65);
    // Offsets 69 and 73 also depend on the type, in the same way as 17.
    if (brastow) {
        r.floatLine("Удельн. теплота сгорания:", 1, 69, " МДж/м3");
        r.floatLine("Бета (диам.СУ/диам.т.п.)", 1, 73);
    } else {
        r.floatLine("Qo:", 3, 69);
        r.floatLine("M:", 3, 73);
    }
    r.floatLine("Вязкость газа (мю):", 1, 105, " кгс*с/м2");
    r.floatLine("R*:", 3, 109);
    // These lines need both the Quindle type and the coefficient option; otherwise offsets 117 and
    // 121 are left out.
    if (quindle && channel.HasKtr3Coeff()) {
        r.floatLine("Результат расчета Beta т/п:", 1, 117, " E-04");
        r.floatLine("Результат расчета Beta СУ:", 1, 121, " E-04");
    }
    if (quindle && !channel.IsCompressOff()) {
        r.floatLine("Пром. рез. расчета K (Cm):", 1, 125);
        r.floatLine("Пром. рез. расчета K (Bm):", 1, 129);
    }
    return r.text();
}

} // namespace

// The family's values are little-endian whatever the computer's swap key says,
// by the channel's one rule.
QDialog *makeTarvenixInstantValues(CChannel &channel, const DialogContext &)
{
    // The reader is given the swap setting once, so each float line decodes its bytes the same
    // way.
    const ReplyFields reply(channel.GetReplyFrame(), channel.NeedsByteSwap());
    // The run number is the low four bits of byte 4: 0x12 gives run 2.
    const QString title = QString::asprintf("Tarvenix %d, Run %d : мгновенные параметры", channel.GetReplyFrame()[1],
                                            channel.GetReplyFrame()[4] & 0x0F);
    return new InstantReportDialog(207, title, tarvenixStamp(reply), tarvenixReport(channel, reply));
}

} // namespace qm::scanner

/*
 * Lists the instantaneous values of one Cosvari run, a name and a value per row. fillCosvariRows
 * first derives the kind of measurement and the calculation method from reply bytes 5 and 6, then
 * writes the rows in a fixed order through CosvariRows. Those two choices decide which rows appear
 * and which caption a shared offset gets, since the device reuses the same bytes for different
 * quantities.
 */
#include "scanner/channel/channel.h"
#include "scanner/views/instantreport.h"
#include "scanner/views/instantvalues.h"
#include "scanner/views/listdialog.h"

namespace qm::scanner {

namespace {

// The rows of the list; a field the reply does not hold shows its name alone.
class CosvariRows {
  public:
    // Holds references only, so the list and the reply must outlive this object.
    CosvariRows(CParamList &list, const ReplyFields &reply) : m_list(list), m_reply(reply) {}

    // A missing field still takes up its row, so a short reply shows which values it lacks.
    void value(const char *name, int offset)
    {
        if (const std::uint8_t *field = m_reply.field(offset))
            m_list.AddFloatRow(QString::fromUtf8(name), field);
        else
            m_list.AddTextRow(QString::fromUtf8(name), {});
    }
    void value6(const char *name, int offset)
    {
        if (const std::uint8_t *field = m_reply.field(offset))
            m_list.AddFloat6Row(QString::fromUtf8(name), field);
        else
            m_list.AddTextRow(QString::fromUtf8(name), {});
    }
    // The accessor dereferences the optional byte unchecked. It is called only in the branch where
    // holds has confirmed all six bytes, 135 to 140; month comes before day there.
    void stamp()
    {
        const auto at = [this](int offset) { return *m_reply.byte(offset); };
        m_list.AddTextRow(QString::fromUtf8("Дата - Время"),
                          m_reply.holds(135, 6) ? QString::asprintf("%02d.%02d.%02d - %02d:%02d:%02d", at(136), at(135),
                                                                    at(137), at(138), at(139), at(140))
                                                : QString());
    }

  private:
    CParamList &m_list;
    const ReplyFields &m_reply;
};

void fillCosvariRows(CParamList &list, const std::uint8_t *frame)
{
    const ReplyFields reply(frame, false);
    const int run = frame[4];
    // A missing byte 6 compares unequal to 4, so such a reply is handled as a run without a
    // counter.
    const bool counter = reply.byte(6) == 4;
    const int method = reply.byte(5).value_or(0) & 0x03;
    // Run 1 tests bit 4 and run 3 bit 6 of byte 5. From run 5 on the bit would lie outside the
    // byte, so the limit of 8 skips the test and the run counts as having a restriction.
    const int restrictionBit = run + 3;
    const bool noRestriction = !counter && restrictionBit < 8 && ((reply.byte(5).value_or(0) >> restrictionBit) & 0x01);
    const bool withRestriction = !counter && !noRestriction;

    CosvariRows rows(list, reply);
    rows.stamp();
    // Offset 99 is the flow rate on a counter run and B2 further down on the others, so it is
    // listed once either way.
    if (counter)
        rows.value("Расход при РУ, м3/час", 99);
    else
        rows.value("Перепад давления, кгс/м2", 7);
    rows.value("Статическое давление, кгс/см2", 11);
    rows.value("Температура, град C", 15);
    rows.value("Корень квадратный", 19);
    rows.value6("Текущий расход, м3/час", 23);
    rows.value("Объем с начала суток, м3", 27);
    rows.value("Объем за прошлые сутки, м3", 31);
    rows.value("Общий объем, тыс. м3", 35);
    rows.value(counter ? "Общий объем при РУ (Qру ), м3" : "Коэффициент притупления (Kп)", 39);
    rows.value("Коэффициент шероховатости трубопровода (Kш), мм", 43);
    rows.value(counter ? "K, приведенный к НУ" : "Альфа", 47);
    rows.value("Эпсилон", 51);
    if (withRestriction)
        rows.value("Поправочный множитель на температурное расширение СУ, Ko", 55);
    rows.value("Поправочный множитель на температурное расширение трубопровода, Kт", 59);
    rows.value("Коэффициент сжимаемости", 63);
    if (withRestriction)
        rows.value("Диаметр сужающего устройства при рабочей температуре, мм", 67);
    rows.value("Диаметр трубопровода при рабочей температуре, мм", 71);
    rows.value("Псевдокритическое давление", 75);
    if (withRestriction)
        rows.value("Модуль m", 79);
    // Any non-zero method selects the first caption; the offset is the same for both.
    rows.value(method ? "Bm" : "Tc", 83);
    rows.value(method ? "Cm" : "Pc", 87);
    rows.value("Промежуточный результат B1", 91);
    rows.value("Каппа", 95);
    if (!counter)
        rows.value("B2", 99);
    rows.value("Псевдокритическая температура, град K", 103);
    rows.value("Число Рейнольдса", 107);
    rows.value("Вязкость газа, мю", 111);
    const char *const byMethod[] = {"C1", "H", "Z", "Zc"};
    const char *const byMethod0[] = {"Q1", "Q2", "B0", "F"};
    // The four fields lie at 115, 119, 123 and 127, right before the absolute pressure at 131.
    for (int k = 0; k < 4; ++k)
        rows.value(method ? byMethod[k] : byMethod0[k], 115 + 4 * k);
    rows.value("Абсолютное давление, кгс/см2", 131);
}

} // namespace

// The record list dialog serves here as a frame: its list is bound to a CParamList, which gets
// named rows in place of one row per record.
QDialog *makeCosvariInstantValues(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 148);
    const std::uint8_t *frame = channel.GetReplyFrame();
    dialog->setWindowTitle(QString::asprintf("Cosvari %d, Run %d : мгновенные параметры", frame[1], frame[4]));
    CParamList list;
    list.Bind(dialog, kResultListId);
    list.AddColumn(0, 300, QStringLiteral("Параметр"));
    list.AddColumn(1, 150, QStringLiteral("Значение"));
    fillCosvariRows(list, frame);
    return dialog;
}

} // namespace qm::scanner

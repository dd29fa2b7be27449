/*
 * Builds a list view and a parameter editor on the dialog frame, together with the sample bytes
 * that feed them. The list view turns each archive record of the channel into a row. The editor
 * shows fields of the reply and, on a write, copies the reply block into the new frame and lays
 * the edited values over it. The offsets used by the sample builders, the views and the editor
 * describe the same layouts and must change together.
 */
#include "examples.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/channel/channel.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/listdialog.h"

#include <QLineEdit>

namespace qm::scanner::examples {

using testing::floatBytes;

QDialog *makeCycleView(CChannel &channel, const DialogContext &)
{
    auto *dialog = new ResultListDialog(channel, 125);
    dialog->setWindowTitle(
        QStringLiteral("Mirelda %1, Run %2 : цикловые данные").arg(dialog->address()).arg(dialog->run()));
    dialog->addColumn(QStringLiteral("Начало записи"), 105);
    dialog->addColumn(QStringLiteral("Объем"), 70);
    dialog->addColumn(QStringLiteral("Давление"), 70);
    for (const std::uint8_t *record : dialog->records()) {
        ListRow row = dialog->addRow(record);
        // The record holds the month before the day, so the indexes are crossed: day 14 from
        // cycleRecord shows as 14.03.24  10:15:30.
        row.setText(0, QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", record[1], record[0], record[2], record[3],
                                         record[4], record[5]));
        row.setFloat(1, 9);
        row.setFloat(2, 17);
    }
    return dialog;
}

QByteArray cycleRecord(int day, float volume, const QByteArray &pressure, bool swap)
{
    QByteArray record(29, '\0');
    const char stamp[] = {3, static_cast<char>(day), 24, 10, 15, 30};
    record.replace(0, 6, QByteArray(stamp, 6));
    record.replace(9, 4, floatBytes(volume, swap));
    // The pressure comes as ready bytes and `swap` does not apply to it, so a test can place any
    // pattern here. It must be four bytes long, or the record would no longer have 29.
    record.replace(17, 4, pressure);
    return record;
}

namespace {

// Each field's reply offset stands twice, in the constructor for showing and in composeWrite for
// sending, and the two must agree.
class StaticEditor : public ParamEditorDialog {
public:
    StaticEditor(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap())
    {
        setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : статические параметры").arg(address()).arg(run()));
        addReplyStamp(reply()[42], reply()[41], reply()[43], reply()[44], reply()[45], reply()[46]);
        m_name = addTextEdit(kName, QStringLiteral("&Имя нитки"), 5);
        m_density = addFloatEdit(kDensity, QStringLiteral("&Плотность газа, кг/м3"), 21);
        m_co2 = addFloatEdit(kCo2, QStringLiteral("С&одержание CO2, %"), 25);
        m_pipe = addFloatEdit(kPipe, QStringLiteral("Диаметр &трубы, мм"), 29);
        m_atmosphere = addFloatEdit(kAtmosphere, QStringLiteral("&Атм. давление, мм рт.ст."), 33);
        lockConstruction({m_name, m_pipe});
        setEditable(m_atmosphere, channel.RunIsGaugePressure());
    }

private:
    WriteHeader writeHeader() const override { return {.length = 59, .function = 3}; }

    // The fixed order of the read-back; the first refused value ends it.
    bool composeWrite(EditorWrite &write) override
    {
        // With the data starting at frame byte 21 the shift is 16, so the density goes from reply
        // byte 21 to frame byte 37.
        const int shift = write.dataStart() - 5; // reply offset to frame offset
        // The copy comes first, because the reads below overwrite parts of it. What they skip goes
        // back as it came: the last four bytes and, on an absolute transmitter, the atmospheric
        // pressure.
        write.copyReplyBlock(5, 36);
        return write.readText(m_name, 5 + shift) && write.readFloat(m_density, 21 + shift, 0.55, 1.1)
            && write.readFloat(m_co2, 25 + shift, 0, 10) && write.readFloat(m_pipe, 29 + shift, 50, 1000)
            && (!channel().RunIsGaugePressure() || write.readFloat(m_atmosphere, 33 + shift, 630, 800));
    }

    QLineEdit *m_name, *m_density, *m_co2, *m_pipe, *m_atmosphere;
};

} // namespace

QDialog *makeStaticEditor(CChannel &channel, const DialogContext &context) { return new StaticEditor(channel, context); }

QByteArray staticReply(bool swap)
{
    // 0x2F is the length of the whole reply: 5 header bytes, 16 of name, 16 of floats, 4 not shown
    // and 6 of time stamp make 47. The explicit size keeps the literal's length fixed.
    QByteArray reply("\x55\x05\x2F\x83\x02", 5);
    reply += codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, ' ');
    reply += floatBytes(0.68f, swap) + floatBytes(1.5f, swap) + floatBytes(300.0f, swap) + floatBytes(750.0f, swap);
    // Four different values, so a lost or reordered byte shows up in a comparison.
    reply += QByteArray("\xA1\xA2\xA3\xA4", 4);
    reply += QByteArray("\x03\x14\x18\x0A\x05\x09", 6); // 20.03.24 10:05:09
    return reply;
}

} // namespace qm::scanner::examples

/*
 * Carries a parameter editor from the device's reply to a finished write request. The dialog fills
 * its edits from the channel's reply frame; on the write button it makes an EditorWrite, whose
 * constructor lays down header and secret, and lets the derived editor add its data. Only the
 * operator's Yes moves that private frame into the channel, and then the dialog ends. Reply and
 * channel are used by reference throughout, so both must stay valid while the dialog is open.
 */
#include "scanner/views/editorframe.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/fieldedits.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/viewtexts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qm::scanner {

namespace {

// The buttons keep the Win32 identifiers IDOK and IDCANCEL as their names.
QPushButton *addButton(QHBoxLayout *row, int id, QStringView caption)
{
    auto *button = new QPushButton(caption.toString());
    button->setObjectName(controlName(id));
    // Qt makes a dialog's push buttons auto-default, so Enter would press whichever has the focus,
    // even the cancel button. With this off, Enter goes to the button set as default, the write
    // button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

EditorWrite::EditorWrite(const CChannel &channel, const WriteHeader &header, bool swap)
    : m_reply(channel.GetReplyFrame()), m_swap(swap)
{
    const int address = header.address.value_or(m_reply[1]);
    m_frame.put(0, {header.start, address});
    m_frame.setHeader(header.length, header.function);
    // First byte behind the header. A run-bound frame has the run at 4, the secret at 5 to 20 and
    // its data from 21; the extra zero byte moves the data to 22, and a frame with neither starts
    // its data at 20.
    int at = 4;
    if (header.runBound)
        m_frame.put(at++, {header.run.value_or(m_reply[4] & 0x0F)});
    if (header.zeroBeforePassword)
        m_frame.put(at++, {0});
    if (header.secret == WriteHeader::Secret::Password) {
        m_frame.putSecret(at, channel.GetPassword(), 16);
    } else {
        // 12 and 4 bytes fill the same 16 as the single password, so the data start does not
        // depend on the kind of secret.
        m_frame.putSecret(at, channel.GetShortPassword(), 12);
        m_frame.putSecret(at + 12, channel.GetAccessCode(), 4);
    }
    m_dataStart = at + 16;
}

// Call it before the readers: afterwards it would put the device's old values back over the edited
// ones.
void EditorWrite::copyReplyBlock(int replyOffset, int count) { m_frame.putBytes(m_dataStart, m_reply + replyOffset, count); }

bool EditorWrite::readFloat(QLineEdit *edit, int offset, double low, double high, double scale)
{
    // Read into a local first, so a refused value leaves the frame's bytes as they were.
    std::uint8_t bytes[4];
    if (!ReadFloatField(edit, bytes, low, high, m_swap, scale))
        return false;
    m_frame.putBytes(offset, bytes, 4);
    return true;
}

bool EditorWrite::readByte(QLineEdit *edit, int offset, int low, int high)
{
    std::uint8_t value = 0;
    if (!ReadByteField(edit, value, low, high))
        return false;
    m_frame.put(offset, {value});
    return true;
}

bool EditorWrite::readText(QLineEdit *edit, int offset, int width)
{
    std::uint8_t field[64];
    // The width is checked before the reader runs, because the reader fills `width` bytes of the
    // 64-byte field.
    if (width < 1 || width > static_cast<int>(sizeof field) || !ReadOemTextField(edit, field, width))
        return false;
    m_frame.putBytes(offset, field, width);
    return true;
}

ParamEditorDialog::ParamEditorDialog(CChannel &channel, const DialogContext &context, bool swap, Buttons buttons,
                                     QWidget *parent)
    : QDialog(parent), m_channel(channel), m_context(context), m_swap(swap), m_body(new QVBoxLayout),
      m_form(new QFormLayout)
{
    // The layouts and buttons made here have no parent of their own; they get one through the
    // layout set on `this`.
    setFont(dialogFont());
    m_body->addLayout(m_form);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const bool ok = buttons == Buttons::OkAndCancel;
    QPushButton *write = addButton(buttonRow, 1, ok ? text::kOkButton : text::kWriteButton);
    QPushButton *cancel = addButton(buttonRow, 2, ok ? text::kCancelButton : text::kRollbackButton);
    write->setDefault(true);
    connect(write, &QPushButton::clicked, this, &ParamEditorDialog::write);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body);
    layout->addLayout(buttonRow);
}

const std::uint8_t *ParamEditorDialog::reply() const { return m_channel.GetReplyFrame(); }

int ParamEditorDialog::address() const { return reply()[1]; }

int ParamEditorDialog::run() const { return reply()[4] & 0x0F; }

QLineEdit *ParamEditorDialog::addEdit(int id, const QString &caption)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(controlName(id));
    auto *label = new QLabel(caption);
    label->setBuddy(edit);
    m_form->addRow(label, edit);
    return edit;
}

QLineEdit *ParamEditorDialog::addFloatEdit(int id, const QString &caption, int replyOffset, double scale)
{
    QLineEdit *edit = addEdit(id, caption);
    ShowFloatField(edit, reply() + replyOffset, m_swap, scale);
    return edit;
}

QLineEdit *ParamEditorDialog::addTextEdit(int id, const QString &caption, int replyOffset, int width)
{
    QLineEdit *edit = addEdit(id, caption);
    edit->setText(OemFieldToText(reply() + replyOffset, width));
    return edit;
}

QLabel *ParamEditorDialog::addReplyStamp(int day, int month, int year, int hour, int minute, int second)
{
    auto *stamp = new QLabel(QString::asprintf(text::kReplyStamp, day, month, year, hour, minute, second));
    stamp->setObjectName(QStringLiteral("replyStamp"));
    stamp->setAlignment(Qt::AlignCenter);
    // Index 0 lies above the form, which the constructor put into the body first.
    m_body->insertWidget(0, stamp);
    return stamp;
}

void ParamEditorDialog::setEditable(QWidget *control, bool editable)
{
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (!edit) {
        control->setEnabled(editable);
        return;
    }
    edit->setReadOnly(!editable);
    // A read-only edit wears the dialog's colour, as the operator knows it.
    QPalette colours;
    // When the edit becomes editable again, the empty palette set below drops the read-only
    // colour; otherwise it would stay.
    if (!editable) {
        colours = edit->palette();
        colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    }
    edit->setPalette(colours);
}

void ParamEditorDialog::lockConstruction(const std::vector<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        if (!control)
            continue;
        setEditable(control, constructionEditable());
        // Remembered even when editing is allowed; keepsDeviceValue looks at the option itself.
        m_construction.insert(control);
    }
}

bool ParamEditorDialog::keepsDeviceValue(const QWidget *control) const
{
    // write() does not consult this. composeWrite has to ask before reading a field, and must then
    // supply the device's bytes itself, for example through copyReplyBlock.
    return !constructionEditable() && m_construction.contains(control);
}

void ParamEditorDialog::write()
{
    // Shared because AskParamWrite can return before the operator answers: the composed frame must
    // outlive this call. It holds the values as checked now.
    auto composed = std::make_shared<EditorWrite>(m_channel, writeHeader(), m_swap);
    if (!composeWrite(*composed))
        return;
    AskParamWrite(this, [this, composed] {
        // The commit comes before accept, since the send frame must be complete when the dialog
        // ends. On No neither runs and the editor stays open.
        composed->commit(m_channel);
        accept();
    });
}

} // namespace qm::scanner

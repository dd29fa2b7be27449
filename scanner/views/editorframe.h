#pragma once

#include "scanner/frames/framewriter.h"
#include "scanner/views/dialogcontext.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The frame of every parameter editor of the scanner. An editor shows the values of
// the device's last reply (the reply frame), lets the operator change some, and on
// "Записать" builds the complete write request: the header and the password, then
// its fields read back one after another in its fixed order. The first refused
// value shows the range error and keeps the dialog open with nothing written; when
// every value passes, the editor asks "Записать параметры в вычислитель?" once and
// on Yes puts the frame into the channel's send frame and ends with Accepted, after
// which the polling engine sends it (WriteBackParameters). "Откат", Esc or the close
// box end it with Rejected and nothing is sent.
//
// An editor derives from ParamEditorDialog, builds its controls in its constructor
// and gives its write header and its read-back (see editorframe_test.cpp for a
// whole editor):
//
//   class DensityEditor : public ParamEditorDialog {
//   public:
//       DensityEditor(CChannel &channel, const DialogContext &context)
//           : ParamEditorDialog(channel, context, channel.NeedsByteSwap())
//       {
//           setWindowTitle(QString("Mirelda %1, Run %2 : статические параметры").arg(address()).arg(run()));
//           m_name = addTextEdit(1001, "&Имя нитки", 5);
//           m_density = addFloatEdit(1002, "&Плотность газа, кг/м3", 21);
//           lockConstruction({m_name});
//       }
//   private:
//       WriteHeader writeHeader() const override { return {.length = 64, .function = 3}; }
//       bool composeWrite(EditorWrite &write) override
//       {
//           write.copyReplyBlock(5, 41);                // the second style: the reply's block goes back
//           return write.readText(m_name, write.dataStart())
//               && write.readFloat(m_density, write.dataStart() + 16, 0.55, 1.1);
//       }
//       QLineEdit *m_name, *m_density;
//   };
namespace qm::scanner {

class CChannel;

// The head of a write request, up to the password.
struct WriteHeader {
    // The start byte: 0xAA; 0xBB for the constants, the static parameters of a
    // Delvane computer and the operative gas composition.
    std::uint8_t start = 0xAA;
    int length = 0;   // of the whole frame, the two CRC bytes included
    int function = 0; // 3, 9, 10, 30, 31, 35, 40
    // Run-bound writes (3, 9, 10) carry the run (reply byte 4 AND 0x0F) at byte 4;
    // the others start the password there.
    bool runBound = true;
    // The run of the request instead, for writes that follow no reply.
    std::optional<int> run = std::nullopt;
    // The static frames of Delvane computers and of firmware 45 on: one zero byte
    // between the run and the password.
    bool zeroBeforePassword = false;
    // The [qorN] password in 16 bytes, or the 12-character password and the
    // 4-character access code.
    enum class Secret { Password, ShortPasswordAndCode } secret = Secret::Password;
    // The computer's address; the reply's (byte 1) when not given.
    std::optional<int> address = std::nullopt;
};

// A write request being composed. Nothing reaches the channel before commit, so a
// write that stops at a refused value, or that the operator declines, leaves the
// send frame as it was. The readers show the range error of fieldedits.h.
class EditorWrite {
public:
    EditorWrite(const CChannel &channel, const WriteHeader &header, bool swap);

    // The first byte after the password: where the data block starts.
    int dataStart() const { return m_dataStart; }

    // The second style: the reply's data block (`count` bytes from reply byte
    // `replyOffset`) goes behind the password unchanged, and the edited fields
    // are then written over it.
    void copyReplyBlock(int replyOffset, int count);

    // Edited fields into the frame at `offset`; false, with the range error shown,
    // for a refused value. Floats take the editor's byte order.
    bool readFloat(QLineEdit *edit, int offset, double low, double high, double scale = 1.0);
    bool readByte(QLineEdit *edit, int offset, int low, int high);
    bool readText(QLineEdit *edit, int offset, int width = 16);

    void putByte(int offset, int value) { m_frame.put(offset, {value}); }
    void putFloat(int offset, float value) { m_frame.putFloat(offset, value, m_swap); }
    // For what the helpers above do not cover.
    FrameWriter &frame() { return m_frame; }

    // Puts the frame, its CRC and its password bytes (for the dumps to mask) into
    // the channel's send frame.
    void commit(CChannel &channel) const { m_frame.commit(channel); }

private:
    const std::uint8_t *m_reply;
    bool m_swap;
    int m_dataStart;
    FrameWriter m_frame;
};

class ParamEditorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Buttons { WriteAndRollback, OkAndCancel };

    // `swap`: the byte order of the editor's floats: CChannel::NeedsByteSwap for
    // Mirelda-protocol computers, false for the Tarvenix family and Cosvari.
    ParamEditorDialog(CChannel &channel, const DialogContext &context, bool swap,
                      Buttons buttons = Buttons::WriteAndRollback, QWidget *parent = nullptr);

    CChannel &channel() const { return m_channel; }
    const std::uint8_t *reply() const;
    int address() const;
    int run() const; // reply byte 4 AND 0x0F
    bool swap() const { return m_swap; }
    // [groups] stat: the construction fields of the static editors may change.
    bool constructionEditable() const { return m_context.options.staticWrite; }

    // The body above the buttons: a form of captioned rows, and below it room for
    // groups, radio buttons and lists of the editor's own.
    QFormLayout *form() const { return m_form; }
    QVBoxLayout *body() const { return m_body; }

    // A captioned edit (object name "id<N>") in the form.
    QLineEdit *addEdit(int id, const QString &caption);
    // The same, showing the float at `replyOffset` times `scale` (ShowFloatField).
    QLineEdit *addFloatEdit(int id, const QString &caption, int replyOffset, double scale = 1.0);
    // The same, showing the OEM text of `width` bytes at `replyOffset`.
    QLineEdit *addTextEdit(int id, const QString &caption, int replyOffset, int width = 16);
    // The centred line "Дата: …     Время: …" of the reply's device time stamp
    // (two-digit year), above the form.
    QLabel *addReplyStamp(int day, int month, int year, int hour, int minute, int second);

    // An edit becomes read-only, any other control disabled, unless `editable`.
    static void setEditable(QWidget *control, bool editable);
    // The construction fields: editable only with [groups] stat. Null controls are
    // passed over.
    void lockConstruction(const std::vector<QWidget *> &controls);
    // A locked construction field goes back to the device as the device sent it,
    // unchecked: a value outside its range must not block the other fields' write.
    bool keepsDeviceValue(const QWidget *control) const;

protected:
    virtual WriteHeader writeHeader() const = 0;
    // Reads the edited fields into `write` in the editor's fixed order; false at the
    // first refused one (its range error is already on screen).
    virtual bool composeWrite(EditorWrite &write) = 0;

private:
    void write();

    CChannel &m_channel;
    const DialogContext m_context;
    const bool m_swap;
    QVBoxLayout *m_body;
    QFormLayout *m_form;
    QSet<const QWidget *> m_construction;
};

} // namespace qm::scanner

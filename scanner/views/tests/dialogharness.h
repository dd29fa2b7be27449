#pragma once

// What the tests of the scanner's result dialogs and editors share: a stand-in
// channel (the facts of its [qorN] section, a reply frame, an archive buffer, no
// link) and a driver that works a dialog offscreen as the operator would: it
// types into fields, presses buttons and answers the boxes.
//
//   StandInChannel computer(QStringLiteral("type=MIRELDA\nswap=0\npassword=7301"));
//   computer.setRequest('s');
//   computer.setReply({0x55, 5, 64, 0x83, 0x01, ...});
//   DialogDriver editor(makeStaticEditor(computer.channel(), {}));
//   editor.type(1002, "0.7");
//   editor.pressWrite();                       // answers the question with Yes
//   EXPECT_EQ(editor.result(), QDialog::Accepted);
//   EXPECT_EQ(computer.sendFrame(64).mid(21, 4), ...);
#include "scanner/channel/channel.h"
#include "scanner/channel/channeloutput.h"
#include "scanner/views/dialogcontext.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

class QLineEdit;

namespace qm::scanner::testing {

// The lines a channel wrote, by box.
class RecordedOutput : public ChannelOutput {
public:
    void logLine(const QString &line) override;
    void statusLine(const QString &line) override;
    void logFileText(const QString &text) override;
    QStringList log() const;
    QStringList status() const;
    QStringList logFile() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_log, m_status, m_logFile;
};

class StandInChannel {
public:
    // Computer `number` with these [qorN] keys beside a direct link of its own;
    // [groups] takes `groups`. Keys the text leaves out keep the complex's defaults
    // (swap absent = 0: the computer's values are most significant byte first).
    explicit StandInChannel(const QString &qorKeys, int number = 5, const QString &groups = {});

    CChannel &channel() { return *m_channel; }
    const std::shared_ptr<RecordedOutput> &output() const { return m_output; }
    // The [groups] options as the scanner reads them with the channel map.
    DialogContext context() const;
    // Before any worker runs: the dialogs the channel's requests end in.
    void setResultDialogs(std::shared_ptr<ResultDialogHost> dialogs);

    void setRequest(char letter, int run = 1);
    // The device's last reply, from byte 0; its length byte is the caller's.
    void setReply(const QByteArray &bytes);
    void setReply(std::initializer_list<int> bytes);
    // Bytes into the reply frame at `offset`.
    void putReply(int offset, const QByteArray &bytes);
    // The records a request read.
    void setArchive(const QByteArray &records);

    // The first `length` bytes of the send frame.
    QByteArray sendFrame(int length) const;

private:
    QTemporaryDir m_home;
    std::shared_ptr<ChannelEnvironment> m_environment;
    std::shared_ptr<RecordedOutput> m_output = std::make_shared<RecordedOutput>();
    std::unique_ptr<CChannel> m_channel;
};

// A float as the device stores it: little-endian, or most significant byte first.
QByteArray floatBytes(float value, bool reversed);

// Works one dialog offscreen. Every message box it raises is recorded (caption and
// text) and answered: the write question with the answer set by pressWrite, any
// other box with its OK.
class DialogDriver {
public:
    explicit DialogDriver(QDialog *dialog);
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    QDialog *dialog() const { return m_dialog; }
    QLineEdit *edit(int id) const;
    QString text(int id) const;
    void type(int id, const QString &text);

    // "Записать" (control 1); the write question gets `answer` (IDYES or IDNO).
    void pressWrite(int answer = 6);
    // "Откат" (control 2).
    void pressRollback();

    // The dialog's end, once it ended.
    std::optional<int> result() const { return m_result; }
    // "<caption>: <text>" of every box so far.
    QStringList boxes() const { return m_boxes; }

private:
    QPointer<QDialog> m_dialog;
    std::optional<int> m_result;
    QStringList m_boxes;
    int m_answer = 6;
};

} // namespace qm::scanner::testing

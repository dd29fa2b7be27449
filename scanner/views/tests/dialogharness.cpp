#include "dialogharness.h"

#include "platform/codepage/codepage.h"
#include "platform/ui/messagebox.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/viewtexts.h"
#include "testsupport/application.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace qm::scanner::testing {

void RecordedOutput::logLine(const QString &line)
{
    const std::lock_guard lock(m_mutex);
    m_log.append(line);
}

void RecordedOutput::statusLine(const QString &line)
{
    const std::lock_guard lock(m_mutex);
    m_status.append(line);
}

void RecordedOutput::logFileText(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    m_logFile.append(text);
}

QStringList RecordedOutput::log() const
{
    // The copy is made before the lock is released, so lines logged later by another thread do not
    // change what the caller holds.
    const std::lock_guard lock(m_mutex);
    return m_log;
}

QStringList RecordedOutput::status() const
{
    const std::lock_guard lock(m_mutex);
    return m_status;
}

QStringList RecordedOutput::logFile() const
{
    const std::lock_guard lock(m_mutex);
    return m_logFile;
}

StandInChannel::StandInChannel(const QString &qorKeys, int number, const QString &groups)
{
    test::application(); // the dialogs are made before their driver
    // The arg calls fill the lowest marker in turn, so `groups` must not hold a marker such as %2
    // itself. With number 5 the keys land in [qor5], behind the three link keys.
    const QString ini = QStringLiteral("[groups]\n%1\n[qor%2]\ncom=1\nconnect=DIRECT\nbaudRate=9600\n%3\n")
                            .arg(groups)
                            .arg(number)
                            .arg(qorKeys);
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("ombrel.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(codepage::toCp1251(QString(ini).replace(QLatin1String("\n"), QLatin1String("\r\n"))));
    // Closing flushes the text to disk before the path is read below.
    file.close();
    m_environment = std::make_shared<ChannelEnvironment>(
        ChannelEnvironment{ombrel::Ombrel(path, ombrel::Reader::Scanner), systemLocalTime});
    m_channel = std::make_unique<CChannel>(0, m_output, m_environment);
    // A constructor cannot use ASSERT, so a failed load is reported with the whole ini text and
    // construction goes on.
    EXPECT_TRUE(m_channel->ReadComputerSettings(number)) << qPrintable(ini);
}

DialogContext StandInChannel::context() const { return {readGroupOptions(m_environment->ini)}; }

void StandInChannel::setResultDialogs(std::shared_ptr<ResultDialogHost> dialogs)
{
    m_environment->resultDialogs = std::move(dialogs);
}

void StandInChannel::setRequest(char letter, int run) { m_channel->SetRequest(run, letter, false, {}); }

void StandInChannel::setReply(const QByteArray &bytes)
{
    // Clearing first keeps bytes of a longer earlier reply from showing behind a shorter one.
    // putReply does not clear, so it can patch a reply already set, and must come after it.
    std::memset(m_channel->GetReplyFrame(), 0, CChannel::kReplyFrameSize);
    putReply(0, bytes);
}

void StandInChannel::setReply(std::initializer_list<int> bytes)
{
    QByteArray frame;
    for (const int byte : bytes)
        frame.append(static_cast<char>(byte));
    setReply(frame);
}

void StandInChannel::putReply(int offset, const QByteArray &bytes)
{
    std::memcpy(m_channel->GetReplyFrame() + offset, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void StandInChannel::setArchive(const QByteArray &records)
{
    std::memcpy(m_channel->GetArchiveBuffer(), records.constData(), static_cast<std::size_t>(records.size()));
    // The size is in bytes, not in records.
    m_channel->SetArchiveSize(static_cast<int>(records.size()));
}

QByteArray StandInChannel::sendFrame(int length) const
{
    return QByteArray(reinterpret_cast<const char *>(m_channel->GetSendFrame()), length);
}

QByteArray floatBytes(float value, bool reversed)
{
    // Shifting the bit pattern makes the result independent of the host's byte order: 1.5 is
    // 0x3FC00000, giving 3F C0 00 00 reversed and 00 00 C0 3F otherwise.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[reversed ? 3 - i : i] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

DialogDriver::DialogDriver(QDialog *dialog) : m_dialog(dialog)
{
    test::application();
    QObject::connect(dialog, &QDialog::finished, dialog, [this](int result) { m_result = result; });
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
        m_boxes.append(request.caption + QStringLiteral(": ") + request.text);
        return request.caption == text::kAskParamWriteCaption ? m_answer : static_cast<int>(ui::IDOK);
    });
    // show returns at once, where exec would block the test until the dialog ended.
    dialog->show();
}

DialogDriver::~DialogDriver()
{
    // The hook captures this driver, so it is emptied before the driver goes. An earlier hook is
    // not put back.
    ui::setMessageBoxHook({});
    delete m_dialog.data();
}

QLineEdit *DialogDriver::edit(int id) const
{
    auto *edit = m_dialog->findChild<QLineEdit *>(controlName(id));
    EXPECT_NE(edit, nullptr) << "no edit " << id;
    return edit;
}

QString DialogDriver::text(int id) const { return edit(id)->text(); }

void DialogDriver::type(int id, const QString &text) { edit(id)->setText(text); }

void DialogDriver::pressWrite(int answer)
{
    // The answer is stored before the click, because the question is raised and answered while
    // click is still running.
    m_answer = answer;
    auto *button = m_dialog->findChild<QPushButton *>(controlName(1));
    ASSERT_NE(button, nullptr);
    button->click();
}

void DialogDriver::pressRollback()
{
    auto *button = m_dialog->findChild<QPushButton *>(controlName(2));
    ASSERT_NE(button, nullptr);
    button->click();
}

} // namespace qm::scanner::testing

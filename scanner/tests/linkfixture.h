/*
 * Connects a channel to recorders in place of a dispatcher, an operator and real waiting. SetUp
 * puts them into the environment; a test then joins ini text from the section helpers, writes it,
 * and gets a channel from channelOf. The recorders lock a mutex around each access and hand out
 * copies, so a test can look at them while a channel works in another thread.
 */
#pragma once

// What the link and exchange tests share: a home folder whose ombrel.ini points a
// computer at an emulated line, outputs and dispatcher notices that record what
// the channel says, and pauses that pass at once.
#include "emulators/device/deviceemulator.h"
#include "scanner/channel/channel.h"
#include "scanner/channel/dispatchernotices.h"
#include "scannerfixture.h"
#include "testsupport/timelimit.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <vector>

namespace qm::scanner::testing {

// Keeps notices in the order they came, repeats included: a computer dropped three times is listed
// three times.
class RecordingNotices : public DispatcherNotices {
public:
    void DropComputerRequests(int number) override
    {
        const std::lock_guard lock(m_mutex);
        m_drops.push_back(number);
    }
    void RequestDone(std::uint32_t request) override
    {
        const std::lock_guard lock(m_mutex);
        m_done.push_back(request);
    }
    std::vector<int> drops() const
    {
        const std::lock_guard lock(m_mutex);
        return m_drops;
    }
    std::vector<std::uint32_t> done() const
    {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_drops;
    std::vector<std::uint32_t> m_done;
};

class LinkOutput : public RecordingOutput {
public:
    void logFileText(const QString &text) override
    {
        const std::lock_guard lock(m_mutex);
        m_logFile.append(text);
    }
    void messageBox(const QString &text, const QString &caption) override
    {
        const std::lock_guard lock(m_mutex);
        // Caption first, then the text: caption "A" with text "b" is kept as "A|b".
        m_boxes.append(caption + QLatin1Char('|') + text);
    }
    QStringList logFile() const
    {
        const std::lock_guard lock(m_mutex);
        return m_logFile;
    }
    QStringList boxes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_boxes;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_logFile;
    QStringList m_boxes;
};

class LinkHome : public ScannerHome {
protected:
    void SetUp() override
    {
        ScannerHome::SetUp();
        // Both names lead to one object: output serves the log, linkOutput also the boxes and the
        // log file text.
        output = linkOutput;
        environment->dispatcher = notices;
        // Notes the length and returns at once. The result is false after a stop, so code that
        // pauses still learns that it has to give up.
        environment->pause = [this](const StopSignal &stop, std::chrono::milliseconds duration) {
            const std::lock_guard lock(m_pauseMutex);
            m_pauses.push_back(duration);
            return !stop.requested();
        };
    }

    // [qor<number>] of a Mirelda computer: the given keys (which win, coming
    // first) over quick exchange settings.
    static QString computerSection(int number, const QString &keys)
    {
        // The keys stand directly under the section's name. They must end with a line break, or
        // their last line runs into "type=", and hold no % marker, which the later arg calls would
        // fill in.
        return QStringLiteral("[qor%1]\n%2type=MIRELDA\nbaudRate=9600\nrepeat=3\nwait=%3\ninterval=%4\n"
                              "preamb=2\nnVersPO=30\n")
            .arg(number)
            .arg(keys)
            .arg(qm::test::timeLimit(std::chrono::milliseconds(300)).count())
            .arg(qm::test::timeLimit(std::chrono::milliseconds(100)).count());
    }
    static QString direct(int com) { return QStringLiteral("com=%1\nconnect=DIRECT\n").arg(com); }
    static QString onTcp(std::uint16_t port)
    {
        return QStringLiteral("com=1\nconnect=TCP\nIP=127.0.0.1\nPORT=%1\n").arg(port);
    }
    // [ports] with the device of each COM number.
    static QString ports(const QList<QPair<int, QString>> &devices)
    {
        QString section = QStringLiteral("[ports]\n");
        for (const auto &[com, device] : devices)
            section += QStringLiteral("com%1=%2\n").arg(com).arg(device);
        return section;
    }
    std::unique_ptr<CChannel> channelOf(int number)
    {
        // The section is read here, so writeIni has to come first. A failed read marks the test as
        // failed but still returns the channel.
        auto channel = makeChannel();
        EXPECT_TRUE(channel->ReadComputerSettings(number)) << number;
        return channel;
    }
    std::vector<std::chrono::milliseconds> pauses() const
    {
        const std::lock_guard lock(m_pauseMutex);
        return m_pauses;
    }
    // Log lines that contain `text`.
    int logCount(const char *text) const
    {
        const QString wanted = QString::fromUtf8(text);
        // Counts lines, not occurrences: a line with the text twice adds one.
        int count = 0;
        for (const QString &line : output->log())
            count += line.contains(wanted) ? 1 : 0;
        return count;
    }

    std::shared_ptr<LinkOutput> linkOutput = std::make_shared<LinkOutput>();
    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();

private:
    mutable std::mutex m_pauseMutex;
    std::vector<std::chrono::milliseconds> m_pauses;
};

} // namespace qm::scanner::testing

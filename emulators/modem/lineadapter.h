#pragma once

#include "emulators/modem/linestage.h"

#include <QHash>
#include <QStringList>

#include <mutex>

// A line adapter: it passes bytes on until "@@@" takes it to its commands
// ("at@L2", "at@S3", ...), each answered with a one-character code, and "ato"
// sends it back on line. Every code is "0" unless the test gives a command
// letter another one.
//
//   auto adapter = std::make_shared<LineAdapter>();
//   adapter->setCode('S', "4");
namespace qm::emulators {

class LineAdapter final : public LineStage {
public:
    // The code that answers the commands "at@<letter>..." from now on.
    void setCode(char letter, const QByteArray &code);

    // Every command line that came ("@@@" too).
    QStringList commands() const;

    bool passing() const override;
    StageAnswer command(const QByteArray &bytes, LineFraming framing) override;
    std::optional<StageAnswer> escape(const QByteArray &bytes) override;

private:
    QByteArray perform(const QByteArray &line);

    mutable std::mutex m_mutex;
    bool m_online = true;
    QHash<char, QByteArray> m_codes;
    CommandLines m_lines;
    QStringList m_commands;
};

} // namespace qm::emulators

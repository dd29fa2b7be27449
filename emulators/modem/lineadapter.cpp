/*
 * Plays a line adapter that is either on line or taking commands, and notes each command it gets.
 * escape() leaves the on-line state and "ato" in perform() restores it. One mutex guards state,
 * codes and record, so a test may use them while another thread feeds bytes.
 */
#include "emulators/modem/lineadapter.h"

#include <cctype>

namespace qm::emulators {

namespace {

const QByteArray kEscape("@@@");
const QByteArray kGood("0\r\n");
const QByteArray kUnknown("1\r\n");

} // namespace

void LineAdapter::setCode(char letter, const QByteArray &code)
{
    const std::lock_guard lock(m_mutex);
    m_codes.insert(letter, code);
}

QStringList LineAdapter::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

bool LineAdapter::passing() const
{
    const std::lock_guard lock(m_mutex);
    return m_online;
}

StageAnswer LineAdapter::command(const QByteArray &bytes, LineFraming framing)
{
    Q_UNUSED(framing)
    const std::lock_guard lock(m_mutex);
    // The escape also works among commands: it drops a half-received line and is answered as good.
    if (bytes.contains(kEscape)) {
        m_commands.append(QString::fromLatin1(kEscape));
        m_lines.clear();
        return {kGood};
    }
    StageAnswer answer;
    for (const QByteArray &line : m_lines.feed(bytes)) {
        m_commands.append(QString::fromLatin1(line));
        answer.text += perform(line);
    }
    return answer;
}

std::optional<StageAnswer> LineAdapter::escape(const QByteArray &bytes)
{
    const std::lock_guard lock(m_mutex);
    if (!bytes.contains(kEscape))
        return std::nullopt;
    m_commands.append(QString::fromLatin1(kEscape));
    m_online = false;
    m_lines.clear();
    return StageAnswer{kGood};
}

// Runs under the lock that command() holds and must not take it again. For "at@s3" the letter at
// index 3 becomes 'S', so codes have to be set under capitals; with 'S' set to "4" the reply is
// "4\r\n".
QByteArray LineAdapter::perform(const QByteArray &line)
{
    const QByteArray lower = line.trimmed().toLower();
    if (lower == "ato") {
        m_online = true;
        return kGood;
    }
    if (!lower.startsWith("at@") || lower.size() < 4)
        return kUnknown;
    const auto letter = static_cast<char>(std::toupper(static_cast<unsigned char>(lower.at(3))));
    return m_codes.value(letter, QByteArray("0")) + "\r\n";
}

} // namespace qm::emulators

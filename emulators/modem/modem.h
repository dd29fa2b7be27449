#pragma once

#include "emulators/modem/linestage.h"

#include <QStringList>

#include <deque>
#include <initializer_list>
#include <mutex>

// A telephone modem that answers AT commands. It dials with the outcomes it is
// given (CONNECT when none are left), holds the carrier until it hangs up (ATH,
// DTR dropped, or the remote side), and takes "+++" on its own as the escape
// back to its commands. A modem that is switched off answers nothing.
//
//   auto modem = std::make_shared<Modem>();
//   modem->queueDials({Modem::Dial::NoCarrier, Modem::Dial::Connect});
namespace qm::emulators {

class Modem final : public LineStage {
public:
    enum class Dial { Connect, NoCarrier, NoDialtone, Busy, Silent };

    void setPresent(bool present);
    // Outcomes of the next dials, in order.
    void queueDials(std::initializer_list<Dial> outcomes);
    // CONNECT comes this long after the dial command.
    void setConnectDelay(std::chrono::milliseconds delay);
    // The remote side hangs up.
    void dropCarrier();

    // Every command line that came, as it came ("+++" too).
    QStringList commands() const;
    int dials() const;

    bool passing() const override;
    StageAnswer command(const QByteArray &bytes, LineFraming framing) override;
    std::optional<StageAnswer> escape(const QByteArray &bytes) override;
    std::optional<StageAnswer> dtr(bool on) override;
    std::optional<bool> carrier() const override;

private:
    QByteArray result(const char *code) const;
    QByteArray perform(const QByteArray &line, std::chrono::milliseconds &delay);
    QByteArray dial(std::chrono::milliseconds &delay);
    void hangUp();

    mutable std::mutex m_mutex;
    bool m_present = true;
    bool m_echo = true;
    bool m_carrier = false;
    bool m_online = false;
    bool m_dtr = true;
    std::deque<Dial> m_dials;
    std::chrono::milliseconds m_connectDelay{0};
    CommandLines m_lines;
    QStringList m_commands;
    int m_dialCount = 0;
};

} // namespace qm::emulators

/*
 * Builds the drain threads' settings from the header's defaults, letting one environment variable
 * replace a single pause; a bad value is logged, never fatal.
 */
#include "packetbuf/drainsettings.h"

#include "packetbuf/log.h"

#include <QByteArray>

namespace qm::packetbuf {

namespace {

constexpr char kRecordPauseVariable[] = "QUELMAR_RECORD_PAUSE_MS";
constexpr int kLongestRecordPause = 10000;

} // namespace

DrainSettings DrainSettings::fromEnvironment()
{
    DrainSettings settings;
    const QByteArray text = qgetenv(kRecordPauseVariable);
    // An unset variable and an empty one look alike here, so neither is warned about.
    if (text.isEmpty())
        return settings;
    bool ok = false;
    const int milliseconds = text.toInt(&ok);
    // toInt gives 0 on failure, so ok must be tested too: "0" is accepted, "2s" and "10001" keep
    // 100 ms.
    if (ok && milliseconds >= 0 && milliseconds <= kLongestRecordPause)
        settings.recordPause = std::chrono::milliseconds(milliseconds);
    else
        qCWarning(lcPacketBuffer).nospace() << kRecordPauseVariable << "=" << text << " is not 0.." << kLongestRecordPause
                                            << " ms; the pause stays " << settings.recordPause.count() << " ms";
    return settings;
}

} // namespace qm::packetbuf

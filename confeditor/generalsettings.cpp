/*
 * Carries the [groups] settings from ombrel.ini to the texts and switches of a dialog and back,
 * with a check in between. Loading turns keys into field texts, checking names the first refused
 * field, and saving turns the texts into numbers again. Saving does not repeat the check, so the
 * watch time and the retry counts must have passed it before. The thresholds may reach a save
 * unchecked while GQ417 is off, and are written in a way that allows for that.
 */
#include "confeditor/generalsettings.h"

#include "confeditor/texts.h"

#include <QRegularExpression>

namespace qm::confeditor {

namespace grp = ombrel::groups;

namespace {

constexpr int kMsPerSecond = 1000;
constexpr int kMaxWatchSeconds = 3600;
constexpr int kMaxRetries = 25;
constexpr double kMinDelta = 0.0001;
constexpr double kMaxDelta = 10.0;
constexpr int kMaxPort = 65535;

Refusal refusal(int control, const char16_t *message)
{
    return {control, QString::fromUtf16(message)};
}

bool isIntIn(const QString &text, int low, int high)
{
    // An empty field counts as 0, so the low limit of 1 used by the callers refuses it as well.
    return inRange(intOfField(text), low, high);
}

bool isDelta(const QString &text)
{
    return inRange(realOfField(text), kMinDelta, kMaxDelta);
}

// The dispatcher's trigger port: empty or 0 for no listener, else a TCP port.
bool isPort(const QString &text)
{
    // At most five digits keep the conversion within int, leaving only the upper limit to test:
    // 65535 passes, 65536 does not. Signs fail the pattern.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || (digits.match(trimmed).hasMatch() && trimmed.toInt() <= kMaxPort);
}

// A threshold that passes is written as a real number; a hidden one that does
// not is written back as the file held it.
void writeDelta(ombrel::SectionWriter<ombrel::Kind::Groups> &groups, const grp::RealKey &key, const QString &text)
{
    // Converting a text that fails the test would replace what the file held with some other
    // number.
    if (isDelta(text))
        groups.write(key, realOfField(text));
    else
        groups.writeText(key, text);
}

} // namespace

GeneralSettings loadGeneralSettings(const ombrel::Ombrel &ini)
{
    const auto groups = ini.snapshot().groups();
    GeneralSettings settings;
    // Whole seconds only: 1500 ms is shown as 1, and a save then stores 1000.
    settings.watchSeconds = QString::number(groups.read(grp::watch) / kMsPerSecond);
    settings.onePageToDB = groups.read(grp::OnePageToDB) != 0;
    settings.retryManual = QString::number(groups.read(grp::retry_manual));
    settings.retryAuto = QString::number(groups.read(grp::retry_auto));
    settings.port = groups.readText(grp::portserv);
    settings.gq417 = groups.read(grp::GQ417) != 0;
    // The thresholds are taken as text, so that a value which is not a number still reaches the
    // dialog and can be written back unchanged.
    settings.deltaCO2 = groups.readText(grp::gq417_deltaC02);
    settings.deltaN2 = groups.readText(grp::gq417_deltaN2);
    settings.deltaGrav = groups.readText(grp::gq417_deltaGrav);
    settings.log = groups.read(grp::log) != 0;
    settings.delOpenPort = groups.readText(grp::delOpenPort);
    settings.korrTime = groups.readText(grp::korrtime);
    settings.noWrite = groups.read(grp::noWrite) != 0;
    // This is only read: saveGeneralSettings does not write the key back.
    settings.showsMaintenance = groups.read(grp::chng) != 0;
    return settings;
}

Check checkGeneralSettings(const GeneralSettings &s)
{
    if (!isIntIn(s.watchSeconds, 1, kMaxWatchSeconds))
        return refusal(general::Watch, text::InvalidWatch);
    if (!isIntIn(s.retryManual, 1, kMaxRetries))
        return refusal(general::RetryManual, text::InvalidRetryManual);
    if (!isIntIn(s.retryAuto, 1, kMaxRetries))
        return refusal(general::RetryAuto, text::InvalidRetryAuto);
    if (s.gq417) {
        if (!isDelta(s.deltaCO2))
            return refusal(general::DeltaCO2, text::InvalidDeltaCO2);
        if (!isDelta(s.deltaN2))
            return refusal(general::DeltaN2, text::InvalidDeltaN2);
        if (!isDelta(s.deltaGrav))
            return refusal(general::DeltaGrav, text::InvalidDeltaGrav);
    }
    // The port is checked whatever GQ417 says, but after the thresholds, so a bad threshold is
    // reported first.
    if (!isPort(s.port))
        return refusal(general::Port, text::InvalidPort);
    return std::nullopt;
}

bool saveGeneralSettings(const ombrel::Ombrel &ini, const GeneralSettings &s)
{
    ombrel::Batch batch;
    auto groups = batch.groups();
    // The checked maximum of 3600 seconds gives 3600000 ms, well within int.
    groups.write(grp::watch, intOfField(s.watchSeconds) * kMsPerSecond);
    groups.write(grp::retry_manual, intOfField(s.retryManual));
    groups.write(grp::retry_auto, intOfField(s.retryAuto));
    groups.write(grp::OnePageToDB, s.onePageToDB ? 1 : 0);
    writeDelta(groups, grp::gq417_deltaC02, s.deltaCO2);
    writeDelta(groups, grp::gq417_deltaN2, s.deltaN2);
    writeDelta(groups, grp::gq417_deltaGrav, s.deltaGrav);
    groups.write(grp::GQ417, s.gq417 ? 1 : 0);
    // isPort ignores surrounding blanks, so they are dropped here to store the text that was
    // actually judged.
    groups.writeText(grp::portserv, s.port.trimmed());
    groups.writeText(grp::korrtime, s.korrTime);
    groups.writeText(grp::delOpenPort, s.delOpenPort);
    groups.write(grp::noWrite, s.noWrite ? 1 : 0);
    groups.write(grp::log, s.log ? 1 : 0);
    return ini.apply(batch);
}

} // namespace qm::confeditor

/*
 * Moves the server's settings between the ini section and ServSettings, and checks what is typed
 * into the settings dialog. A bad number is treated differently on each way in: one read from the
 * ini is replaced by its default with a warning, while one from the dialog is refused with a text
 * and the field to go back to. Both ways use the same ranges, so a number the dialog accepts also
 * passes when it is read back. checkSettingsEntry writes nothing itself; storing the result takes
 * a separate call of writeServSettings.
 */
#include "netserver/servsettings.h"

#include "netserver/log.h"
#include "netserver/texts.h"

namespace qm::netserver {

namespace {

namespace keys = ombrel::serv_par;

bool within(int value, SettingRange range)
{
    // Both ends belong to the range: port 65535 passes, 0 and 65536 do not.
    return value >= range.min && value <= range.max;
}

int checkedRead(const ombrel::SectionReader<ombrel::Kind::ServPar> &section,
                const ombrel::Key<ombrel::Kind::ServPar, int> &key, SettingRange range, int fallback)
{
    const int value = section.read(key);
    if (within(value, range))
        return value;
    qCWarning(lcNetServer).noquote() << QStringLiteral("[SERV_PAR] %1=%2 is outside %3..%4; %5 is used")
                                            .arg(QLatin1String(key.name))
                                            .arg(value)
                                            .arg(range.min)
                                            .arg(range.max)
                                            .arg(fallback);
    return fallback;
}

// One field of the dialog as a number within its range.
std::variant<int, SettingsProblem> number(const QString &text, int field, SettingRange range)
{
    bool ok = false;
    // toInt also fails on a number too large for an int, so 99999999999 is reported as not an
    // integer rather than as out of range.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return SettingsProblem{field, QString::fromUtf16(Text::NotAnInteger).arg(text)};
    if (!within(value, range))
        return SettingsProblem{field, QString::fromUtf16(Text::OutOfRange).arg(text).arg(range.min).arg(range.max)};
    return value;
}

} // namespace

ServSettings readServSettings(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    const auto section = snapshot.servPar();
    const ServSettings defaults;
    ServSettings settings;
    settings.port = checkedRead(section, keys::portserv, kPortRange, defaults.port);
    settings.tmWait = checkedRead(section, keys::tm_wait, kTmWaitRange, defaults.tmWait);
    settings.btWait = checkedRead(section, keys::bt_wait, kBtWaitRange, defaults.btWait);
    // Any number but 0 turns the receipts on; writeServSettings stores 1 or 0.
    settings.writeReceipts = section.read(keys::wr_receipt) != 0;
    settings.formWidth = section.read(keys::form_width);
    settings.formHeight = section.read(keys::form_height);
    settings.listenAddress = section.read(keys::listen_addr).trimmed();
    // A negative limit becomes 0, which stands for no limit.
    settings.peerLimit = std::max(0, section.read(keys::peer_limit));
    return settings;
}

bool writeServSettings(const ombrel::Ombrel &ini, const ServSettings &settings)
{
    ombrel::Batch batch;
    auto section = batch.servPar();
    // The ranges are not checked again here, so the caller has to pass settings that keep them.
    section.write(keys::portserv, settings.port);
    section.write(keys::tm_wait, settings.tmWait);
    section.write(keys::bt_wait, settings.btWait);
    section.write(keys::wr_receipt, settings.writeReceipts ? 1 : 0);
    return ini.apply(batch);
}

bool writeFormSize(const ombrel::Ombrel &ini, int width, int height)
{
    ombrel::Batch batch;
    batch.servPar().write(keys::form_width, width);
    batch.servPar().write(keys::form_height, height);
    return ini.apply(batch);
}

std::variant<ServSettings, SettingsProblem> checkSettingsEntry(const SettingsEntry &entry, const ServSettings &current)
{
    // Blank fields are looked for first; otherwise an empty port would be reported as not an
    // integer for field 1 instead of as missing entries for field 0.
    if (entry.port.trimmed().isEmpty() || entry.tmWait.trimmed().isEmpty() || entry.btWait.trimmed().isEmpty())
        return SettingsProblem{0, QString::fromUtf16(Text::NotAllParameters)};
    const auto port = number(entry.port, 1, kPortRange);
    if (const auto *problem = std::get_if<SettingsProblem>(&port))
        return *problem;
    const auto tmWait = number(entry.tmWait, 2, kTmWaitRange);
    if (const auto *problem = std::get_if<SettingsProblem>(&tmWait))
        return *problem;
    const auto btWait = number(entry.btWait, 3, kBtWaitRange);
    if (const auto *problem = std::get_if<SettingsProblem>(&btWait))
        return *problem;
    // Starting from the current settings keeps what the dialog does not hold: form size, listen
    // address and peer limit.
    ServSettings settings = current;
    settings.port = std::get<int>(port);
    settings.tmWait = std::get<int>(tmWait);
    settings.btWait = std::get<int>(btWait);
    settings.writeReceipts = entry.writeReceipts;
    return settings;
}

} // namespace qm::netserver

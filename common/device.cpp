/*
 * Converts device types to and from their texts by searching one shared table, so a new row serves
 * both directions.
 */
#include "common/device.h"

#include <array>
#include <utility>

namespace qm {

namespace {
const std::array<std::pair<DeviceType, const char *>, 8> kTypeTexts{{
    {DeviceType::Tarvenix, "tarvenix"},
    {DeviceType::Quindle, "quindle"},
    {DeviceType::Brastow, "brastow"},
    {DeviceType::Mirelda, "mirelda"},
    {DeviceType::Pendrel, "pendrel"},
    {DeviceType::Cosvari, "cosvari"},
    {DeviceType::Pelmark, "Pelmark"},
    {DeviceType::Delvane, "delvane"},
}};
} // namespace

DeviceType deviceTypeFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const auto &[type, name] : kTypeTexts) {
        // The whole trimmed text must match: " QUINDLE " is found, "quindle 2" gives Unknown.
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return type;
    }
    return DeviceType::Unknown;
}

QString deviceTypeText(DeviceType type)
{
    for (const auto &[t, name] : kTypeTexts) {
        if (t == type)
            return QString::fromLatin1(name);
    }
    // A type without a row gives a null string, which deviceTypeFromText turns into Unknown.
    return {};
}

} // namespace qm

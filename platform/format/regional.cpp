#include "platform/format/regional.h"

#include <mutex>
#include <optional>

namespace qm::format {

namespace {

std::mutex g_mutex;
std::optional<QString> g_countryCode;

} // namespace

QString countryCodeOf(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::Russia:
        return QStringLiteral("7");
    case QLocale::Ukraine:
        return QStringLiteral("380");
    default:
        return QStringLiteral("1");
    }
}

QString countryCode()
{
    std::lock_guard lock(g_mutex);
    if (!g_countryCode)
        g_countryCode = countryCodeOf(QLocale::system());
    return *g_countryCode;
}

void setCountryCode(const QString &code)
{
    std::lock_guard lock(g_mutex);
    if (code.isEmpty())
        g_countryCode.reset();
    else
        g_countryCode = code;
}

} // namespace qm::format

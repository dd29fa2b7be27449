#include "configurator/texts.h"

namespace qm::configurator {

QString inLanguage(const Text &text, UiLanguage language)
{
    return QString::fromUtf16(language == UiLanguage::Ukrainian ? text.ukrainian : text.russian);
}

UiLanguage languageOf(const QString &countryCode)
{
    if (countryCode == QLatin1String("7"))
        return UiLanguage::Russian;
    if (countryCode == QLatin1String("380"))
        return UiLanguage::Ukrainian;
    return UiLanguage::English;
}

QString conversionMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString writeFailedMessage(const QString &path)
{
    return QStringLiteral("Unable to write to %1").arg(path);
}

} // namespace qm::configurator

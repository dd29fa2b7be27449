#include "platform/ui/fonts.h"

#include <array>

namespace qm::ui {

namespace {

struct Alias {
    QLatin1StringView designFace;
    QLatin1StringView family;
    QFont::StyleHint hint;
};

constexpr std::array kAliases{
    Alias{QLatin1StringView("MS Sans Serif"), QLatin1StringView("Liberation Sans"), QFont::SansSerif},
    Alias{QLatin1StringView("Arial"), QLatin1StringView("Liberation Sans"), QFont::SansSerif},
    Alias{QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif"), QFont::Serif},
    Alias{QLatin1StringView("Courier New"), QLatin1StringView("Liberation Mono"), QFont::Monospace},
};

const Alias *aliasOf(const QString &designFace)
{
    for (const Alias &alias : kAliases)
        if (designFace.compare(alias.designFace, Qt::CaseInsensitive) == 0)
            return &alias;
    return nullptr;
}

} // namespace

QString fontFamily(const QString &designFace)
{
    const Alias *alias = aliasOf(designFace);
    return alias ? QString(alias->family) : designFace;
}

QFont designFont(const QString &designFace, qreal pointSize)
{
    QFont font(fontFamily(designFace));
    if (const Alias *alias = aliasOf(designFace))
        font.setStyleHint(alias->hint);
    // QFont takes only point sizes above zero, so a negative size keeps the default just as 0
    // does.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}

} // namespace qm::ui

/*
 * Picks one language form of a text as a QString, falling back to Russian for a value outside the
 * enumerators.
 */
#include "viewer/core/tabletexts.h"

namespace qm::viewer {

QString inLanguage(const TableText &text, UiLanguage language)
{
    switch (language) {
    case UiLanguage::Ukrainian:
        return QString::fromUtf16(text.ukrainian);
    case UiLanguage::English:
        return QString::fromUtf16(text.english);
    case UiLanguage::Russian:
        break;
    }
    return QString::fromUtf16(text.russian);
}

} // namespace qm::viewer

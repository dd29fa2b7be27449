/*
 * Picks the name of a calculation standard from one setting of the pipe's context and returns it
 * in the interface language.
 */
#include "viewer/core/calcstandards.h"

#include "viewer/core/pipecontext.h"

namespace qm::viewer {

namespace {
constexpr ThreeLanguageText kGost8563{u"ГОСТ 8.563", u"ГОСТ 8.563", u"GOST 8.563"};
// Serves both functions: flow outside the GOST mode and compressibility outside options 1 and 2,
// so an edit changes both.
constexpr ThreeLanguageText kRd50{u"РД50-213-80", u"РД50-213-80", u"RD50-213-80"};
} // namespace

QString FlowStandardText(const PipeContext &context, UiLanguage language)
{
    return inLanguage(context.Gost8563Mode ? kGost8563 : kRd50, language);
}

QString CompressibilityStandardText(const PipeContext &context, UiLanguage language)
{
    switch (context.CompressOption) {
    case 1:
        return QStringLiteral("GERG-91");
    case 2:
        return QStringLiteral("NX-19");
    default: // methods outside the three print as the first
        return inLanguage(kRd50, language);
    }
}

} // namespace qm::viewer

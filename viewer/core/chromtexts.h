#pragma once

#include "viewer/core/langtexts.h"

namespace qm::viewer {

// InitChromatographTexts: the chromatograph family of `texts` in texts.Language.
void InitChromatographTexts(LangTexts &texts);

} // namespace qm::viewer

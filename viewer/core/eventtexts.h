#pragma once

#include "viewer/core/langtexts.h"

namespace qm::viewer {

// InitEventDecoderTexts: the magnetic-field, battery and re-initialisation texts
// of `texts` in texts.Language.
void InitEventDecoderTexts(LangTexts &texts);

} // namespace qm::viewer

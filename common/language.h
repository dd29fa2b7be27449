#pragma once

namespace qm {

// Language of the user-visible texts; every text exists in the three.
enum class UiLanguage : int { Russian = 1, Ukrainian = 2, English = 3 };

} // namespace qm

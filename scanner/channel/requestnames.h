#pragma once

#include <QString>

namespace qm::scanner {

// The name of a request letter as the channel window and the result lines show it.
// 'w' and 'f' name different requests for Cosvari computers and for computers with
// noless25; any letter without a name is "Неизвестные данные".
QString RequestKindName(char letter, bool cosvari, bool noless25);

// The run byte of a record as text: 0, 1, 2 → "1", "2", "3"; 255 → "Все"; else empty.
QString RunNumberText(int runByte);

} // namespace qm::scanner

#pragma once

#include "adapter/declarations/packetcontext.h"
#include "platform/tables/database.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// The text of a stored alarm as the watched-alarm table ContAv and the alarm window
// show it: the two texts of the code from the family's alarm table of the "Types"
// database, with the parameter, the value or the system event between them.
namespace qm::adapter {

// A stored alarm, as far as its text and the monitor read it.
struct StoredAlarm {
    int family = kNoFamily;
    int pipeKey = 0;
    QDateTime time;
    int code = 0;      // T_Avar
    int parameter = 0; // T_Param
    float value = 0;
    std::uint8_t valueByte = 0; // the value's first byte: the system event of codes 7 and 0x87
};

// Field `Case1` and `Case2` of the code's row in the family's alarm table.
struct AlarmCaseTexts {
    QString before;
    QString after;
};

// The alarm table of a family: "TypeAv" (0 and 1), "TypeAvk" (2), "TypeAvCv" (3);
// empty for any other.
QString alarmTextTable(int family);

// The code's texts. A code that the table lacks, or a table that does not exist,
// gives two empty texts. Errors of the table layer reach the caller.
AlarmCaseTexts alarmCaseTexts(const tables::Database &types, int family, int code);

// Codes with a measured value: Case1, the parameter name, Case2 and the value with
// two decimals in 12 characters and " м3"; codes 7 and 0x87: Case1, the system
// event, Case2; other codes: Case1 and Case2. A parameter kind above 4 or a system
// event above 2 has no name: an empty one stands in its place.
QString alarmText(const StoredAlarm &alarm, const AlarmCaseTexts &texts);

} // namespace qm::adapter

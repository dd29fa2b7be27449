#pragma once

#include "viewer/core/langtexts.h"

#include <QString>

#include <array>
#include <cstdint>

// The texts of a chromatograph controller's diagnostic and intervention records:
// the controller's table and field numbers and its four-byte values put into words.
namespace qm::viewer {

using ValueBytes = std::array<std::uint8_t, 4>; // fields _0 to _3

// One diag23 row (low bytes).
struct DiagnosticRecord {
    int code = 0;  // Kod_Avar
    int table = 0; // Ind_Tabl; 200 and 201 mark a status of the chromatograph
    int field = 0; // Ind_Pole
    ValueBytes current{};
    ValueBytes setpoint{};
};

// One audi23 row (low bytes).
struct InterventionRecord {
    int table = 0; // Tabl
    int field = 0; // Pole
    ValueBytes oldValue{};
    ValueBytes newValue{};
    int unitCode = 0; // Edizm
    QString operatorName;
};

// What the texts depend on beside the record.
struct ChromDecodeContext {
    const LangTexts &texts;
    // Byte _0 is the lowest byte of a real when the pipe is polled every minute, the
    // highest otherwise.
    bool lowByteFirst = false;
    int chromType = 0; // TYP_CHROM; 2 is a PGC chromatograph
};

// Diagnostic record: message, object, current value, set value, unit. Intervention
// record: parameter, old value, new value, unit, operator.
using EventTexts = std::array<QString, 5>;

// `caseText` is Case1 of the code's row in TypeAvk23, in the interface's language.
EventTexts DecodeDiagnostic(const DiagnosticRecord &record, const QString &caseText, const ChromDecodeContext &context);

// `settingName` is Param of the Typevm23 row of the table and SettingLookupField.
EventTexts DecodeIntervention(const InterventionRecord &record, const QString &settingName,
                              const ChromDecodeContext &context);

// The Ind_Pole a setting's name is looked up by: 0 for the tables whose every field
// shares one name (4, 5, 13 and 17 to 26), the field itself for the others.
int SettingLookupField(int table, int field);

// The four bytes as a real in "%.3f" with the regional decimal separator; "  ?"
// for a value that is not a finite number.
QString RealText(const ValueBytes &bytes, bool lowByteFirst);

// A day of the month, or the n-th (or last) weekday of it: bit 7 clear, the day
// number in bits 0 to 4; set, the weekday in bits 3 to 5 and its rank in bits 0 to 2.
QString DayCodeText(std::uint8_t code, const LangTexts &texts);

} // namespace qm::viewer

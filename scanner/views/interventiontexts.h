#pragma once

#include <QString>

#include <cstdint>

// Names and values of the parameters an intervention record reports, per device
// family and type (tables in common/interventiontables.h). A value is the record's raw
// 4-byte field: Tarvenix-family and Cosvari values are little-endian, Mirelda
// values follow the computer's byte order (`swap`).
namespace qm::scanner {

// Empty for a code without a name.
QString TarvenixParamNames(int code);
QString QuindleParamNames(int code, bool ktr3coeff);
QString BrastowParamNames(int code);
// "[%.3d]" for a code without a name.
QString CosvariParamNames(int code, bool gost2005);

// What shapes a Mirelda name beside its code.
struct MireldaNameFlags {
    bool counterRun = false;         // CChannel::RunHasCounter
    bool gost2005 = false;           // [qorN] gost2005
    bool version38OrBoard21 = false; // CChannel::IsVersion38OrPlatform21
};
// "(%.3d)" for a code without a name; some names take pieces from the old or the
// new value's bytes.
QString MireldaParamNames(int code, const std::uint8_t *oldValue, const std::uint8_t *newValue,
                          const MireldaNameFlags &flags);

QString TarvenixParamValueText(int code, const std::uint8_t *value);
QString QuindleParamValueText(int code, const std::uint8_t *value);
QString BrastowParamValueText(int code, const std::uint8_t *value);
QString CosvariParamValueText(int code, const std::uint8_t *value);
// Some codes show another text in the old column than in the new one.
enum class ValueColumn { Old, New };
QString MireldaParamValueText(int code, const std::uint8_t *value, ValueColumn column, bool swap);

} // namespace qm::scanner

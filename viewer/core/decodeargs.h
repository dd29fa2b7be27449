#pragma once

#include <QString>

#include <cstdint>

// The rows of the event tables as the record decoders take them: the fields of
// an avar, vmesh or bezop row in the types the adapter stores them in (Long,
// Short, Float, Alpha), so that a view copies a row in as it reads it, and the
// texts the view took for it from the Types tables.
namespace qm::viewer {

// One avar row.
struct AvarDecodeArgs {
    std::int32_t AlarmCode = 0; // T_Avar; for family 3 T_Param × 256 + T_Avar
    double AlarmValue = 0;      // Val
    std::int16_t Bval = 0;
    std::int16_t T_PARAM = 0;
    std::int16_t N_Par = 0; // 255 in its low byte: the event names no parameter
    // Case1 and Case2 of the family's alarm table, Param of TYPEPAR and Syst of
    // TYPESYS, in the language of the interface.
    QString Case1, Case2, Param, Syst;
};

// One vmesh row: the changed parameter and its old and new value, as four bytes
// (least significant first) and as a real.
struct VmeshDecodeArgs {
    std::int16_t Ch_Par = 0;
    std::int16_t BVal11 = 0, BVal12 = 0, BVal13 = 0, BVal14 = 0;
    std::int16_t BVal21 = 0, BVal22 = 0, BVal23 = 0, BVal24 = 0;
    double Sval1 = 0, Sval2 = 0;
};

// One bezop row and CASE1 of the family's security table.
struct BezopDecodeArgs {
    std::int16_t Nit = 0;     // line of the event from 0; 255: no line
    std::int16_t N_Canal = 0; // 0 none, 1 configuration, 2 second and 3 first serial port
    std::int32_t Cod = 0;
    std::int16_t Dop_Cod1 = 0; // index of the short parameter names
    std::int16_t Dop_Cod2 = 0; // command number
    QString Name;              // Alpha 4: the object, the user say
    QString Case1;
};

} // namespace qm::viewer

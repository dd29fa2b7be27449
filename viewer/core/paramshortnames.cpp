/*
 * Builds the table of short parameter names for one firmware version. A constant table holds a
 * name for each index and, where it differs, a second spelling for version 45 on; ParamShortNames
 * picks one of the two for each row and returns them as strings.
 */
#include "viewer/core/paramshortnames.h"

namespace qm::viewer {

namespace {

// Each row: the name, and where firmware 45 writes it otherwise, its name there.
struct ShortName {
    const char16_t *name;
    // Null where the name is the same in all versions.
    const char16_t *fromVersion45;
};

// The position of a row is the index that records use, so a row added or removed in the middle
// would rename the ones after it. The length must match ParamShortNameTable, whose size bounds the
// loop below.
constexpr std::array<ShortName, 48> kShortNames{{
    {u"P", nullptr},          // 0
    {u"T", u"Т"},             // 1
    {u"dP", nullptr},         // 2
    {u"dPL", nullptr},        // 3
    {u"dPH", nullptr},        // 4
    {u"Pe", nullptr},         // 5
    {u"TC", u"ТС"},           // 6
    {u"De", nullptr},         // 7
    {u"Pe,TC", u"Pe,ТС"},     // 8
    {u"dP", nullptr},         // 9
    {u"P", nullptr},          // 10
    {u"P,dP", nullptr},       // 11
    {u"T", u"Т"},             // 12
    {u"T,dP", u"Т,dP"},       // 13
    {u"P,T", u"P,Т"},         // 14
    {u"P,T,dP", u"P,Т,dP"},   // 15
    {u"Q,V", nullptr},        // 16
    {u"P", nullptr},          // 17
    {u"T", u"Т"},             // 18
    {u"P,T", u"P,Т"},         // 19
    {u"dP", nullptr},         // 20
    {u"P,dP", nullptr},       // 21
    {u"T,dP", u"Т,dP"},       // 22
    {u"P,T,dP", u"P,Т,dP"},   // 23
    {u"dPH", nullptr},        // 24
    {u"P,dPH", nullptr},      // 25
    {u"T,dPH", u"Т,dPH"},     // 26
    {u"P,T,dPH", u"P,Т,dPH"}, // 27
    {u"dPH,dPL", u"dP,dPL"},  // 28
    {u"", nullptr},           // 29
    {u"", nullptr},           // 30
    {u"", nullptr},           // 31
    {u"Pe,TC", nullptr},      // 32
    {u"CIO", nullptr},        // 33
    {u"ADC", nullptr},        // 34
    {u"HART-CP", nullptr},    // 35
    {u"ZdMR", nullptr},       // 36
    {u"ZdP", nullptr},        // 37
    {u"ZdDe", nullptr},       // 38
    {u"Flow rate", nullptr},  // 39
    {u"Counter", nullptr},    // 40
    {u"PRT", nullptr},        // 41
    {u"Flow rate,", nullptr}, // 42
    {u"UrO", nullptr},        // 43
    {u"Hsv", nullptr},        // 44
    {u"V,P,T,Q", nullptr},    // 45
    {u"V", nullptr},          // 46
    {u"ТосТг", nullptr},      // 47
}};

} // namespace

ParamShortNameTable ParamShortNames(int dataVersion)
{
    ParamShortNameTable names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ShortName &row = kShortNames[i];
        // Index 28 gives "dPH,dPL" at version 44 and "dP,dPL" at 45. Index 1 looks alike in both,
        // but the Latin and the Cyrillic letter compare as different strings.
        names[i] = QString::fromUtf16(dataVersion >= 45 && row.fromVersion45 != nullptr ? row.fromVersion45 : row.name);
    }
    return names;
}

} // namespace qm::viewer

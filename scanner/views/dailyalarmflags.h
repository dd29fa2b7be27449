#pragma once

// The texts of the alarm flags of a daily-alarm situation (bits 0 to 61 of its flag
// word), as data: the daily-alarm view expands the flags with them, and they are
// kept here unchanged for every other reader of daily-alarm records. UTF-8.
namespace qm::scanner::dailyalarms {

inline constexpr const char *kDailyAlarmFlagNames[] = {
    "Нет питания",                         // 0
    "Неисправно измерение (АЦП)",          // 1
    "Нет связи с датчиком dP",             // 2
    "Нештатная единица dP",                // 3
    "Значение dP NAN",                     // 4
    "dР > dPмаксв",                        // 5
    "dР < dPминв",                         // 6
    "Нет связи с датчиком P",              // 7
    "Нештатная единица P",                 // 8
    "Значение P NAN",                      // 9
    "Р > Pмаксв",                          // 10
    "Р < Pминв",                           // 11
    "Нет связи с датчиком T",              // 12
    "Нештатная единица T",                 // 13
    "Значение T NAN",                      // 14
    "T > Tмаксв",                          // 15
    "T < Tминв",                           // 16
    "Нет связи с датчиком De",             // 17
    "Нештатная единица De",                // 18
    "Значение De NAN",                     // 19
    "De > Deмаксв",                        // 20
    "De < Deминв",                         // 21
    "Нет связи с датчиком Pe",             // 22
    "Нештатная единица Pe (резерв)",       // 23
    "Значение Pe NAN (резерв)",            // 24
    "Pe > Peмаксв",                        // 25
    "Pe < Peминв",                         // 26
    "dР > dPmax",                          // 27
    "dPотс < dР < dPmin",                  // 28
    "dP <= dРотс",                         // 29
    "Р > Pmax",                            // 30
    "Р < Pmin",                            // 31
    "T > Tmax",                            // 32
    "T < Tmin",                            // 33
    "De > Demax",                          // 34
    "De < Demin",                          // 35
    "Pe > Pemax",                          // 36
    "Pe < Pemin",                          // 37
    "Деление на ноль или знач. расх. NAN", // 38
    "Kсж <= 0",                            // 39
    "dP/P > dP/Pmaxмви",                   // 40
    "Re > Re_maxмви",                      // 41
    "Re < Re_minмви",                      // 42
    "Нарушены условия расчета",            // 43
    "Pабс > Pmaxмви",                      // 44
    "Pабс < Pminмви",                      // 45
    "T > Tmaxмви",                         // 46
    "T < Tminмви",                         // 47
    "Hcv > Hcvmaxмви",                     // 48
    "Hcv < Hcvminмви",                     // 49
    "Vi <= Viminмви",                      // 50
    "dР на несанкц. константе",            // 51
    "Р на несанкц. константе",             // 52
    "T на несанкц. константе",             // 53
    "De на несанкц. константе",            // 54
    "Ризб > 0.005 МПа",                    // 55
    "Qv > 65 м3/ч",                        // 56
    "Неисправно измерение (HART)",         // 57
    "dР на константе",                     // 58
    "Р на константе",                      // 59
    "T на константе",                      // 60
    "De на константе",                     // 61
};

// A counter run names these bits by its flow instead.
struct FlagName {
    int bit;
    const char *name;
};
inline constexpr FlagName kCounterRunFlagNames[] = {
    {27, "Qv > Qmax л"},
    {28, "Qстоп < Qv < Qmin л"},
    {29, "Qv <= Qстоп"},
    {51, "Qv на несанкц. константе"},
};

// Bit 43 is followed by the flow key's word: differential pressure, or not.
inline constexpr int kCalculationBit = 43;
inline constexpr const char *kCalculationByPressureDrop = " F";
inline constexpr const char *kCalculationOtherwise = " Кш";
// Bit 58 is followed by the word of the run's measurement.
inline constexpr int kConstantBit = 58;
inline constexpr const char *kConstantCounterRun = "Qv на константе";
inline constexpr const char *kConstantOtherwise = "dP на константе";

} // namespace qm::scanner::dailyalarms

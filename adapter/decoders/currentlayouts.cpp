#include "adapter/decoders/currentlayouts.h"

namespace qm::adapter::current {

namespace {

using O = Firmware21Option;

constexpr FloatField kMgnovFloats[] = {
    {"PerPress", 0},   {"StPress", 4},  {"Temp", 8},   {"SqRoot", 12}, {"CurrSpend", 16}, {"DaySpend", 20},
    {"YestSpend", 24}, {"Pritupl", 32}, {"Sher", 36},  {"Alfa", 40},   {"Eps", 44},       {"KTSu", 48},
    {"KSQ", 52},       {"KRE", 56},     {"NumRe", 60}, {"KQ0", 64},    {"KM", 68},        {"Zc", 72},
    {"A1", 76},        {"A2", 80},      {"A3", 84},    {"Kappa", 88},  {"KritT", 92},     {"Me", 96},
    {"Gasviz", 100},   {"S", 108},      {"Q1", 112},   {"Q2", 116},    {"B0", 120},       {"AbsP", 124},
};

constexpr MarkField kMgnovMarks[] = {
    {"PP", 0, O::B65Is1, MarkKind::Differential},
    {"PD", 4, O::None},
    {"PT", 8, O::B65Is1},
    {"PQ", 16, O::B65Bit5},
    {"PL", 162, O::B65Is1},
    {"PR", 84, O::B65Bit5, MarkKind::CounterOnly},
};

constexpr FloatField kShortFloats[] = {
    {"PerPress", 0}, {"StPress", 4}, {"Temp", 8}, {"CurrSpend", 12}, {"DaySpend", 16}, {"YestSpend", 20},
};

} // namespace

std::span<const FloatField> mgnovFloats()
{
    return kMgnovFloats;
}

std::span<const MarkField> mgnovMarks()
{
    return kMgnovMarks;
}

std::span<const FloatField> shortFloats()
{
    return kShortFloats;
}

} // namespace qm::adapter::current

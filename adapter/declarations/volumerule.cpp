/*
 * Finds how a route's rows hold Rasx by sending the letter to a daily, period or monthly lookup,
 * each of which reads the decoder's own layout declaration. A lookup that finds nothing returns an
 * empty optional, which means unknown and must not be taken for AsRead.
 */
#include "adapter/declarations/volumerule.h"

#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/summarylayouts.h"

#include <cstring>

namespace qm::adapter {

namespace {

std::optional<VolumeRule> ruleOfNumber(daily::Number number)
{
    switch (number) {
    case daily::Number::Float:
        return VolumeRule::AsRead;
    case daily::Number::Thousands:
        return VolumeRule::Thousands;
    case daily::Number::ThousandsUnlessCondensate:
        return VolumeRule::ThousandsUnlessCondensate;
    default:
        return std::nullopt;
    }
}

std::optional<VolumeRule> dailyRule(const char *decoder)
{
    std::span<const daily::NumberField> numbers;
    if (std::strcmp(decoder, daily::network::kDecoder) == 0)
        numbers = daily::network::numbers();
    else if (const daily::DailyLayout *layout = daily::layoutOf(decoder))
        numbers = layout->numbers;
    // A decoder without a daily layout leaves the span empty, so the loop is skipped and the
    // answer is nothing.
    for (const daily::NumberField &field : numbers) {
        if (std::strcmp(field.column, "Rasx") == 0)
            return ruleOfNumber(field.number);
    }
    return std::nullopt;
}

std::optional<VolumeRule> periodRule(const char *decoder, char letter)
{
    if (std::strcmp(decoder, period::network::kDecoder) == 0)
        return period::network::kVolume;
    if (const period::PeriodLayout *layout = period::layoutOf(decoder, letter))
        return layout->volume.volume;
    return std::nullopt;
}

std::optional<VolumeRule> monthRule(const char *decoder)
{
    if (summary::monthLayoutOf(decoder))
        return summary::kMonthVolume;
    return std::nullopt;
}

} // namespace

std::optional<VolumeRule> volumeRule(const Route &route, char letter)
{
    // Has to come first: the lookups pass the decoder's name to strcmp, which needs a real string.
    if (!route.decoder)
        return std::nullopt;
    switch (letter) {
    case 'd':
        return dailyRule(route.decoder);
    // These letters share one lookup, which still receives the letter, since a decoder's layout
    // may differ by it.
    case 'h':
    case 'r':
    case 'k':
        return periodRule(route.decoder, letter);
    case 'p':
        return monthRule(route.decoder);
    default:
        return std::nullopt;
    }
}

} // namespace qm::adapter

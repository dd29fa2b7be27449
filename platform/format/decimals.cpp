/*
 * Scans rising upper bounds and returns the decimals of the first one above the value, so 0.05
 * gives 5.
 */
#include "platform/format/decimals.h"

namespace qm::format {

int DecimalsByMagnitude(double value)
{
    struct Step {
        double below;
        int decimals;
    };
    static constexpr Step kSteps[] = {
        {0.0000001, 1}, {0.00001, 9}, {0.0001, 8}, {0.001, 7},  {0.01, 6},
        {0.1, 5},       {10, 4},      {1000, 3},   {100000, 2}, {10000000, 1},
    };
    for (const Step &step : kSteps) {
        // A bound itself belongs to the next step: 10 gives 3.
        if (value < step.below)
            return step.decimals;
    }
    return 0;
}

} // namespace qm::format

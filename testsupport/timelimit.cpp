/*
 * Takes the factor from the build and converts limits to int.
 */
#include "testsupport/timelimit.h"

namespace qm::test {

int timeFactor()
{
    return QUELMAR_TEST_TIME_FACTOR;
}

int timeLimitMs(std::chrono::milliseconds limit)
{
    return static_cast<int>(timeLimit(limit).count());
}

} // namespace qm::test

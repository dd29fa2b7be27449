#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qm::test {

// The kind of the typed error (tables::Error, archive::Error, ...) that `operation`
// throws; a test failure when it throws none.
template <typename Error>
auto errorKindOf(const std::function<void()> &operation) -> decltype(std::declval<const Error &>().kind())
{
    try {
        operation();
    } catch (const Error &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error";
    return {};
}

} // namespace qm::test

/*
 * Checks how one numbered line of the adapter calibration text is split into eight integers, and
 * which status and field count tell a short line from an absent one. Lines count from 1.
 */
#include "scanner/channel/adapterfile.h"

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using Status = AdapterFileLine::Status;

TEST(AdapterFile, LinesAndFields)
{
    // The third line holds the odd numbers: "x7" reads as 0, "12abc" as 12, and the value beyond
    // the int range stops at 2147483647.
    const QByteArray file = "1 2 3 4 5 6 7 8 \r\n"
                            "200 100 1 0 1 0 1234 1 \r\n"
                            "180 90 x7 -4 +5 12abc 99999999999 0\n"
                            "5 6 7\n";
    const struct {
        int line;
        Status status;
        int fieldsRead;
        std::array<int, 8> fields;
    } rows[] = {
        {1, Status::Ok, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, Status::Ok, 8, {200, 100, 1, 0, 1, 0, 1234, 1}},
        {3, Status::Ok, 8, {180, 90, 0, -4, 5, 12, 2147483647, 0}},
        {4, Status::FieldMissing, 3, {5, 6, 7}},
        {5, Status::FieldMissing, 0, {}},  // four lines are there: the fifth only lacks its fields
        {6, Status::LineMissing, 0, {}},
        {0, Status::LineMissing, 0, {}},
    };
    for (const auto &row : rows) {
        const AdapterFileLine parsed = parseAdapterFileLine(file, row.line);
        EXPECT_EQ(parsed.status, row.status) << row.line;
        EXPECT_EQ(parsed.fieldsRead, row.fieldsRead) << row.line;
        EXPECT_EQ(parsed.fields, row.fields) << row.line;
    }
}

TEST(AdapterFile, ShortFiles)
{
    EXPECT_EQ(parseAdapterFileLine("", 1).status, Status::FieldMissing);
    EXPECT_EQ(parseAdapterFileLine("", 2).status, Status::LineMissing);
    EXPECT_EQ(parseAdapterFileLine("1 2 3 4 5 6 7 8", 2).status, Status::FieldMissing);
    EXPECT_EQ(parseAdapterFileLine("1 2 3 4 5 6 7 8", 1).status, Status::Ok);
    EXPECT_EQ(parseAdapterFileLine("a\n", 3).status, Status::LineMissing);
}

} // namespace
} // namespace qm::scanner

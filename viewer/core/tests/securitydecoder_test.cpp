// The security decoder: the lines of the Mirelda family by event code, the channel
// and line parts, and every other family.
#include "viewer/core/securitydecoder.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

struct Row {
    int cod;
    int channel = 1;
    int nit = 255;
    int extra1 = 2;
    int extra2 = 5;
};

BezopDecodeArgs bezop(const Row &row)
{
    BezopDecodeArgs args;
    args.Cod = row.cod;
    args.N_Canal = std::int16_t(row.channel);
    args.Nit = std::int16_t(row.nit);
    args.Dop_Cod1 = std::int16_t(row.extra1);
    args.Dop_Cod2 = std::int16_t(row.extra2);
    args.Name = "Ivan";
    args.Case1 = QString::fromUtf8("Доступ");
    return args;
}

PipeContext pipeOf(FamilyCode family, int dataVersion = 30)
{
    PipeContext pipe;
    pipe.DeviceFamily = family;
    pipe.DataVersion = dataVersion;
    return pipe;
}

TEST(ViewerSecurityDecoder, MireldaLines)
{
    struct Case {
        const char *label;
        Row row;
        const char *text;
        const char *value;
        // The decoder hands the channel back in its result: 7 lies past the list, so its name is
        // blank and the channel becomes 0, while 1, 2 and 3 come back unchanged.
        int channelAfter;
        int dataVersion = 30;
    };
    // The two parameter group texts only look the same: the T is Latin under version 30 and
    // Cyrillic under 45, so retyping one breaks the match. Code 260 cut to a byte would be 4, a
    // command, yet it must give Case1 alone.
    const Case cases[] = {
        {"command through a channel past the list, first line",
         {4, 7, 0, 2, 5},
         "Доступ ( ) (dP) (ком.5) по нитке 1",
         "Ivan",
         0},
        {"access through the configuration port", {0, 1}, "Доступ (CFG)", "Ivan", 1},
        {"end of access through COM1", {1, 3, 2}, "Доступ (COM1) по нитке 3", "Ivan", 3},
        {"refused access keeps no name", {3, 2}, "Доступ (COM2)", "", 2},
        {"parameter group", {9, 1, 255, 13}, "Доступ (T,dP)", "", 1},
        {"parameter group from firmware 45", {11, 1, 255, 13}, "Доступ (Т,dP)", "", 1, 45},
        {"parameter index past the table", {5, 1, 255, 48}, "Доступ ()", "", 1},
        {"Case1 alone", {6, 2, 1}, "Доступ по нитке 2", "", 2},
        {"a code above 11", {12}, "Доступ", "", 1},
        {"a code above 255", {260}, "Доступ", "", 1},
    };
    for (const Case &c : cases) {
        const SecurityTexts texts =
            DescribeSecurityObject(bezop(c.row), pipeOf(FamilyCode::MireldaProtocol, c.dataVersion));
        EXPECT_EQ(texts.DecodedText, QString::fromUtf8(c.text)) << c.label;
        EXPECT_EQ(texts.EventValueText, QString::fromUtf8(c.value)) << c.label;
        EXPECT_EQ(texts.N_Canal, c.channelAfter) << c.label;
    }
}

TEST(ViewerSecurityDecoder, OtherFamiliesGiveCase1AndKeepTheChannel)
{
    for (const FamilyCode family : {FamilyCode::Tarvenix, FamilyCode::Cosvari, FamilyCode::PelmarkController}) {
        // The same input as the first Mirelda row, where channel 7 became 0 and the value was the
        // name.
        const SecurityTexts texts = DescribeSecurityObject(bezop({4, 7, 0}), pipeOf(family));
        EXPECT_EQ(texts.DecodedText, QString::fromUtf8("Доступ")) << int(family);
        EXPECT_EQ(texts.EventValueText, QString()) << int(family);
        EXPECT_EQ(texts.N_Canal, 7) << int(family);
    }
}

} // namespace
} // namespace qm::viewer

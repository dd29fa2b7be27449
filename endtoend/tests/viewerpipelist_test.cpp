// The viewer's pipe list over a home whose ident table the whole chain filled: the
// identification of each emulated family polled through the scanner, the packet
// buffer and the adapter, then the list the viewer builds from those rows.
#include "endtoend/tests/chain.h"

#include "common/config/tarvenix.h"
#include "viewer/core/databases.h"
#include "viewer/core/pipelist.h"

#include <QDir>

namespace qm::endtoend::test {
namespace {

using ViewerPipeListEndToEnd = ChainTest;

TEST_F(ViewerPipeListEndToEnd, PolledIdentificationsGiveOneCaptionPerPipe)
{
    startChain({mirelda(), tarvenix(), cosvari()});
    for (const int number : {1, 2, 1005})
        ASSERT_TRUE(offer(number, 'i')) << number;
    for (const int pipe : {11, 21, 10051}) {
        EXPECT_TRUE(pumpUntil([&] { return !rows(QStringLiteral("ident"), pipe).isEmpty(); }, 30s)) << pipe;
        EXPECT_EQ(rows(QStringLiteral("ident"), pipe), goldenRows(QStringLiteral("ident"), pipe));
    }

    const viewer::Databases databases =
        viewer::Databases::fromSettings(tarvenix::Tarvenix(QDir(homeDir()).filePath(QStringLiteral("Tarvenix.ini"))));
    std::vector<viewer::PipeEntry> entries = viewer::readPipeList(databases.varpel, QStringLiteral("Тр-пр."));
    viewer::sortPipeList(entries, viewer::PipeSort::Address);
    // The names as the devices sent them, padded to 16 characters in the rows.
    const std::vector<viewer::PipeEntry> expected = {
        {QStringLiteral("MR(1)Тр-пр.(1) : Нитка 1         "), 11},
        {QStringLiteral("TV(2)Тр-пр.(1) : Нитка 1         "), 21},
        {QStringLiteral("CV(1005)Тр-пр.(1) : Нитка 1         "), 10051},
    };
    EXPECT_EQ(entries, expected);
}

} // namespace
} // namespace qm::endtoend::test

// Hourly records from the pipe's start to the end of its first month, read through
// the whole chain: the record stamped with the start (1 March 2024 00:00, where
// ombrel.ini starts the pipe) is stored, and so is the hour that ends at midnight
// of the month's last day, with its end on the next day.
#include "endtoend/tests/chain.h"

#include <cstdio>

namespace qm::endtoend::test {
namespace {

constexpr int kPipe = 11;

class PipeStart : public ChainTest {};

TEST_F(PipeStart, EveryHourFromTheStartToTheMonthsEndIsStored)
{
    // Two hours at the start of March and four across its end, and no other records.
    const Computer generated{1,
                             QStringLiteral("mirelda"),
                             {QStringLiteral("--protocol"), QStringLiteral("mirelda"), QStringLiteral("--address"),
                              QStringLiteral("1"), QStringLiteral("--firmware"), QStringLiteral("30"),
                              QStringLiteral("--generate"), QStringLiteral("h,2024-03-01T00:00,2,1h"),
                              QStringLiteral("--generate"), QStringLiteral("h,2024-03-31T22:00,4,1h")}};
    startChain({generated});
    ASSERT_TRUE(offer(1, 'i'));
    ASSERT_TRUE(pumpUntil(
        [this] { return rows(QStringLiteral("ident"), kPipe) == goldenRows(QStringLiteral("ident"), kPipe); }, 15s));

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(offer(1, 'h'));
    const qsizetype expected = 6;
    ASSERT_TRUE(pumpUntil([&] { return rows(QStringLiteral("hour1"), kPipe).size() >= expected; }, 30s))
        << rows(QStringLiteral("hour1"), kPipe).join(QLatin1Char('\n')).toStdString();
    std::printf("%lld hourly records stored in %lld ms\n", qlonglong(expected), timer.elapsed());

    const QStringList hours = rows(QStringLiteral("hour1"), kPipe);
    ASSERT_EQ(hours.size(), expected) << hours.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hours.first().startsWith(QLatin1String("11,2024-03-01 00:00:00.000,2024-03-01 01:00:00.000,")))
        << hours.first().toStdString();
    EXPECT_EQ(hours.filter(QStringLiteral("11,2024-03-31 23:00:00.000,2024-04-01 00:00:00.000,")).size(), 1)
        << hours.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hours.last().startsWith(QLatin1String("11,2024-04-01 01:00:00.000,2024-04-01 02:00:00.000,")))
        << hours.last().toStdString();
}

} // namespace
} // namespace qm::endtoend::test

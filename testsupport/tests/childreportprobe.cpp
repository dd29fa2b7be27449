// A test program whose one test starts a program that writes a sanitizer report
// and passes by all it checks itself.
#include <QProcess>

#include <gtest/gtest.h>

TEST(ChildReportProbe, StartsAProgramThatReports)
{
    QProcess child;
    child.start(QStringLiteral(QUELMAR_REPORTING_CHILD), {});
    EXPECT_TRUE(child.waitForFinished(-1));
}

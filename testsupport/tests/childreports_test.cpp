// A sanitizer report of a program that a test started fails that test, naming the
// program.
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ChildReports, ChildReportFailsTheTestAndNamesTheProgram)
{
#ifndef QUELMAR_CHILD_REPORT_PROBE
    GTEST_SKIP() << "only a sanitized build (scripts/sanitize asan or tsan) writes reports";
#else
    QProcess probe;
    // One stream then holds both the test framework's result lines and what the probe prints as an
    // error.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(QUELMAR_CHILD_REPORT_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(probe.readAll());
    // The probe's own expectation passes, so a non-zero exit can come from the report check.
    EXPECT_NE(probe.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  FAILED  ] ChildReportProbe.StartsAProgramThatReports")))
        << output.toStdString();
    // The program's name and process id come from the name of the report file, not from its text.
    EXPECT_TRUE(output.contains(QStringLiteral("reportingchild (pid "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Sanitizer"))) << output.toStdString();
#endif
}

} // namespace

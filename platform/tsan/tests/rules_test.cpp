// The project's ThreadSanitizer suppressions against shapes of code of its own
// (raceprobe.cpp): the races are reported with every rule in place, the sound
// hand-overs pass, and the blind spots a rule stands for are reported without it.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// What the sanitizer says of one shape under a suppressions file.
struct Verdict {
    int reports = 0;
    // Stays -1 when the probe does not start or end in time; that is neither 66 nor 0, so no shape
    // passes by it.
    int exitCode = -1;
    QString output;
};

Verdict judge(const char *shape, const QString &suppressions = QStringLiteral(QUELMAR_TSAN_SUPPRESSIONS))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the TSAN_OPTIONS this test itself runs with. With exitcode=66 a probe that had a
    // report ends with 66, apart from the small numbers that the shapes return themselves.
    environment.insert(QStringLiteral("TSAN_OPTIONS"),
                       QStringLiteral("suppressions=%1:print_suppressions=0:exitcode=66").arg(suppressions));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    // The sanitizer writes its reports to stderr, while readAll() reads stdout: without the merge
    // no report would be counted.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(QUELMAR_RACEPROBE), {QString::fromLatin1(shape)});
    Verdict verdict;
    // Two minutes. A probe still running then is killed as `probe` is destroyed, and the defaults
    // go back, which fail either test.
    if (!probe.waitForFinished(120000))
        return verdict;
    verdict.output = QString::fromLocal8Bit(probe.readAll());
    verdict.reports = int(verdict.output.count(QStringLiteral("WARNING: ThreadSanitizer:")));
    verdict.exitCode = probe.exitCode();
    return verdict;
}

// The project's suppressions without one of its lines.
QString suppressionsWithout(const QTemporaryDir &folder, const QString &rule)
{
    QFile full(QStringLiteral(QUELMAR_TSAN_SUPPRESSIONS));
    EXPECT_TRUE(full.open(QIODevice::ReadOnly));
    QByteArray kept;
    int dropped = 0;
    for (const QByteArray &line : full.readAll().split('\n')) {
        // The whole line has to match, blanks at its ends aside, so a comment that only mentions
        // the rule is kept.
        if (line.trimmed() == rule.toUtf8())
            ++dropped;
        else
            kept += line + '\n';
    }
    // Were the rule reworded or gone from the file, the copy would still hold every line, and the
    // probe would be judged under the wrong rules.
    EXPECT_EQ(dropped, 1) << "no line " << rule.toStdString();
    // The copy lies in the caller's folder, which must outlive the probe's run; `less` is flushed
    // and closed as this function returns, before a probe reads it.
    const QString path = folder.filePath(QStringLiteral("tsan.supp"));
    QFile less(path);
    EXPECT_TRUE(less.open(QIODevice::WriteOnly));
    less.write(kept);
    return path;
}

// A shape's or a rule's name as a test's: letters, digits and underscores.
std::string testName(const char *text)
{
    std::string name = text;
    // GoogleTest takes no other characters in a parameter's name: race-in-slot becomes
    // race_in_slot. The cast is there because std::isalnum is undefined for a negative char.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

struct Shape {
    // A key of the probe's table of shapes. With an unknown one the probe exits with 2 and runs no
    // shape, which fails whatever `races` says.
    const char *name;
    bool races;
};

class TsanRules : public testing::TestWithParam<Shape> {};

TEST_P(TsanRules, ReportsTheRacesAndPassesTheHandOvers)
{
    const Shape shape = GetParam();
    const Verdict verdict = judge(shape.name);
    if (shape.races) {
        EXPECT_GT(verdict.reports, 0) << verdict.output.toStdString();
        EXPECT_EQ(verdict.exitCode, 66);
    } else {
        EXPECT_EQ(verdict.reports, 0) << verdict.output.toStdString();
        // 0 also means that the shape's own check held, such as the tally of 5 in
        // queued-call-to-thread.
        EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TsanRules,
                         testing::Values(Shape{"race-in-thread-run", true}, Shape{"race-in-slot", true},
                                         Shape{"race-after-child-process", true}, Shape{"race-in-qt-copy", true},
                                         Shape{"race-in-qt-fill", true},
                                         Shape{"array-resized-under-reader", true},
                                         Shape{"race-in-pool-tasks", true},
                                         Shape{"qt-array-let-go", false},
                                         Shape{"guarded-wait-until", false},
                                         Shape{"guarded-after-child-process", false},
                                         Shape{"thread-joined", false}, Shape{"value-after-wait", false},
                                         Shape{"value-after-ended-thread-waited", false},
                                         Shape{"queued-call-to-thread", false}, Shape{"qt-pool-tasks", false},
                                         Shape{"image-scaled", false}),
                         [](const testing::TestParamInfo<Shape> &info) { return testName(info.param.name); });

// A rule and a shape whose report it passes over.
struct Rule {
    const char *line;
    const char *shape;
};

class TsanRuleProofs : public testing::TestWithParam<Rule> {};

// TsanRules expects these same shapes to pass under the full file, so a report here shows that the
// dropped rule is what keeps them quiet. A rule that its shape no longer needs fails here.
TEST_P(TsanRuleProofs, TheShapeIsReportedWithoutTheRule)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Verdict verdict = judge(GetParam().shape, suppressionsWithout(folder, QString::fromLatin1(GetParam().line)));
    EXPECT_GT(verdict.reports, 0) << verdict.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, TsanRuleProofs,
                         testing::Values(Rule{"race:QWaitCondition::~QWaitCondition", "thread-joined"},
                                         Rule{"race:QMetaObject::invokeMethodImpl", "queued-call-to-thread"},
                                         Rule{"race:QRunnable::create", "image-scaled"},
                                         Rule{"race:QThreadPoolPrivate::enqueueTask", "image-scaled"},
                                         Rule{"called_from_lib:libglib-2.0.so.0", "queued-call-to-thread"},
                                         Rule{"called_from_lib:libQt6Gui.so.6", "image-scaled"}),
                         [](const testing::TestParamInfo<Rule> &info) { return testName(info.param.line); });

} // namespace

#include "testsupport/childreports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qm::test {

namespace {

constexpr const char *kReportStem = "report";

// The folder the started programs write their reports into, and the reports
// already told.
struct ReportFolder {
    QTemporaryDir dir;
    QSet<QString> told;
};

ReportFolder &folder()
{
    static ReportFolder reports;
    return reports;
}

// "report.<program>.<pid>": the sanitizer's name for a report file with log_exe_name.
QString programOf(const QString &fileName)
{
    const QStringList parts = fileName.split(u'.');
    return parts.mid(1, parts.size() - 2).join(u'.');
}

// The reports not told before, each as "<program> (pid N) wrote a sanitizer
// report:" and what it wrote.
std::string newReports()
{
    std::string text;
    const QStringList files = QDir(folder().dir.path())
                                  .entryList({QString::fromLatin1(kReportStem) + QStringLiteral(".*")}, QDir::Files,
                                             QDir::Name);
    for (const QString &name : files) {
        if (folder().told.contains(name))
            continue;
        folder().told.insert(name);
        QFile file(QDir(folder().dir.path()).filePath(name));
        const QByteArray report = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        text += QStringLiteral("%1 (pid %2) wrote a sanitizer report:\n")
                    .arg(programOf(name), name.section(u'.', -1))
                    .toStdString();
        text += report.toStdString();
    }
    return text;
}

// Appends the report folder to one sanitizer's options, after what they held:
// the last setting of an option wins.
void sendReportsToFolder(const char *variable, const QString &stem)
{
    std::string options;
    if (const char *before = std::getenv(variable))
        options = std::string(before) + ':';
    options += "log_path=" + QFile::encodeName(stem).toStdString() + ":log_exe_name=1";
    setenv(variable, options.c_str(), 1);
}

class ChildReportCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override
    {
        const std::string reports = newReports();
        if (!reports.empty())
            ADD_FAILURE() << "a program this test started reported:\n" << reports;
    }
};

} // namespace

bool watchChildReports()
{
    if (!folder().dir.isValid())
        return false;
    const QString stem = QDir(folder().dir.path()).filePath(QString::fromLatin1(kReportStem));
    for (const char *variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        sendReportsToFolder(variable, stem);
    testing::UnitTest::GetInstance()->listeners().Append(new ChildReportCheck);
    return true;
}

bool noChildReportsLeft()
{
    const std::string reports = newReports();
    if (reports.empty())
        return true;
    std::fprintf(stderr, "a program the tests started reported after the last test:\n%s", reports.c_str());
    return false;
}

} // namespace qm::test

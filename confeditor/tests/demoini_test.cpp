// The demo's ombrel.ini (scripts/demo/ombrel.ini) is a file this program writes:
// opened, and the general settings, every flow computer (each key its editor
// writes, as for a new one) and the poll groups saved as they were loaded, it
// keeps every line. A key the editor writes and the demo
// lacks would be added; a value it would write otherwise would change.
#include "confeditor/flowcomputer.h"
#include "confeditor/flowcomputersave.h"
#include "confeditor/generalsettings.h"
#include "confeditor/mainsettings.h"
#include "confeditor/pollgroupfile.h"
#include "confeditor/tests/fixture.h"

namespace qm::confeditor::test {
namespace {

class DemoIni : public ConfigTest {};

// The demo file with the addresses and the archives' start scripts/run puts in.
QStringList demoLines()
{
    QFile file(qEnvironmentVariable("QUELMAR_SOURCE_DIR") + QStringLiteral("/scripts/demo/ombrel.ini"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("@MIRELDA_PTY@"), QLatin1String("/dev/pts/3"))
        .replace(QLatin1String("@TARVENIX_PTY@"), QLatin1String("/dev/pts/4"))
        .replace(QLatin1String("@COSVARI_PORT@"), QLatin1String("40123"))
        .replace(QLatin1String("@SERVER_PORT@"), QLatin1String("40124"))
        .replace(QLatin1String("@YEAR_BASE@"), QLatin1String("2024"))
        .replace(QLatin1String("@MONTH_BASE@"), QLatin1String("3"));
    EXPECT_FALSE(text.contains(QLatin1Char('@')));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(DemoIni, SavedAsLoadedByTheConfigurationProgramItKeepsEveryLine)
{
    const QStringList demo = demoLines();
    writeIni(demo);
    const ombrel::Ombrel ini(iniPath(), ombrel::Reader::ConfigEditor);

    ASSERT_TRUE(prepareOnOpen(ini));
    ASSERT_TRUE(saveGeneralSettings(ini, loadGeneralSettings(ini)));
    const QList<int> computers = ini.computerNumbers();
    EXPECT_EQ(computers, (QList<int>{1, 2, 1005, 30001, 30002}));
    for (const int number : computers)
        ASSERT_TRUE(writeFlowComputer(ini, number, loadFlowComputer(ini, number))) << number;
    ASSERT_TRUE(savePollGroups(ini, loadOrCreatePollGroups(ini)));

    // As text, so that a failure shows the lines that differ.
    EXPECT_EQ(iniLines().join(QLatin1Char('\n')).toStdString(), demo.join(QLatin1Char('\n')).toStdString());
}

} // namespace
} // namespace qm::confeditor::test

/*
 * Checks how the Tarvenix.ini settings are found, read and written back. Each test gets an empty
 * home folder and an empty configuration folder, which two environment variables announce before a
 * Tarvenix object is made. Tests that need a filled file first copy the golden one into the home
 * folder, so a write never touches the original. Folder settings are compared as paths under that
 * home folder, other settings as the numbers or text they hold.
 */
#include "common/config/tarvenix.h"

#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::tarvenix {
namespace {

// QUELMAR_COMMON_FIXTURES is a macro that must expand to a string literal, since it is joined to
// "/" at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(QUELMAR_COMMON_FIXTURES "/") + QLatin1String(name);
}

// The variables belong to the whole process, so SetUp sets them for each test and TearDown takes
// them away again. The two folders are members, so they outlive the test body and are removed with
// the object.
class TarvenixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && config.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(config.path()));
    }
    void TearDown() override
    {
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_CONFIG_DIR");
    }
    QString inHome(const QString &relative) const { return QDir(home.path()).filePath(relative); }
    QString copyFixture()
    {
        const QString target = inHome(QStringLiteral("Tarvenix.ini"));
        // An EXPECT, since a gtest ASSERT cannot stand in a function that returns a value.
        // QFile::copy does not overwrite, so a second call within one test would fail here.
        EXPECT_TRUE(QFile::copy(fixture("Tarvenix.ini"), target));
        // QFile::copy carries the permissions over, and a golden file from a read-only source tree
        // would leave a copy that apply could not write.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QTemporaryDir home;
    QTemporaryDir config;
};

TEST_F(TarvenixTest, GoldenFileReadsWithFoldersMappedUnderTheHomeFolder)
{
    // Made in lower case while the file says "C:\Dispatch\Tables": the read has to find this
    // folder although the case differs.
    ASSERT_TRUE(QDir(home.path()).mkpath("dispatch/tables"));
    const Tarvenix ini = Tarvenix(copyFixture()).snapshot();

    // Folders: a drive letter dropped, found without case, defaults mapped the same way.
    EXPECT_EQ(ini.read(files::Base_Path), inHome("dispatch/tables"));
    // readText gives the setting's own text, with drive letter and backslashes, where read gives
    // the mapped folder.
    EXPECT_EQ(ini.readText(files::Base_Path), "C:\\Dispatch\\Tables");
    EXPECT_EQ(ini.read(files::Base_Rez), inHome("reserve/tablRez"));
    EXPECT_EQ(ini.read(files::Arch_Path), inHome("archive/month"));
    EXPECT_EQ(ini.read(files::Dbf_Path), inHome("dispatch/tabDbf"));
    EXPECT_EQ(ini.read(files::tembrinlib), inHome("dispatch/tembrinlib"));
    EXPECT_EQ(ini.readText(files::Dbf_Path), "c:\\dispatch\\tabDbf");

    EXPECT_EQ(ini.read(files::Reserv), 1);
    EXPECT_EQ(ini.read(files::TablePassword), "_kQ_");
    EXPECT_EQ(ini.read(firma::Name_F), QString::fromUtf8("ООО \"Газ-Восток\""));
    // The default is 5, as the test of the missing file shows, so 7 can only come from the file.
    EXPECT_EQ(ini.read(view::DayReport), 7);
    EXPECT_EQ(ini.read(view::Mode), "Workstation");
    EXPECT_EQ(ini.read(view::Control_Avar), "128,133,161");
    EXPECT_EQ(ini.read(view::DBF_Types), "dhx");
    EXPECT_EQ(ini.read(view::nakopl), 48);
    EXPECT_EQ(ini.read(view::Cykl), 3600);
    EXPECT_EQ(ini.read(view::Max_Period), 60);
    EXPECT_EQ(ini.read(view::FontStyle), 0);
    EXPECT_EQ(ini.read(view::FontStyleM), 1);
    EXPECT_EQ(ini.read(view::WindColor), 0x808000);
    EXPECT_EQ(ini.read(view::SummSutki), 1);
    EXPECT_EQ(ini.read(view::nStrok), 15);
    EXPECT_EQ(ini.read(view::Font), "MS Sans Serif");
    // Margins are text: the decimal comma comes back as it stands and is not turned into a number.
    EXPECT_EQ(ini.read(view::TopMarg), "12,5");
    EXPECT_EQ(ini.read(view::BotMarg), "10");
    // The value passed along, 9, does not displace the 6 that the file holds.
    EXPECT_EQ(ini.read(view::Hour1, 9), 6);
    EXPECT_EQ(ini.read(view::Min1, 30), 30);
    EXPECT_EQ(ini.read(pasportD::preds, 3), QString::fromUtf8("Петров П.П."));
    EXPECT_EQ(ini.read(pasportD::preds, 2), "");
    EXPECT_EQ(ini.read(colnames::davl), QString::fromUtf8("Давл."));
    EXPECT_EQ(ini.read(colnames::temper), QString::fromUtf8("Температура"));
    EXPECT_EQ(ini.read(grafnames::perepad), QString::fromUtf8("Перепад"));
    EXPECT_FALSE(ini.has(view::Refresh));
}

TEST_F(TarvenixTest, MissingFileGivesEveryDefault)
{
    // The home folder is new for this test and nothing is copied into it, so the path names no
    // file. Reading must still work, and a default folder is mapped under the home folder although
    // it does not exist.
    const Tarvenix ini(inHome("Tarvenix.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.read(files::Base_Path), inHome("dispatch/tables"));
    EXPECT_EQ(ini.read(firma::Name_F), QString::fromUtf8("Потребитель"));
    EXPECT_EQ(ini.read(view::Mode), "Tembrin");
    EXPECT_EQ(ini.read(view::DayReport), 5);
    EXPECT_EQ(ini.read(view::FontColor), 0xFFFFFF);
    EXPECT_EQ(ini.read(view::FontSize), 10);
    EXPECT_EQ(ini.read(files::TablePassword), "_kQ_");
    EXPECT_EQ(ini.read(files::ArchiverWait), 600);
}

TEST_F(TarvenixTest, WhatIsWrittenReadsBackTheSame)
{
    const Tarvenix ini(copyFixture());
    // The writes are gathered in the batch and reach the file only with apply, whose result must
    // be checked before anything is read back.
    Batch batch;
    batch.write(view::TembrinFiles, 0);
    batch.write(view::Control_Avar, QStringLiteral("128,130"));
    batch.write(files::Base_Path, QStringLiteral("d:\\data\\tables"));
    batch.write(firma::Name_F, QString::fromUtf8(" Потребитель 2 "));
    batch.write(view::Hour2, 23);
    batch.write(pasportD::preds, 6, QString::fromUtf8("Сидоров С.С."));
    ASSERT_TRUE(ini.apply(batch));

    // Reading a copy through a second object proves that the values are in the file itself and not
    // merely remembered by the object that wrote them.
    const QString fresh = inHome("fresh.ini");
    ASSERT_TRUE(QFile::copy(ini.path(), fresh));
    const Tarvenix copy(fresh);
    EXPECT_EQ(copy.read(view::TembrinFiles), 0);
    EXPECT_EQ(copy.read(view::Control_Avar), "128,130");
    EXPECT_EQ(copy.read(files::Base_Path), inHome("data/tables"));
    // The spaces at both ends must survive the trip through the file.
    EXPECT_EQ(copy.read(firma::Name_F), QString::fromUtf8(" Потребитель 2 "));
    EXPECT_EQ(copy.read(view::Hour2, 0), 23);
    EXPECT_EQ(copy.read(pasportD::preds, 6), QString::fromUtf8("Сидоров С.С."));
    // An entry the batch did not name keeps its value from the golden file.
    EXPECT_EQ(copy.read(pasportD::preds, 1), QString::fromUtf8("Иванов И.И."));
}

// The viewer, the adapter, the dispatcher and the configurator read the same file:
// the home folder's when it is there, else the configuration folder's.
TEST_F(TarvenixTest, ConfigLocationIsOneRuleForEveryProgram)
{
    const Reader readers[] = {Reader::Viewer, Reader::Adapter, Reader::Dispatcher, Reader::Configurator};
    // Neither folder has the file yet, and the path still has to be the configuration folder's.
    const QString inConfig = QDir(config.path()).filePath("Tarvenix.ini");
    for (const Reader reader : readers)
        EXPECT_EQ(Tarvenix::forReader(reader).path(), inConfig) << int(reader);

    QFile configured(inConfig);
    ASSERT_TRUE(configured.open(QIODevice::WriteOnly));
    configured.close();
    // Now both folders have the file, so the second loop shows that the home folder's wins for
    // each of the four readers.
    copyFixture();
    for (const Reader reader : readers)
        EXPECT_EQ(Tarvenix::forReader(reader).path(), inHome("Tarvenix.ini")) << int(reader);
}

} // namespace
} // namespace qm::tarvenix

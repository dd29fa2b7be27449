/*
 * Checks FileMap against real files in a temporary folder, looking at the bytes through the view
 * or reading the file back through QFile once the view is closed. Creation, growth, sharing,
 * failure and moving are covered.
 */
#include "platform/filemap/filemap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::filemap {
namespace {

// GoogleTest builds a new fixture for each test, so `dir` starts empty and shared.bin is missing
// until the test makes it.
class FileMapTest : public ::testing::Test {
protected:
    QString path(const char *name = "shared.bin") const { return dir.filePath(QLatin1String(name)); }
    void writeFile(const QByteArray &bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(FileMapTest, NewFileIsCreatedZeroFilled)
{
    FileMap map;
    ASSERT_TRUE(map.open(path(), 1000)) << map.errorString().toStdString();
    EXPECT_TRUE(map.created());
    EXPECT_EQ(map.size(), 1000u);
    EXPECT_TRUE(std::all_of(map.data(), map.data() + map.size(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(QFileInfo(path()).size(), 1000);
}

TEST_F(FileMapTest, ExistingFileKeepsItsBytesAndAShortOneGrows)
{
    writeFile("abc");
    FileMap map;
    ASSERT_TRUE(map.open(path(), 8));
    EXPECT_FALSE(map.created());
    // The length is given because the text holds zero bytes: 3 written bytes and 5 added ones make
    // 8.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(map.data()), 8), QByteArray("abc\0\0\0\0\0", 8));
    map.close();
    EXPECT_EQ(readFile().size(), 8);
}

TEST_F(FileMapTest, LongerFileIsMappedOnlyAsFarAsAsked)
{
    writeFile(QByteArray(20, 'x'));
    FileMap map;
    ASSERT_TRUE(map.open(path(), 5));
    // Index 4 is the last mapped byte; the 15 bytes after it must survive in the file.
    map.data()[4] = 'y';
    map.close();
    EXPECT_EQ(readFile(), QByteArray("xxxxyxxxxxxxxxxxxxxx"));
}

TEST_F(FileMapTest, TwoMappingsShareTheBytesAndTheFileKeepsThem)
{
    FileMap writer;
    FileMap reader;
    ASSERT_TRUE(writer.open(path(), 64));
    ASSERT_TRUE(reader.open(path(), 64));
    // The writer's open() already made the file, so the second one finds it.
    EXPECT_FALSE(reader.created());
    writer.data()[10] = 0x5A;
    EXPECT_EQ(reader.data()[10], 0x5A);
    writer.close();
    reader.close();
    EXPECT_EQ(static_cast<std::uint8_t>(readFile().at(10)), 0x5A);
}

TEST_F(FileMapTest, FailuresAreReported)
{
    FileMap map;
    EXPECT_FALSE(map.open(dir.path(), 16)); // a folder
    EXPECT_FALSE(map.errorString().isEmpty());
    // O_CREAT makes no parent folders, so the first open fails with ENOENT and is not retried.
    EXPECT_FALSE(map.open(dir.filePath("missing/sub/file"), 16));
    EXPECT_FALSE(map.open(path(), 0));
    EXPECT_FALSE(map.isOpen());
}

TEST_F(FileMapTest, MovedMappingStaysUsable)
{
    FileMap first;
    ASSERT_TRUE(first.open(path(), 4));
    first.data()[0] = 7;
    FileMap second = std::move(first);
    // The view's address passes to `second` and `first` holds null, so only one destructor unmaps
    // it.
    EXPECT_FALSE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.data()[0], 7);
}

} // namespace
} // namespace qm::filemap

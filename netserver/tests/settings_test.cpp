/*
 * Checks how the server's settings pass from typed text and from ombrel.ini into ServSettings, and
 * back to the file. Table rows feed checkSettingsEntry, which yields either complete settings or
 * one problem with its field and message. The file tests share a fixture that points
 * readServSettings, writeServSettings and writeFormSize at one ini file in a temporary folder.
 */
#include "netserver/servsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::netserver {
namespace {

TEST(ServSettings, AnEntryIsCheckedWholeBeforeAnythingIsTakenOver)
{
    const ServSettings current;
    const struct {
        SettingsEntry entry;
        int field; // 0: accepted, -1: "not all parameters"
        QString text;
    } cases[] = {
        {{"", "120", "300", false}, -1, QStringLiteral("Введены не все параметры")},
        {{"911", " ", "300", false}, -1, QStringLiteral("Введены не все параметры")},
        {{"9x1", "120", "300", false}, 1, QStringLiteral("'9x1' is not a valid integer value")},
        {{"0", "120", "300", false}, 1, QStringLiteral("'0' вне допустимых пределов 1..65535")},
        {{"65536", "120", "300", false}, 1, QStringLiteral("'65536' вне допустимых пределов 1..65535")},
        {{"911", "0", "300", false}, 2, QStringLiteral("'0' вне допустимых пределов 1..86400")},
        {{"911", "-5", "300", false}, 2, QStringLiteral("'-5' вне допустимых пределов 1..86400")},
        {{"911", "120", "0", false}, 3, QStringLiteral("'0' вне допустимых пределов 1..60000")},
        {{"911", "120", "abc", false}, 3, QStringLiteral("'abc' is not a valid integer value")},
        {{"65535", "1", "1", true}, 0, QString()},
    };
    for (const auto &c : cases) {
        const auto checked = checkSettingsEntry(c.entry, current);
        SCOPED_TRACE(c.entry.port.toStdString() + " " + c.entry.tmWait.toStdString() + " " +
                     c.entry.btWait.toStdString());
        if (c.field == 0) {
            ASSERT_TRUE(std::holds_alternative<ServSettings>(checked));
            const ServSettings &s = std::get<ServSettings>(checked);
            // These numbers belong to the table's single accepted row, which sits at the top of
            // the port range and at the bottom of both time ranges. Another accepted row would
            // need expected values of its own.
            EXPECT_EQ(s.port, 65535);
            EXPECT_EQ(s.tmWait, 1);
            EXPECT_EQ(s.btWait, 1);
            EXPECT_TRUE(s.writeReceipts);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SettingsProblem>(checked));
        // The table's -1 keeps an incomplete entry apart from an accepted one; the problem itself
        // carries field 0 there, so max(-1, 0) gives the number to compare.
        EXPECT_EQ(std::get<SettingsProblem>(checked).field, std::max(c.field, 0));
        EXPECT_EQ(std::get<SettingsProblem>(checked).text, c.text);
    }
}

// Each test gets a new folder, so no ini file exists until the test writes one, and the folder
// goes away with the fixture.
class ServSettingsFile : public ::testing::Test {
  protected:
    QString path() const { return dir_.filePath(QStringLiteral("ombrel.ini")); }
    ombrel::Ombrel ini() const { return ombrel::Ombrel(path(), ombrel::Reader::NetServer); }
    void writeFile(const QByteArray &text)
    {
        QFile file(path());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
};

TEST_F(ServSettingsFile, ReadsDefaultsAndReplacesValuesOutOfRange)
{
    const ServSettings missing = readServSettings(ini());
    EXPECT_EQ(missing.port, 911);
    EXPECT_EQ(missing.tmWait, 120);
    EXPECT_EQ(missing.btWait, 300);
    EXPECT_FALSE(missing.writeReceipts);
    EXPECT_EQ(missing.formWidth, 850);
    EXPECT_EQ(missing.formHeight, 368);
    EXPECT_EQ(missing.listenAddress, QString());
    EXPECT_EQ(missing.peerLimit, 16);

    // The port under [groups] must not be picked up: 70000 is above 65535, so the result is the
    // default 911, not 5000. A tm_wait of 0 falls back to 120 and 250 is kept. A negative
    // peer_limit becomes 0 rather than the default 16, and the address loses its spaces.
    writeFile("[groups]\r\nportserv=5000\r\n[SERV_PAR]\r\nportserv=70000\r\ntm_wait=0\r\nbt_wait=250\r\n"
              "wr_receipt=1\r\nlisten_addr= 127.0.0.1 \r\npeer_limit=-3\r\n");
    const ServSettings read = readServSettings(ini());
    EXPECT_EQ(read.port, 911);
    EXPECT_EQ(read.tmWait, 120);
    EXPECT_EQ(read.btWait, 250);
    EXPECT_TRUE(read.writeReceipts);
    EXPECT_EQ(read.listenAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(read.peerLimit, 0);
}

TEST_F(ServSettingsFile, WritesTheDialogKeysAndTheWindowSize)
{
    ServSettings settings;
    settings.port = 5911;
    settings.tmWait = 60;
    settings.btWait = 500;
    settings.writeReceipts = true;
    ASSERT_TRUE(writeServSettings(ini(), settings));
    ASSERT_TRUE(writeFormSize(ini(), 900, 400));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so key order and CRLF count. The second write must keep the
    // first one's keys, and the listen address and peer limit must not appear.
    EXPECT_EQ(file.readAll(), QByteArray("[SERV_PAR]\r\nportserv=5911\r\ntm_wait=60\r\nbt_wait=500\r\nwr_receipt=1\r\n"
                                         "form_width=900\r\nform_height=400\r\n"));
    const ServSettings read = readServSettings(ini());
    EXPECT_EQ(read.port, 5911);
    EXPECT_EQ(read.formWidth, 900);
}

} // namespace
} // namespace qm::netserver

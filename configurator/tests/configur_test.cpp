#include "configurator/configur.h"
#include "configurator/tests/support.h"

#include "common/captions.h"
#include "platform/codepage/codepage.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qm::configurator::test {
namespace {

class ConfigurTest : public ConfiguratorTest {
  protected:
    void SetUp() override
    {
        ConfiguratorTest::SetUp();
        qm::test::application();
    }

    // The form as it opens: shown, with the file read.
    TConfigur &openForm()
    {
        // A second call replaces the form and destroys the earlier one, so widget pointers taken
        // before it must be fetched again.
        form = std::make_unique<TConfigur>();
        form->show();
        return *form;
    }
    template <typename W = QWidget> W *child(const char *name) const
    {
        W *widget = form->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox *box(const char *name) const { return child<QCheckBox>(name); }
    // isHidden tells whether the widget itself is hidden; isVisible would also be false whenever a
    // parent is not on screen.
    bool shown(const char *name) const { return !child(name)->isHidden(); }
    void accept() const { child<QPushButton>("Button3")->click(); }
    // Sends the focus event straight to the field, so the window need not be active. sendEvent
    // returns after the event is handled, so the effect can be checked on the next line.
    void leave(QWidget *field, Qt::FocusReason reason = Qt::TabFocusReason) const
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
    }
    QString written(const tarvenix::Key<QString> &key) const { return settingsFile().read(key); }
    // Reads the number as text, so that the check sees what the file holds and not a converted
    // value.
    QString written(const tarvenix::Key<int> &key) const { return settingsFile().readText(key); }

    std::unique_ptr<TConfigur> form;
};

TEST_F(ConfigurTest, AcceptWritesTheExpectedFileAndTellsTheViewerAndThenTheAdapter)
{
    installFixture("Tarvenix.ini");
    std::vector<Received> log;
    // The adapter's window is created before the viewer's, so the order found in the log comes
    // from the sending and not from the creation. The log is declared first because both windows
    // add to it.
    StandIn adapter(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), log);
    StandIn viewer(QString::fromUtf16(Caption::ViewerClass), QStringLiteral("L 1"), log); // found by its class
    openForm();

    // "128 130,1281" ticks 128 and 130; "dhx" ticks the daily and operative kinds.
    EXPECT_TRUE(box("CheckBox1")->isChecked() && box("CheckBox2")->isChecked());
    EXPECT_FALSE(box("CheckBox3")->isChecked());
    EXPECT_TRUE(box("Par_2")->isChecked() && box("Par_4")->isChecked());
    EXPECT_EQ(child<QLineEdit>("PathTV")->text(), "C:\\Dispatch\\Tables");
    EXPECT_EQ(child<QLineEdit>("Kontr")->text(), "30");
    EXPECT_TRUE(shown("Panel4") && shown("PanVibor"));

    child<QLineEdit>("Name_F")->setText(QString::fromUtf8("ООО \"Облгаз\""));
    child<QLineEdit>("DayRp")->setText("07");
    child<QLineEdit>("PathArc")->setText("c:\\dispatch\\arc2");
    // A click toggles: CheckBox2 was ticked by code 130 and is cleared here, while CheckBox3 was
    // clear and becomes ticked.
    for (const char *name : {"Checkm3", "CheckBox2", "CheckBox3", "CheckBox10", "Par_0"})
        box(name)->click();
    accept();

    // Compared as text, so that a difference shows as a diff of lines.
    EXPECT_EQ(codepage::fromCp1251(bytesOf(iniPath())).toStdString(),
              codepage::fromCp1251(bytesOf(fixture("Tarvenix.accepted.ini"))).toStdString());
    EXPECT_EQ(log, (std::vector<Received>{{"L 1", 0x800, 0, 0}, {"KALMET", 0x800, 0, 0}}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigurTest, ABadDayWritesNothingSendsNothingAndKeepsTheFormOpen)
{
    installFixture("Tarvenix.ini");
    const QByteArray before = bytesOf(iniPath());
    std::vector<Received> log;
    StandIn adapter(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), log);
    openForm();
    // Changes a second setting, so that a save that wrote the other keys despite the bad day would
    // show in the byte comparison.
    box("Checkm3")->click();
    child<QLineEdit>("DayRp")->setText("1o");
    accept();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "'1o' is not a valid integer value");
    EXPECT_EQ(messages[0].caption, QString::fromUtf8("Конфигуратор"));
    EXPECT_EQ(bytesOf(iniPath()), before);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form->isVisible());

    // Clicked while the day field has the focus: one message, not one for leaving the field as well.
    messages.clear();
    // A widget has the keyboard focus only while its window is the active one; without this the
    // setFocus below would not count.
    QApplication::setActiveWindow(form.get());
    child("DayRp")->setFocus();
    // A simulated mouse press can move the focus as a real one does, which the click() used by
    // accept() does not.
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(child("DayRp")->hasFocus());

    child<QPushButton>("Button4")->click(); // "Отказ"
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(bytesOf(iniPath()), before);
    EXPECT_TRUE(log.empty());
}

TEST_F(ConfigurTest, LeavingTheDayFieldCutsTheDayToTheMonthsEndAndReportsText)
{
    openForm();
    auto *day = child<QLineEdit>("DayRp");
    day->setText("45");
    leave(day);
    EXPECT_EQ(day->text(), "31");
    // A day within the month stays as typed, blank included; only a day past 31 is rewritten in
    // the field.
    day->setText(" 7");
    leave(day);
    EXPECT_EQ(day->text(), " 7");
    EXPECT_TRUE(messages.empty());

    day->setText("x");
    leave(day, Qt::ActiveWindowFocusReason); // another window came forward: the field was not left
    EXPECT_TRUE(messages.empty());
    leave(day);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "'x' is not a valid integer value");
}

TEST_F(ConfigurTest, AWorkstationLocksTheFoldersAndCopiesAndWritesNoLegacyFiles)
{
    writeIni("[view]\nMode=Workstation\nTembrinFiles=1\n[Files]\nReserv=1\nDBF=1\n");
    openForm();
    EXPECT_FALSE(box("CheckTembrin")->isChecked());
    for (const char *name : {"CheckTembrin", "PathH", "Button5", "PathArc", "Button6", "CheckRez", "Label12", "PathRez",
                             "Button7", "CheckDBF", "Label13", "PathDBF", "Button8", "Kontr"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    for (const char *name : {"PathTV", "Button1", "Name_F", "DayRp", "CheckBox1", "Par_0"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(shown("PanVibor"));
    accept();
    // The file held 1, but the box is loaded as off on a workstation, and accepting writes that.
    // Reserv keeps its 1: its box is locked but still ticked, and a locked box is written like the
    // others.
    EXPECT_EQ(written(tarvenix::view::TembrinFiles), "0");
    EXPECT_EQ(written(tarvenix::files::Reserv), "1");
}

TEST_F(ConfigurTest, FolderFieldsOpenWithTheirSwitches)
{
    // Mode is not set to Workstation here, so the switches alone decide which folder fields are
    // open.
    writeIni("[Files]\nReserv=0\nDBF=0\n");
    openForm();
    EXPECT_FALSE(child("PathH")->isEnabled());
    EXPECT_FALSE(child("PathRez")->isEnabled() || child("Button7")->isEnabled());
    EXPECT_FALSE(shown("PanVibor"));
    box("CheckRez")->click();
    box("CheckDBF")->click();
    box("CheckTembrin")->click();
    for (const char *name : {"PathH", "Button5", "PathRez", "Button7", "PathDBF", "Button8"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(shown("PanVibor"));
    // A missing folder key shows the folder its default stands for.
    EXPECT_EQ(child<QLineEdit>("PathDBF")->text(), inHome("dispatch/tabDbf"));
}

TEST_F(ConfigurTest, HiddenPanelsStillWriteWhatTheirBoxesHold)
{
    // "dM" already stands in the order in which the letters are written, so it comes back
    // unchanged; "Md" would come back as "dM".
    writeIni("[view]\npanCS=0\nSutAv=1\nTextFile=0\nDBF_Types=dM\n[Files]\nDBF=0\n");
    openForm();
    EXPECT_FALSE(shown("Panel4"));
    EXPECT_FALSE(shown("PanVibor"));
    accept();
    EXPECT_EQ(written(tarvenix::view::SutAv), "1");
    EXPECT_EQ(written(tarvenix::view::TextFile), "0");
    EXPECT_EQ(written(tarvenix::view::DBF_Types), "dM");
}

TEST_F(ConfigurTest, AMalformedAlarmListStillLoadsTheKindsSoAcceptKeepsThem)
{
    writeIni("[view]\nControl_Avar=128,,130\nDBF_Types=dh\n");
    openForm();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "'' is not a valid integer value");
    EXPECT_TRUE(box("CheckBox1")->isChecked() && box("CheckBox2")->isChecked());
    EXPECT_TRUE(box("Par_2")->isChecked() && box("Par_4")->isChecked());
    accept();
    // The empty item between the commas is gone, because the list is built anew from the ticked
    // boxes. The kinds change from "dh" to "hd" for the same reason.
    EXPECT_EQ(written(tarvenix::view::Control_Avar), "128,130");
    EXPECT_EQ(written(tarvenix::view::DBF_Types), "hd");
}

TEST_F(ConfigurTest, TheFlowCheckIsWrittenOnlyWhenTheOperatorChangedIt)
{
    writeIni("[view]\nControl_Rasx=1500\n");
    openForm();
    auto *rows = child<QLineEdit>("Kontr");
    EXPECT_EQ(rows->text(), "150"); // three digits fit the field
    // Accepting the form untouched must not write the shortened 150 over the 1500 in the file.
    accept();
    EXPECT_EQ(written(tarvenix::view::Control_Rasx), "1500");

    openForm();
    rows = child<QLineEdit>("Kontr");
    // The typed digits have to replace the old ones, since the field is already full with three.
    // Keys are used because QLineEdit reports typing as an edit by the user, which it does not do
    // for setText.
    rows->selectAll();
    QTest::keyClicks(rows, "45");
    accept();
    EXPECT_EQ(written(tarvenix::view::Control_Rasx), "45");
}

TEST_F(ConfigurTest, CaptionsFollowTheCountryCode)
{
    // Code 380 gives the Ukrainian captions and 7 the Russian ones; 1 shows that another country
    // gets Russian as well. Texts are compared exactly, with the blank at the end of the title and
    // the repeated blanks inside the label.
    const struct {
        const char *country;
        const char *title, *accept, *alarm, *kind, *kindsLabel;
    } cases[] = {
        {"380", "Конфiгурування програми ", "Прийняти", "(MR) Початок роботы вiд акумулятора", "5 хв.. митт. данi",
         "Типи данiх, для якiх створюються  DBF бази"},
        {"7", "Конфигурация программы ", "Принять", "(MR) Начало работы от аккумулятора", "5 мин. мгнов. данные",
         "Типы данных, для которых создаются   DBF базы"},
        {"1", "Конфигурация программы ", "Принять", "(MR) Начало работы от аккумулятора", "5 мин. мгнов. данные",
         "Типы данных, для которых создаются   DBF базы"},
    };
    for (const auto &c : cases) {
        // The code has to be set before the form opens, because the captions are chosen when the
        // settings are read.
        format::setCountryCode(QString::fromLatin1(c.country));
        openForm();
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.title)) << c.country;
        EXPECT_EQ(child<QPushButton>("Button3")->text(), QString::fromUtf8(c.accept)) << c.country;
        EXPECT_EQ(box("CheckBox6")->text(), QString::fromUtf8(c.alarm)) << c.country;
        EXPECT_EQ(box("Par_7")->text(), QString::fromUtf8(c.kind)) << c.country;
        EXPECT_EQ(child<QLabel>("Label15")->text(), QString::fromUtf8(c.kindsLabel)) << c.country;
    }
}

} // namespace
} // namespace qm::configurator::test

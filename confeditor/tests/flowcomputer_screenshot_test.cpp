/*
 * Writes an ombrel.ini with seven flow computers, one per link kind, opens the editor on each and
 * saves a picture of it. The table in the test ties each section's number to one field that
 * belongs to its link, so the table and the file written in SetUp must be changed together. A
 * missing field or a picture that was not saved ends the test at once, while an invisible field or
 * a blank picture is recorded and the next dialog still follows.
 */
#include "confeditor/flowcomputer.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/ui/flowcomputerdialog.h"
#include "platform/ui/screenshot.h"
#include "testsupport/application.h"

#include <QImage>

namespace qm::confeditor {
namespace {

// The flow-computer editor on a real display, once per link kind, each with the
// fields of its link.
class FlowComputerScreenshotTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        // Widgets need an application object, so this comes before any dialog is made.
        qm::test::application();
        ConfigTest::SetUp();
        // The numbers are node × 1000 + address: 1003 is address 3 of node 1. The first computer
        // is on RS-485 at 9600 baud, which is what makes the br_9600 delay in [rts] matter to it.
        writeIni({"[rts]",
                  "br_9600=-20",
                  "[stuff1]",
                  "name=Уренгой",
                  "[stuff2]",
                  "name=Ямбург",
                  "[qor1]",
                  "name=ГРС Восток",
                  "type=mirelda",
                  "connect=direct",
                  "com=3",
                  "baudRate=9600",
                  "iterface=rs-485",
                  "nrun=2",
                  "run1=Нитка 1",
                  "run2=Нитка 2",
                  "stuff1=1",
                  "stuff2=2",
                  "press1=abs",
                  "press2=izb",
                  "substance1=gas",
                  "gas_dens1=1",
                  "substance2=gas",
                  "count2=1",
                  "count_type2=RVG G250",
                  "password=7731",
                  "nazvorg=ООО Газтранзит",
                  "[qor2]",
                  "name=ГРС Северная",
                  "type=tarvenix",
                  "connect=phone",
                  "com=4",
                  "atDial=atd84951234567",
                  "run1=Вход",
                  "stuff1=2",
                  "[qor1003]",
                  "name=Котельная завода",
                  "type=cosvari",
                  "connect=adapter",
                  "com=2",
                  "line=2",
                  "speed=4",
                  "run1=Котлы",
                  "[qor2004]",
                  "name=АГРС Лесная",
                  "type=pendrel",
                  "connect=radiopad",
                  "com=5",
                  "addr=R12",
                  "vPad=1",
                  "run1=Выход",
                  "[qor5]",
                  "name=ГРС Западная",
                  "type=quindle",
                  "connect=moscad",
                  "com=2",
                  "rtu=17",
                  "run1=Нитка А",
                  "[qor6]",
                  "name=ГРС Дальняя",
                  "type=brastow",
                  "connect=r_adapter",
                  "com=6",
                  "atDial=atd0612345",
                  "line=1",
                  "run1=Нитка Б",
                  "[qor7]",
                  "name=Хроматограф ГИС-3",
                  "type=Pelmark",
                  "connect=TCP",
                  "IP=10.20.0.15",
                  "PORT=911",
                  "typ_chrom=1",
                  "rpt_chrom=2",
                  "BaseDepth=2",
                  "MonthBase=3",
                  "YearBase=2024"});
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }
};

TEST_F(FlowComputerScreenshotTest, OnePerLinkKind)
{
    const struct {
        int number;
        // Ends the picture's name and labels failures, so each row needs a name of its own.
        const char *name;
        int linkField; // shown only for this link kind
    } shots[] = {{1, "direct", fc::BaudRate}, {2, "phone", fc::DialCommand},
                 {1003, "adapter", fc::Line}, {2004, "radio-modem", fc::RadioAddress},
                 {5, "moscad", fc::Rtu},      {6, "remote-adapter", fc::TransmitLevel},
                 {7, "tcp", fc::IpAddress}};
    for (const auto &shot : shots) {
        FlowComputerDialog dialog(ini(), shot.number);
        dialog.show();
        // The dialog's widgets are looked up by object name, "id" followed by the field's number;
        // the result is null when no widget has that name.
        auto *field = dialog.findChild<QWidget *>(QStringLiteral("id%1").arg(shot.linkField));
        ASSERT_NE(field, nullptr);
        // A child counts as visible only while its window is shown, so show() has to come first.
        EXPECT_TRUE(field->isVisible()) << shot.name;
        const QString path = ui::saveScreenshot(&dialog, QStringLiteral("ulmaro-flow-computer-") + shot.name);
        ASSERT_FALSE(path.isEmpty()) << shot.name;
        // Reads the picture back from disk, so the saved file is judged and not the widget.
        EXPECT_FALSE(ui::looksBlank(QImage(path))) << path.toStdString();
    }
}

} // namespace
} // namespace qm::confeditor

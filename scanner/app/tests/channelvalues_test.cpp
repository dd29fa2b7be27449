// An instantaneous read of each family's emulated flow computer, started from the
// main dialog as an operator starts it, without "Запись в БД": the channel window
// shows the six values of the reply that the result dialog shows, which are the
// device's, in the byte order the device uses, whatever keys its section lacks.
#include "emulators/device/deviceemulator.h"
#include "emulators/device/factreplies.h"
#include "scanner/views/resultdialoghost.h"
#include "testsupport/eventpump.h"
#include "testsupport/screenshot.h"
#include "windowsfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>

namespace qm::scanner::app::testing {
namespace {

using namespace std::chrono_literals;

// The window's values 1044..1049 and the captions of the same values in the
// family's result dialog.
using Captions = std::array<const char *, 6>;
constexpr Captions kMireldaCaptions{"Перепад давления:", "Статическое давление:", "Температура:",
                                    "Текущий расход:",   "Объем с начала суток:", "Объем за прошлые сутки:"};
constexpr Captions kMirelda45Captions{
    "Перепад давления:", "Статическое давление:",         "Температура:",
    "Текущий расход:",   "Основн. объем с начала суток:", "Основн. объем за прошлые сутки:"};
constexpr Captions kCosvariCaptions{"Перепад давления, кгс/м2", "Статическое давление, кгс/см2",
                                    "Температура, град C",      "Текущий расход, м3/час",
                                    "Объем с начала суток, м3", "Объем за прошлые сутки, м3"};

struct PolledFamily {
    const char *name;
    emulators::DeviceIdentity device;
    int number;
    const char *keys; // of the computer's section beyond its link; none says how it orders its bytes
    const char *dialog;
    Captions captions;
};

void PrintTo(const PolledFamily &family, std::ostream *out)
{
    *out << family.name;
}

emulators::DeviceIdentity lowByteFirst(emulators::DeviceIdentity device)
{
    device.bigEndian = false;
    return device;
}

const PolledFamily kFamilies[] = {
    {"Mirelda",
     {emulators::Protocol::Mirelda, 3, 30},
     3,
     "type=MIRELDA\nnVersPO=30\n",
     "MireldaInstantValuesDlgProc",
     kMireldaCaptions},
    {"MireldaLowByteFirst", lowByteFirst({emulators::Protocol::Mirelda, 3, 30}), 3, "type=MIRELDA\nnVersPO=30\n",
     "MireldaInstantValuesDlgProc", kMireldaCaptions},
    {"Mirelda45",
     {emulators::Protocol::Mirelda, 3, 45},
     3,
     "type=MIRELDA\nnVersPO=45\n",
     "MireldaInstantValuesDlgProc",
     kMirelda45Captions},
    {"Delvane",
     {emulators::Protocol::Mirelda, 3, 30, 1, true},
     3,
     "type=DELVANE\nnVersPO=30\n",
     "MireldaInstantValuesDlgProc",
     kMireldaCaptions},
    {"Tarvenix",
     {emulators::Protocol::Tarvenix, 2, 20},
     2,
     "type=TARVENIX\n",
     "TarvenixInstantValuesDlgProc",
     kMireldaCaptions},
    {"Cosvari",
     {emulators::Protocol::Cosvari, 5, 30},
     1005,
     "type=COSVARI\n",
     "CosvariInstantValuesDlgProc",
     kCosvariCaptions},
};

// What the device tells it reads, in the order of the window's values.
std::array<double, 6> deviceValues()
{
    const emulators::InstantReadings v{};
    return {v.differentialPressure, v.pressure, v.temperature, v.flow, v.volumeToday, v.volumeYesterday};
}

void installFacts(emulators::DeviceModel &device)
{
    switch (device.identity().protocol) {
    case emulators::Protocol::Mirelda: {
        emulators::ComputerFacts facts;
        facts.protocolVersion = device.identity().firmware;
        emulators::installFactReplies(device, facts);
        break;
    }
    case emulators::Protocol::Tarvenix:
        emulators::installTarvenixFactReplies(device, {});
        break;
    case emulators::Protocol::Cosvari:
        emulators::installCosvariFactReplies(device, {});
        break;
    case emulators::Protocol::Controller:
        break;
    }
}

// The lines a dialog shows: those of its text box, a row of its list each (cells
// apart by a tab).
QStringList shownLines(const QDialog &dialog)
{
    QStringList lines;
    for (const QPlainTextEdit *box : dialog.findChildren<QPlainTextEdit *>())
        lines += box->toPlainText().split(QLatin1Char('\n'));
    for (const QTableWidget *list : dialog.findChildren<QTableWidget *>()) {
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << (list->item(row, column) ? list->item(row, column)->text() : QString());
            lines << cells.join(QLatin1Char('\t'));
        }
    }
    return lines;
}

// The number a dialog's line shows after its caption.
std::optional<double> shownValue(const QStringList &lines, const QString &caption)
{
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?"));
    for (const QString &line : lines) {
        if (!line.startsWith(caption))
            continue;
        const QRegularExpressionMatch match = number.match(line, caption.size());
        return match.hasMatch() ? std::optional(match.captured().toDouble()) : std::nullopt;
    }
    return std::nullopt;
}

bool agrees(double shown, double expected)
{
    return std::fabs(shown - expected) <= 1e-4 * std::fabs(expected);
}

class ChannelWindowAgrees : public WindowsTest, public ::testing::WithParamInterface<PolledFamily> {
  protected:
    void TearDown() override
    {
        dialog.reset();
        coreEngine.reset();
        core.reset();
        line.stop();
        WindowsTest::TearDown();
    }

    // The scanner's windows over its core, with the result dialogs of the program,
    // each of which keeps its lines here and is closed as the operator reads it.
    void openScanner(const PolledFamily &family)
    {
        QString link;
        if (family.device.protocol == emulators::Protocol::Cosvari) {
            link = QStringLiteral("com=3\nconnect=TCP\nIP=127.0.0.1\nPORT=%1\nbaudRate=9600\n").arg(line.startTcp());
        } else {
            link = QStringLiteral("com=1\nconnect=DIRECT\nbaudRate=9600\n");
            ports = QStringLiteral("[ports]\ncom1=%1\n").arg(line.startPty());
        }
        writeIni(QStringLiteral("[groups]\nlastGr=0\nwatch=60000\n%1[qor%2]\nname=ГРС Южная\nrun1=Нитка 1\n%3"
                                "repeat=3\nwait=1000\ninterval=100\npreamb=2\n%4")
                     .arg(ports)
                     .arg(family.number)
                     .arg(link, QString::fromLatin1(family.keys)));

        std::vector<ScannerDialog> dialogs = scannerDialogs();
        for (ScannerDialog &each : dialogs) {
            each.make = [this, make = each.make, procedure = QString::fromLatin1(each.procedure)](
                            CChannel &channel, const DialogContext &context) {
                QDialog *shown = make(channel, context);
                dialogLines[procedure] = shownLines(*shown);
                QTimer::singleShot(0, shown, &QDialog::reject);
                return shown;
            };
        }
        auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{ini()});
        environment->pause = [](const StopSignal &stop, std::chrono::milliseconds) { return !stop.requested(); };
        environment->resultDialogs = std::make_shared<ResultDialogs>(bridge, dialogs);
        windows = std::make_unique<ScannerWindows>(ini(), systemLocalTime, [&family] { return qint64(family.number); });
        core = std::make_unique<ScannerCore>(environment, windowOutputs(*windows, logFile, bridge),
                                             std::make_shared<PacketRoad>(), nullptr);
        coreEngine = std::make_unique<CoreEngine>(*core);
        dialog = std::make_unique<MainDialog>(ini(), *coreEngine, *windows, logFile, true);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // A request of the kind behind radio button `kind` to run 1 of the computer, as
    // clicked in the main dialog; its channel once its result line came and it ended.
    int poll(qint64 number, int kind)
    {
        auto *computer = control<QLineEdit>(dialog.get(), 1024);
        computer->clear();
        QTest::keyClicks(computer, QString::number(number));
        clickBox(control<QAbstractButton>(dialog.get(), kind));
        QTest::mouseClick(control<QAbstractButton>(dialog.get(), 1030), Qt::LeftButton); // "Начать опрос"
        const int channel = core->channels().computerMap().channelOf(number).value_or(0);
        const int before = resultLines(channel);
        EXPECT_TRUE(qm::test::pumpUntil([&] { return resultLines(channel) > before; }, 20s));
        EXPECT_TRUE(core->WaitUntilFree(channel, 20s));
        return channel;
    }

    // A click on the mark of a radio or check box, where the operator clicks.
    static void clickBox(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    int resultLines(int channel)
    {
        return int(control<QPlainTextEdit>(&windows->channel(channel), 1035)->toPlainText().count(QLatin1Char('\n')));
    }

    QString windowText(int channel, int id) { return control<QLabel>(&windows->channel(channel), id)->text(); }

    emulators::DeviceEmulator line;
    QString ports;
    std::unique_ptr<ScannerCore> core;
    std::unique_ptr<CoreEngine> coreEngine;
    QMap<QString, QStringList> dialogLines;
};

TEST_P(ChannelWindowAgrees, WithTheResultDialogAndTheDevice)
{
    const PolledFamily &family = GetParam();
    auto device = std::make_shared<emulators::DeviceModel>(family.device);
    installFacts(*device);
    line.addDevice(device);
    openScanner(family);

    // Reads to be viewed: "Запись в БД" off. The identification first, as the demo
    // asks for it: it tells the byte order of a Mirelda-protocol computer.
    auto *toDatabase = control<QAbstractButton>(dialog.get(), 1050);
    clickBox(toDatabase);
    ASSERT_FALSE(toDatabase->isChecked());
    poll(family.number, 1000);
    const int channel = poll(family.number, 1002);
    const QStringList lines = dialogLines.value(QLatin1String(family.dialog));
    ASSERT_FALSE(lines.isEmpty())
        << family.dialog << " was not shown; the channel's lines:\n"
        << control<QPlainTextEdit>(&windows->channel(channel), 1035)->toPlainText().toStdString()
        << control<QPlainTextEdit>(&windows->channel(channel), 1031)->toPlainText().toStdString();

    const std::array<double, 6> told = deviceValues();
    for (int k = 0; k < 6; ++k) {
        const QString caption = QString::fromUtf8(family.captions[std::size_t(k)]);
        const QString window = windowText(channel, 1044 + k);
        const std::optional<double> shown = shownValue(lines, caption);
        ASSERT_TRUE(shown) << caption.toStdString() << " not in\n" << lines.join(u'\n').toStdString();
        bool number = false;
        const double inWindow = window.toDouble(&number);
        EXPECT_TRUE(number && agrees(inWindow, *shown))
            << caption.toStdString() << " window " << window.toStdString() << ", dialog " << *shown;
        EXPECT_TRUE(agrees(*shown, told[std::size_t(k)]))
            << caption.toStdString() << " dialog " << *shown << ", device " << told[std::size_t(k)];
    }
    EXPECT_EQ(windowText(channel, 1080), QStringLiteral("Перепад:")) << "an orifice run";

    if (family.device.protocol == emulators::Protocol::Tarvenix) {
        QTest::mouseClick(dialog->channelBox(channel), Qt::LeftButton);
        qm::test::expectScreenshot(&windows->channel(channel), QStringLiteral("scanner_channel_tarvenix_instant"));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ChannelWindowAgrees, ::testing::ValuesIn(kFamilies),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::scanner::app::testing

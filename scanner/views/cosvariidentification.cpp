/*
 * Shows the identification reply of a Cosvari computer as a read-only dialog with a parameter list
 * and the device clock. The constructor does all the work: it takes the channel's reply frame,
 * fills the list through fillList, which calls addPipe for each pipe block, and then adds the
 * clock and a button that closes the dialog. Settings common to the computer lie behind the pipe
 * blocks, and one byte there also holds a bit for each pipe, so addPipe needs the whole reply and
 * not just its block.
 */
#include "scanner/views/identification.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/identificationparts.h"
#include "scanner/views/identificationtexts.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/viewtexts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::scanner {

namespace {

// Reply offsets.
constexpr int kPipeCount = 4;
// Pipe blocks start at 5, 43 and 81, and the third ends just before byte 119, where the common
// settings begin. There is no room for a fourth.
constexpr int kPipeBlocks = 5, kPipeBlockSize = 38;
constexpr int kMethods = 119; // bits 0-1 calculation, 4 + i pipe i's tube, 7 expansion
constexpr int kContractHour = 120, kInterval = 121, kFirmware = 122;
constexpr int kClock = 123; // month, day, year, hour, minute, second

// A pipe's block.
constexpr int kGaugeSensor = 16, kFlowMethod = 17, kPulseValue = 18, kQmin = 22, kQmax = 26;
constexpr int kPressureLimit = 30, kDifferentialLimit = 34;
constexpr int kCounter = 4;

QString pick(bool set, QStringView whenSet, QStringView whenClear) { return (set ? whenSet : whenClear).toString(); }

// The pipe index counts from 0, while the caption counts from 1. A counter pipe gets its pulse
// value and flow limits; the others get the kind of differential device and the differential
// limit.
void addPipe(CParamList &list, const std::uint8_t *reply, int pipe)
{
    const std::uint8_t *block = reply + kPipeBlocks + kPipeBlockSize * pipe;
    const int method = block[kFlowMethod];
    const bool counter = method == kCounter;
    list.AddBlankRow();
    list.AddTextRow(QString::asprintf(text::kPipe, pipe + 1), OemFieldToText16(block));
    const QString sensor = pick(block[kGaugeSensor] != 0, text::kGaugeSensor, text::kAbsoluteSensor);
    // The UTF-8 buffer behind qUtf8Printable lives only until the end of this statement, so the
    // pointer must not be stored for later use.
    list.AddTextRow(text::kPressureSensorKind.toString(),
                    QString::asprintf(text::kPressureSensor, qUtf8Printable(sensor)));
    // The method is a raw device byte, so it is compared with the table's size before it is used
    // as an index.
    list.AddTextRow(text::kFlowMethod.toString(),
                    (method < static_cast<int>(std::size(text::kFlowMethods)) ? text::kFlowMethods[method]
                                                                               : text::kUnknownFlowMethod)
                        .toString());
    if (counter) {
        list.AddFloatRow(text::kPulseValue.toString(), block + kPulseValue);
        list.AddFloatRow(text::kQmin.toString(), block + kQmin);
        list.AddFloatRow(text::kQmax.toString(), block + kQmax);
    } else {
        // Pipe 0 tests 0x10 and pipe 2 tests 0x40, which stays clear of the expansion flag in
        // 0x80.
        list.AddTextRow(text::kDifferentialDevice.toString(),
                        pick(reply[kMethods] & (0x10 << pipe), text::kPitotTube, text::kOrifice));
    }
    list.AddFloatRow(text::kPressureLimit.toString(), block + kPressureLimit);
    if (!counter)
        list.AddFloatRow(text::kDifferentialLimit.toString(), block + kDifferentialLimit);
}

void fillList(CParamList &list, const std::uint8_t *reply)
{
    // Only the low four bits are the count. It is shown as reported, but a count of 5 still lists
    // three pipes, because the loop stops where the blocks end.
    const int pipes = reply[kPipeCount] & 0x0F;
    list.AddIntRow(text::kPipeCount.toString(), pipes);
    for (int pipe = 0; pipe < std::min(pipes, 3); ++pipe)
        addPipe(list, reply, pipe);
    list.AddBlankRow();
    // Two bits can give 3, which is shown with the text of entry 2.
    list.AddTextRow(text::kCalculationMethod.toString(), text::kCalculationMethods[std::min(reply[kMethods] & 3, 2)].toString());
    list.AddTextRow(text::kExpansionInput.toString(),
                    pick(reply[kMethods] & 0x80, text::kExpansionByCoefficients, text::kExpansionConstant));
    list.AddIntRow(text::kCosvariContractHour.toString(), reply[kContractHour]);
    list.AddIntRow(text::kAccumulationInterval.toString(), reply[kInterval]);
    list.AddIntRow(text::kFirmwareVersion.toString(), reply[kFirmware]);
}

// Cosvari only shows its clock: the dialog has no way to write, so it can end
// only as Rejected and nothing is ever sent after it.
class CosvariIdentification : public QDialog {
public:
    explicit CosvariIdentification(const CChannel &channel) : QDialog(nullptr)
    {
        const std::uint8_t *reply = channel.GetReplyFrame();
        setFont(dialogFont());
        setWindowTitle(QString::asprintf(text::kCosvariIdentificationTitle, reply[1]));
        auto *layout = new QVBoxLayout(this);
        auto *list = new ReportList(kResultListId, this);
        layout->addWidget(list, 1);
        CParamList params;
        params.Bind(this, kResultListId);
        params.AddColumn(0, 300, text::kParameterColumn.toString());
        params.AddColumn(1, 190, text::kValueColumn.toString());
        fillList(params, reply);
        const std::uint8_t *clock = reply + kClock;
        // The reply has the month before the day, so the first two bytes change places here.
        addClockFields(layout, {clock[1], clock[0], clock[2], clock[3], clock[4], clock[5]}, {});
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *rollback = new QPushButton(text::kRollbackButton.toString());
        rollback->setObjectName(controlName(2));
        // Push buttons in a QDialog react to Enter by default; this keeps Enter from closing the
        // dialog through the button.
        rollback->setAutoDefault(false);
        connect(rollback, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(rollback);
        layout->addLayout(buttons);
        resize(540, 520);
    }
};

} // namespace

// The dialog is created without a parent, so no Qt parent will delete it and the caller has to.
QDialog *makeCosvariIdentification(CChannel &channel, const DialogContext &)
{
    return new CosvariIdentification(channel);
}

} // namespace qm::scanner

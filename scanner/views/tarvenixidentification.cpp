/*
 * Shows a device's run names and contract hour as text and lets the operator set its clock. The
 * text is made by a function that needs only the reply bytes, and the dialog puts it above the
 * clock fields. A write sends the six clock values in the clock-correction frame and nothing else
 * from the dialog.
 */
#include "scanner/views/identification.h"

#include "scanner/frames/fieldtext.h"
#include "scanner/requests/clockcorrection.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/identificationparts.h"
#include "scanner/views/identificationtexts.h"

#include <QVBoxLayout>

namespace qm::scanner {

namespace {

// Reply offsets: the run names of 16 bytes, then the clock and the contract hour.
constexpr int kRunNames[3] = {5, 22, 39};
constexpr int kClock = 56; // month, day, year, hour, minute, second
constexpr int kContractHour = 62;

// The clock frame takes the whole time; the fields are read in this order.
struct ClockRead {
    ClockField field;
    int low, high;
};
// The position in this table is the position in the frame, month first, so reordering the rows
// would change what the device receives. The year has two digits.
constexpr ClockRead kClockReads[] = {{kClockMonth, 1, 12}, {kClockDay, 1, 31},   {kClockYear, 0, 99},
                                     {kClockHour, 0, 23},  {kClockMinute, 0, 59}, {kClockSecond, 0, 59}};

class TarvenixIdentification : public ParamEditorDialog {
public:
    TarvenixIdentification(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, false)
    {
        setWindowTitle(QString::asprintf(text::kTarvenixIdentificationTitle, address()));
        addDescription(body(), TarvenixIdentificationText(reply()));
        const std::uint8_t *clock = reply() + kClock;
        // The reply has the month before the day, while the fields take the day first, hence index
        // 1 before index 0.
        m_clock = addClockFields(body(), {clock[1], clock[0], clock[2], clock[3], clock[4], clock[5]},
                                 {true, true, true, true, true, true});
    }

private:
    WriteHeader writeHeader() const override
    {
        return {.length = kClockFrameLength, .function = kClockFrameFunction, .runBound = false};
    }

    bool composeWrite(EditorWrite &write) override
    {
        // Advances by one for each field: the month goes to the first byte, the second to the
        // sixth. A value out of range stops the write.
        int at = kClockCorrectionAt;
        for (const ClockRead &read : kClockReads)
            if (!write.readByte(m_clock[read.field], at++, read.low, read.high))
                return false;
        return true;
    }

    ClockFields m_clock{};
};

} // namespace

QString TarvenixIdentificationText(const std::uint8_t *reply)
{
    // The mask limits the count to 0 to 3, which keeps the index into the three kRunNames offsets
    // valid. With 0 the text has only the count and the contract hour.
    const int runs = reply[4] & 3;
    QString text = QString::asprintf(text::kTarvenixRunCount, runs);
    for (int run = 1; run <= runs; ++run)
        text += QString::asprintf(text::kTarvenixRunName, run,
                                  qUtf8Printable(OemFieldToText16(reply + kRunNames[run - 1])));
    return text + QString::asprintf(text::kTarvenixContractHour, reply[kContractHour]);
}

QDialog *makeTarvenixIdentification(CChannel &channel, const DialogContext &context)
{
    return new TarvenixIdentification(channel, context);
}

} // namespace qm::scanner

/*
 * Turns a device's reply frame into a tab-separated text report and shows it in a fixed-size
 * dialog. ReplyFields guards the reads: a field that does not fit in the reply comes back as null
 * or nullopt. InstantReport asks it for fields by offset, formats them and gathers the lines
 * through addLine, which writes the label even when there is no value. The finished report and the
 * time stamp reach InstantReportDialog as plain strings, so the dialog needs neither the frame nor
 * its byte order.
 */
#include "scanner/views/instantreport.h"

#include "scanner/frames/fieldtext.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/listdialog.h"
#include "scanner/views/reportlist.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <bit>
#include <cstring>

namespace qm::scanner {

namespace {

constexpr int kChecksumBytes = 2;
// The report's one button "OK" carries IDCANCEL: closing it writes nothing back.
constexpr int kOkButtonId = 2;

// Places in dialog units.
struct TextViewTemplate {
    int id;
    QSize size;
    QRect report;
    QRect stamp;
    QRect button;
};

constexpr QSize kButtonSize{50, 14};
constexpr QSize kStampSize{70, 42};

// Any id other than 207 gets the layout of 208.
const TextViewTemplate &textViewTemplate(int id)
{
    static const TextViewTemplate kTarvenix{
        207, {312, 101}, {{7, 7}, QSize{216, 87}}, {{235, 7}, kStampSize}, {{244, 80}, kButtonSize}};
    static const TextViewTemplate kMirelda{
        208, {375, 242}, {{7, 7}, QSize{263, 228}}, {{298, 7}, kStampSize}, {{293, 221}, kButtonSize}};
    return id == kTarvenix.id ? kTarvenix : kMirelda;
}

QRect inPixels(const QWidget *dialog, const QRect &units)
{
    const QSize topLeft = dialogUnitsToPixels(dialog, {units.left(), units.top()});
    return {{topLeft.width(), topLeft.height()}, dialogUnitsToPixels(dialog, units.size())};
}

// The edit and the static of the template break lines at CR LF.
QString shownText(QString text)
{
    // The Qt widgets break lines at a lone LF, so the pair is reduced here for display, while the
    // report text itself keeps CR LF.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

// Keeps the pointer and copies nothing, so the frame must outlive this object.
ReplyFields::ReplyFields(const std::uint8_t *frame, bool swap) : m_frame(frame), m_swap(swap) {}

bool ReplyFields::holds(int offset, int width) const
{
    // With a reply length of 20 the last four-byte field starts at 14, as 14 + 4 = 18 = 20 - 2;
    // one at 15 would reach into the checksum.
    return offset >= 0 && width > 0 && offset + width <= length() - kChecksumBytes;
}

const std::uint8_t *ReplyFields::field(int offset, int width) const
{
    return holds(offset, width) ? m_frame + offset : nullptr;
}

std::optional<int> ReplyFields::byte(int offset) const
{
    return holds(offset, 1) ? std::optional<int>(m_frame[offset]) : std::nullopt;
}

std::optional<std::uint32_t> ReplyFields::uint32(int offset) const
{
    const std::uint8_t *at = field(offset);
    if (!at)
        return std::nullopt;
    // Working on a copy keeps the swap from altering the frame and avoids reading an unaligned
    // word.
    std::uint8_t bytes[4];
    std::memcpy(bytes, at, sizeof bytes);
    if (m_swap)
        SwapBytes32(bytes);
    // The shifts take the lowest byte first whatever the host's own byte order is: 01 02 00 00
    // gives 513.
    return bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<std::int32_t> ReplyFields::int32(int offset) const
{
    const auto word = uint32(offset);
    return word ? std::optional<std::int32_t>(static_cast<std::int32_t>(*word)) : std::nullopt;
}

std::optional<double> ReplyFields::real(int offset) const
{
    const auto word = uint32(offset);
    // The 32 bits are reinterpreted as a float, not converted from an integer, and then widened to
    // double.
    return word ? std::optional<double>(std::bit_cast<float>(*word)) : std::nullopt;
}

void InstantReport::addLine(const char *label, int tabs, const QString &value, const char *unit)
{
    if (!m_text.isEmpty())
        m_text += QLatin1String("\r\n");
    m_text += QString::fromUtf8(label) + QString(tabs, QLatin1Char('\t')) + value;
    // Without a value the unit is dropped too, so a missing field leaves just the label and its
    // tabs.
    if (!value.isEmpty())
        m_text += QString::fromUtf8(unit);
}

void InstantReport::floatLine(const char *label, int tabs, int offset, const char *unit)
{
    const std::uint8_t *field = m_reply.field(offset);
    if (!field) {
        addLine(label, tabs, {}, unit);
        return;
    }
    QString line;
    AppendFloatField(line, "%s", field, m_reply.swap());
    addLine(label, tabs, line, unit);
}

void InstantReport::markedLine(const char *label, int tabs, int offset, const char *unit, const char *mark,
                               bool markApplies)
{
    const std::uint8_t *field = m_reply.field(offset);
    if (!field) {
        addLine(label, tabs, {}, unit);
        return;
    }
    // The flag bits sit in the float's least significant byte, which comes last in a swapped
    // reply. Bit 0 is tested first: 0x02 gives "*", 0x01 gives the mark if it applies, and 0x03
    // gives no mark.
    const std::uint8_t lowest = m_reply.swap() ? field[3] : field[0];
    const char *shown = !(lowest & 0x01) ? "*" : (!(lowest & 0x02) && markApplies) ? mark : "";
    QString line;
    AppendFloatFieldUnitChar(line, "%s", field, QString::fromUtf8(shown), m_reply.swap());
    addLine(label, tabs, line, unit);
}

void InstantReport::valueLine(const char *label, int tabs, const std::optional<QString> &value, const char *unit)
{
    addLine(label, tabs, value.value_or(QString()), unit);
}

void InstantReport::durationLine(const char *label, int tabs, int offset)
{
    const std::uint8_t *field = m_reply.field(offset);
    addLine(label, tabs, field ? FormatDuration(field, m_reply.swap()) : QString(), "");
}

std::optional<QString> CountAndRemainder(const ReplyFields &reply, int countOffset, int remainderOffset, double factor)
{
    const auto count = reply.int32(countOffset);
    const auto remainder = reply.real(remainderOffset);
    // One missing part makes the whole sum missing, since a partial sum would pass for a real
    // reading. A count of 3, a factor of 1000 and a remainder of 250.5 give 3250.5.
    if (!count || !remainder)
        return std::nullopt;
    return FormatDoubleAuto(*count * factor + *remainder);
}

InstantReportDialog::InstantReportDialog(int templateId, const QString &title, const QString &stamp,
                                         const QString &report, QWidget *parent)
    : QDialog(parent)
{
    const TextViewTemplate &shape = textViewTemplate(templateId);
    setObjectName(QStringLiteral("dialog%1").arg(shape.id));
    // Dialog units are measured by the dialog's font, so it is set before any place or size is
    // converted.
    setFont(dialogFont());
    setWindowTitle(title);

    auto *reportBox = new QPlainTextEdit(shownText(report), this);
    reportBox->setObjectName(controlName(kInstantReportId));
    reportBox->setReadOnly(true);
    reportBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportBox->setTabStopDistance(dialogUnitsToPixels(this, {32, 0}).width()); // the edit control's tab stops
    reportBox->setGeometry(inPixels(this, shape.report));

    auto *stampText = new QLabel(shownText(stamp), this);
    stampText->setObjectName(controlName(kInstantStampId));
    stampText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stampText->setGeometry(inPixels(this, shape.stamp));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(controlName(kOkButtonId));
    ok->setDefault(true);
    ok->setGeometry(inPixels(this, shape.button));
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(dialogUnitsToPixels(this, shape.size));
}

} // namespace qm::scanner

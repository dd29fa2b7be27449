#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

// What the views of a device's instantaneous values share: the fields of the reply
// frame read only within the reply that came, the text report of the Tarvenix
// family and of the Mirelda protocol, and the dialog that shows it.
namespace qm::scanner {

// The control identifiers of the text report's dialog.
inline constexpr int kInstantReportId = 218;
inline constexpr int kInstantStampId = 219;

// The device time of the report: day, month, two-digit year, hour, minute, second.
inline constexpr const char *kInstantStamp = "Дата:\t%d.%.2d.%.2d\r\n\r\nВремя:\t%.2d:%.2d:%.2d";
inline constexpr const char *kInstantHalfSecondStamp = "Дата:\t%d.%.2d.%.2d\r\n\r\nВремя:\t%.2d:%.2d:%.2d.5";
// The same when the reply holds no time.
inline constexpr const char *kInstantNoStamp = "Дата:\t\r\n\r\nВремя:\t";

// The fields of the reply in the channel's reply frame. The frame keeps what
// earlier, longer replies left behind its end, so a field counts only when it lies
// before the two checksum bytes of the reply that came (its length in byte 2).
class ReplyFields {
  public:
    ReplyFields(const std::uint8_t *frame, bool swap);

    // Byte 2: the length of the reply, checksum included.
    int length() const { return m_frame[2]; }
    bool holds(int offset, int width) const;
    // The field's bytes, null when the reply does not hold it.
    const std::uint8_t *field(int offset, int width = 4) const;
    std::optional<int> byte(int offset) const;
    // In the reply's byte order.
    std::optional<std::int32_t> int32(int offset) const;
    std::optional<std::uint32_t> uint32(int offset) const;
    // The float as the device stores it, its flag bits included.
    std::optional<double> real(int offset) const;
    bool swap() const { return m_swap; }

  private:
    const std::uint8_t *m_frame;
    bool m_swap;
};

// The report of the two text views: one line per value, "label", tabs, the value and
// its unit, the lines parted by CR LF. A line whose field the reply does not hold
// keeps its label and tabs and shows no value.
class InstantReport {
  public:
    explicit InstantReport(const ReplyFields &reply) : m_reply(reply) {}

    // The float at `offset` by FormatFloatAuto.
    void floatLine(const char *label, int tabs, int offset, const char *unit = "");
    // The same with the quality mark of the value (`mark` when bit 1 of the value's
    // lowest byte is clear and `markApplies`, "*" when bit 0 is clear).
    void markedLine(const char *label, int tabs, int offset, const char *unit, const char *mark, bool markApplies);
    // A value computed by the caller; none when its fields are missing.
    void valueLine(const char *label, int tabs, const std::optional<QString> &value, const char *unit = "");
    // A duration (FormatDuration) at `offset`.
    void durationLine(const char *label, int tabs, int offset);

    const QString &text() const { return m_text; }

  private:
    void addLine(const char *label, int tabs, const QString &value, const char *unit);

    const ReplyFields &m_reply;
    QString m_text;
};

// The sum of a float remainder and a whole count times `factor`, by
// FormatDoubleAuto; none when the reply lacks either field.
std::optional<QString> CountAndRemainder(const ReplyFields &reply, int countOffset, int remainderOffset, double factor);

// Template 207 (Tarvenix family) or 208 (Mirelda protocol): the report in the
// read-only multi-line edit 218, the device time in the static 219 and the default
// button "OK" (identifier 2), which ends the dialog as Cancel; fixed size, centred.
class InstantReportDialog : public QDialog {
  public:
    InstantReportDialog(int templateId, const QString &title, const QString &stamp, const QString &report,
                        QWidget *parent = nullptr);
};

} // namespace qm::scanner

/*
 * Builds the labels, data cells, rules and frames that report forms place in their bands, and
 * fills prepared controls with text at print time. The basic builders return a Control by value
 * and leave adding it to the caller, while addCell and addGapNote add to the band they are given.
 * Controls are found again by name: addGapNote lays down hidden lines that printGapNote looks up,
 * so it has to run first with the same band and name.
 */
#include "viewer/forms/formparts.h"

namespace qm::viewer::forms {

using report::Control;

report::FontSpec fontOf(const QString &face, qreal points, bool bold)
{
    report::FontSpec font;
    font.face = face;
    font.points = points;
    font.bold = bold;
    return font;
}

Control label(const QString &name, qreal left, qreal top, qreal width, report::Align align,
              const report::FontSpec &font)
{
    Control control;
    control.kind = Control::Kind::Label;
    control.name = name;
    control.left = left;
    control.top = top;
    control.width = width;
    control.align = align;
    control.font = font;
    return control;
}

Control dataCell(const QString &name, const QString &field, qreal left, qreal top, qreal width, report::Align align,
                 const report::FontSpec &font)
{
    Control control = label(name, left, top, width, align, font);
    control.kind = Control::Kind::Data;
    control.field = field;
    return control;
}

// The kind decides where `length` goes: into the width for HLine, into the height for any other
// kind. The other dimension keeps the Control default.
Control rule(Control::Kind kind, const QString &name, qreal left, qreal top, qreal length, int pen)
{
    Control control;
    control.kind = kind;
    control.name = name;
    control.left = left;
    control.top = top;
    control.pen = pen;
    (kind == Control::Kind::HLine ? control.width : control.height) = length;
    return control;
}

Control frame(const QString &name, qreal left, qreal top, qreal width, qreal height)
{
    // The zero goes into the height, a rectangle not being an HLine; both dimensions are then set
    // below.
    Control control = rule(Control::Kind::Rectangle, name, left, top, 0);
    control.width = width;
    control.height = height;
    return control;
}

void addCell(report::Band &band, const QString &name, qreal left, qreal top, qreal width, qreal height,
             const report::FontSpec &font, const QStringList &lines, qreal lineHeight)
{
    band.add(frame(name + QStringLiteral("Frame"), left, top, width, height));
    // Half of the spare height goes above the lines, plus 0.5 mm: two 4 mm lines in a 10 mm cell
    // start 1.5 and 5.5 mm below `top`.
    const qreal first = top + (height - lineHeight * qreal(lines.size())) / 2 + 0.5;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Control &line = band.add(label(lines.size() == 1 ? name : name + QString::number(i + 1), left,
                                       first + lineHeight * qreal(i), width, report::Align::Centre, font));
        line.text = lines[i];
    }
}

namespace {

constexpr int kGapLines = 4;
constexpr qsizetype kGapLineCharacters = 96;
constexpr qreal kGapLineHeight = 4.5;

QString gapLineName(const QString &name, int line)
{
    return name + QString::number(line + 1);
}

// Broken after the commas of a list, each line at most `width` characters where a
// part allows; what the last line cannot hold ends it with an ellipsis.
QStringList linesOf(const QString &text, qsizetype width, int most)
{
    QStringList lines;
    QString line;
    for (const QString &part : text.split(QStringLiteral(", "))) {
        const QString joined = line.isEmpty() ? part : line + QStringLiteral(", ") + part;
        // An empty line accepts a part of any length, so an overlong part stays whole. With width
        // 10, "aaaa, bbbb" just fits and "cccc" opens the next line. The width is tested before
        // the comma or the ellipsis is appended.
        if (joined.size() <= width || line.isEmpty()) {
            line = joined;
            continue;
        }
        lines.append(line + QLatin1Char(','));
        line = part;
    }
    lines.append(line);
    if (lines.size() > most) {
        lines.resize(most);
        lines.back().append(QStringLiteral(" \u2026"));
    }
    return lines;
}

} // namespace

void addGapNote(report::Band &band, const QString &name, qreal left, qreal top, const report::FontSpec &font)
{
    for (int line = 0; line < kGapLines; ++line)
        band.add(label(gapLineName(name, line), left, top + kGapLineHeight * line, 0, report::Align::Left, font))
            .visible = false;
}

void printGapNote(report::Band &band, const QString &name, const QString &lead, const QString &gaps,
                  qreal baseHeight)
{
    const QStringList lines =
        gaps.isEmpty() ? QStringList() : linesOf(lead + QStringLiteral(": ") + gaps, kGapLineCharacters, kGapLines);
    // All the lines are set on each call, so what a longer earlier note left behind is hidden and
    // emptied; value() gives an empty string past the end.
    for (int line = 0; line < kGapLines; ++line) {
        Control &control = band.control(gapLineName(name, line));
        control.visible = line < lines.size();
        control.text = lines.value(line);
    }
    // Counted from `baseHeight`, not from the band's present height, so repeated printing does not
    // keep enlarging the band. Two lines add 9 mm.
    band.height = baseHeight + kGapLineHeight * qreal(lines.size());
}

void applyCaptions(report::Form &form, std::span<const Caption> captions, UiLanguage language)
{
    for (const Caption &caption : captions)
        form.control(QLatin1String(caption.control)).text = inLanguage(caption.text, language);
}

QVariant currentRowValue(const report::Form &form, const QString &field)
{
    if (!form.rows)
        return {};
    // A temporary row holding just the field names borrows Row's own name lookup; a negative
    // position means there is no such field.
    const int position = report::Row{form.rows->fieldNames(), {}}.column(field);
    return position < 0 ? QVariant() : form.rows->value(position);
}

} // namespace qm::viewer::forms

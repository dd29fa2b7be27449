#pragma once

#include "common/language.h"
#include "platform/report/form.h"

#include <QStringList>

#include <span>

// The pieces the viewer's report forms are built of: labels, data cells and rules
// in millimetres, and captions set by name from a form's table of the three languages.
namespace qm::viewer::forms {

// The faces of the forms' designs; the engine's font alias table maps them.
inline const QString kSansSerif = QStringLiteral("MS Sans Serif");
inline const QString kArial = QStringLiteral("Arial");

// A control's caption in the three languages.
struct Caption {
    const char *control;
    ThreeLanguageText text;
};

report::FontSpec fontOf(const QString &face, qreal points, bool bold = false);

report::Control label(const QString &name, qreal left, qreal top, qreal width, report::Align align,
                      const report::FontSpec &font);
report::Control dataCell(const QString &name, const QString &field, qreal left, qreal top, qreal width,
                         report::Align align, const report::FontSpec &font);
// A horizontal rule (`length` its width), a vertical one (its height).
report::Control rule(report::Control::Kind kind, const QString &name, qreal left, qreal top, qreal length, int pen = 1);
report::Control frame(const QString &name, qreal left, qreal top, qreal width, qreal height);

// A framed cell of centred lines, `lineHeight` apart, set vertically in the middle:
// the frame <name>Frame, one line named <name>, several <name>1, <name>2 ...
void addCell(report::Band &band, const QString &name, qreal left, qreal top, qreal width, qreal height,
             const report::FontSpec &font, const QStringList &lines, qreal lineHeight);

// What a total built from hours left out, printed under it ("нет данных: 10:00–00:00"):
// lines <name>1 .. <name>4, one below the other from `top`, that printGapNote fills.
void addGapNote(report::Band &band, const QString &name, qreal left, qreal top, const report::FontSpec &font);
// `lead`, ": " and `gaps`, broken after a comma into the lines; the band grows from
// `baseHeight` by a line for each. Nothing is printed and the band keeps its height
// when nothing is lacking.
void printGapNote(report::Band &band, const QString &name, const QString &lead, const QString &gaps,
                  qreal baseHeight);

// The value of `field` in the row `form` prints now; null without rows or field.
QVariant currentRowValue(const report::Form &form, const QString &field);

// Sets the text of each named control of `form` in `language`.
void applyCaptions(report::Form &form, std::span<const Caption> captions, UiLanguage language);

// Points to millimetres.
constexpr qreal millimetres(qreal points)
{
    return points * 25.4 / 72;
}

} // namespace qm::viewer::forms

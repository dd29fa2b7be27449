#pragma once

#include "platform/report/form.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>

// Text measured at one fixed resolution, whatever the device, so that a page
// breaks and clips the same offscreen, on a display, in the preview and on paper.
namespace qm::report {

// The font a FontSpec prints with: the stand-in of its design face, unhinted so
// that its widths scale with the resolution.
QFont fontOf(const FontSpec &spec);

qreal textWidth(const FontSpec &font, const QString &text); // millimetres
qreal lineHeight(const FontSpec &font);                     // millimetres

// The same measures, keeping the last font's metrics: the controls of a band mostly
// share one font, and making a font's metrics costs more than measuring a short text.
class TextMeasure {
  public:
    qreal width(const FontSpec &font, const QString &text); // millimetres
    qreal lineHeight(const FontSpec &font);                 // millimetres

  private:
    const QFontMetricsF &metricsOf(const FontSpec &font);

    std::optional<FontSpec> font_;
    std::optional<QFontMetricsF> metrics_;
};

} // namespace qm::report

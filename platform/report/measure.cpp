/*
 * Measures text in millimetres against an off-screen image of fixed resolution, so that a result
 * depends on the font and the text and not on the output device. A TextMeasure holds the metrics
 * of one font at a time and rebuilds them when another font is asked for, so the free functions,
 * which make a new one per call, gain nothing from it.
 */
#include "platform/report/measure.h"

#include "platform/ui/fonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace qm::report {

namespace {

constexpr int kMeasuringDpi = 1200;
constexpr qreal kMillimetresPerInch = 25.4;

// The device every text is measured on.
const QPaintDevice &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage takes whole dots per metre: 1200 * 1000 / 25.4 is 47244.09, and adding 0.5 before
        // the cut to int rounds it to 47244.
        const int dotsPerMetre = int(kMeasuringDpi * 1000 / kMillimetresPerInch + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

qreal millimetres(qreal dots)
{
    return dots * kMillimetresPerInch / kMeasuringDpi;
}

} // namespace

QFont fontOf(const FontSpec &spec)
{
    QFont font = ui::designFont(spec.face, spec.points);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

qreal textWidth(const FontSpec &font, const QString &text)
{
    return TextMeasure().width(font, text);
}

qreal lineHeight(const FontSpec &font)
{
    return TextMeasure().lineHeight(font);
}

const QFontMetricsF &TextMeasure::metricsOf(const FontSpec &font)
{
    // An empty optional differs from every FontSpec, so the first call builds the metrics and the
    // dereference below has a value. The returned reference holds until a call with another font.
    if (font_ != font) {
        metrics_.emplace(fontOf(font), const_cast<QPaintDevice *>(&measuringDevice()));
        font_ = font;
    }
    return *metrics_;
}

qreal TextMeasure::width(const FontSpec &font, const QString &text)
{
    return millimetres(metricsOf(font).horizontalAdvance(text));
}

qreal TextMeasure::lineHeight(const FontSpec &font)
{
    return millimetres(metricsOf(font).height());
}

} // namespace qm::report

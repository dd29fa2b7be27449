#pragma once

#include "platform/report/form.h"

#include <QFont>

// Text measured at one fixed resolution, whatever the device, so that a page
// breaks and clips the same offscreen, on a display, in the preview and on paper.
namespace qm::report {

// The font a FontSpec prints with: the stand-in of its design face, unhinted so
// that its widths scale with the resolution.
QFont fontOf(const FontSpec &spec);

qreal textWidth(const FontSpec &font, const QString &text); // millimetres
qreal lineHeight(const FontSpec &font);                     // millimetres

} // namespace qm::report

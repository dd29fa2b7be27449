#pragma once

#include <QFont>
#include <QString>

// The faces the complex was designed with, and the metric-compatible faces that
// stand in for them everywhere: in windows, in the preview, on paper and in PDFs.
// The stand-in is always the one used, even where the design face is installed,
// so that a page lays out the same on every machine.
namespace qm::ui {

// "MS Sans Serif" and "Arial" give "Liberation Sans", "Times New Roman" gives
// "Liberation Serif", "Courier New" gives "Liberation Mono" (without case); any
// other face is kept as it is.
QString fontFamily(const QString &designFace);

// The stand-in of `designFace` at `pointSize` points (0 keeps the default size),
// with its style hint, so that a missing stand-in still falls back to a face of
// the same kind.
QFont designFont(const QString &designFace, qreal pointSize = 0);

} // namespace qm::ui

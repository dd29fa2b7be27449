/*
 * Builds up a form's bands and controls and finds them again by name. The add methods return
 * references into deques, which stay valid while more are appended, so a caller can go on filling
 * in what it added. Lookups return the first match in order, and a missing name ends the program
 * through qFatal.
 */
#include "platform/report/form.h"

#include <QPageSize>
#include <QSizeF>

namespace qm::report {

Control &Band::add(Control control)
{
    return controls.emplace_back(std::move(control));
}

Control &Band::control(const QString &name)
{
    for (Control &control : controls)
        if (control.name == name)
            return control;
    qFatal("report: band %s has no control %s", qPrintable(this->name), qPrintable(name));
}

Form::Form(QString name) : name(std::move(name)) {}

Band &Form::add(BandKind kind, const QString &name, qreal height)
{
    Band &band = bands.emplace_back();
    band.kind = kind;
    band.name = name;
    band.height = height;
    return band;
}

Band &Form::band(const QString &name)
{
    for (Band &band : bands)
        if (band.name == name)
            return band;
    qFatal("report: form %s has no band %s", qPrintable(this->name), qPrintable(name));
}

// Searches band by band, so when two bands use the same control name the earlier band's control is
// returned; Band::control() reaches the other.
Control &Form::control(const QString &name)
{
    for (Band &band : bands)
        for (Control &control : band.controls)
            if (control.name == name)
                return control;
    qFatal("report: form %s has no control %s", qPrintable(this->name), qPrintable(name));
}

// A4 measures 210 by 297 mm, so the width is 210 in portrait and 297 in landscape. This follows
// the form's own orientation, which a job may override.
qreal Form::pageWidth() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return page.orientation == QPageLayout::Portrait ? a4.width() : a4.height();
}

qreal Form::pageHeight() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return page.orientation == QPageLayout::Portrait ? a4.height() : a4.width();
}

} // namespace qm::report

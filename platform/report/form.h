#pragma once

#include "platform/report/rows.h"

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

// A report form: page setup, bands and their controls, all in millimetres, and the
// hooks by which a form changes itself while it prints. The engine (layout.h)
// prints the bands in the order given, evaluates the controls against the rows of
// the form's data and calls the hooks; the form itself knows nothing of devices.
namespace qm::report {

// The paper is A4; the orientation is the one the form is designed for and
// serves as the default of a job that starts with the form.
struct PageSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // left, top, right, bottom
    bool firstPageHeader = true;       // the page header prints on the form's first page
    bool lastPageFooter = true;        // the page footer prints on the form's last page
    bool printIfEmpty = true;          // without rows the bands other than detail still print
};

struct FontSpec {
    QString face = QStringLiteral("Arial"); // a design face: platform/ui/fonts.h maps it
    qreal points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

enum class Align {
    Left,   // from `left`; a width of 0 grows with the text
    Right,  // ending at left + width
    Centre, // in left .. left + width; with a width of 0, on the band
};

struct Control {
    enum class Kind {
        Label,      // `text`
        Data,       // the field `field` (or the column `column`) of the current row
        Sum,        // the sum of `field` over every detail row so far in the run
        PageNumber, // `text` followed by the page number in the job
        HLine,      // from left, width long, at top
        VLine,      // from top, height long, at left
        Rectangle,  // left, top, width, height
    };

    Kind kind = Kind::Label;
    QString name;
    QString text;
    QString field;
    int column = -1;
    // A number mask (platform/format/formatfloat.h), or a QDateTime format for dates and times;
    // empty: the value's own format.
    QString mask;
    FontSpec font;
    QColor colour = Qt::black;
    qreal left = 0;
    qreal top = 0;
    qreal width = 0;
    qreal height = 0;
    Align align = Align::Left;
    bool visible = true;
    bool frame = false; // a framed cell: the text box gets a rectangle
    int pen = 1;        // rules, rectangles and frames: 1 or 2

    // Called with the text about to print; may change it (blank a negative value).
    std::function<void(Control &, QString &text)> onPrint;
};

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    qreal height = 5;
    bool enabled = true;          // off: the band no longer prints in this run
    bool forceNewPage = false;    // a title that begins on a page of its own
    QString groupField;           // a group header: the field whose value groups rows
    QString footer;               // a group header: the name of its linked footer, if any
    std::deque<Control> controls; // deque: references stay valid as controls are added

    // Before each instance; false suppresses this instance only.
    std::function<bool(Band &)> beforePrint;
    // After each instance, told whether it printed.
    std::function<void(Band &, bool printed)> afterPrint;

    Control &add(Control control);
    Control &control(const QString &name); // by name; a missing name is a programming error
};

class Form {
  public:
    explicit Form(QString name = {});

    QString name;
    PageSetup page;
    std::deque<Band> bands;

    // The rows of the detail band; none: every band prints once.
    std::shared_ptr<RowSource> rows;

    // When a job that holds the form starts, before any form of the job runs:
    // what a form takes from the forms before it in the job is reset here.
    std::function<void(Form &)> onJobStart;
    // At the start of every run (each preview render, each print): the form
    // resets its per-run state here.
    std::function<void(Form &)> onRunStart;
    // When the form begins a page, with the page's number in the job.
    std::function<void(Form &, int page)> onPageStart;

    Band &add(BandKind kind, const QString &name, qreal height);
    Band &band(const QString &name);
    Control &control(const QString &name); // in any band

    qreal pageWidth() const; // of the designed orientation
    qreal pageHeight() const;
};

} // namespace qm::report

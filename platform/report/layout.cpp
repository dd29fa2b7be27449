#include "platform/report/layout.h"

#include "platform/format/formatfloat.h"
#include "platform/format/regional.h"
#include "platform/report/measure.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <utility>

namespace qm::report {

namespace {

constexpr qreal kEpsilon = 0.001;

// The pages of a job and where the next band goes.
class Job {
  public:
    explicit Job(QPageLayout::Orientation orientation) { document_.orientation = orientation; }

    Document take() { return std::move(document_); }
    QSizeF paper() const { return document_.paperSize(); }

    bool hasPage() const { return !document_.pages.empty(); }
    Page &page() { return document_.pages.back(); }
    int pageNumber() const { return int(document_.pages.size()); }
    bool pageIsBlank() const { return !hasPage() || marked_.back() == false; }

    void newPage(qreal top)
    {
        Page &page = document_.pages.emplace_back();
        page.number = pageNumber();
        footerTop_.push_back(-1);
        marked_.push_back(false);
        y = top;
    }
    void markPrinted() { marked_.back() = true; }

    // The top of the page footer placed on this page, or -1.
    qreal footerTop() const { return footerTop_.back(); }
    void setFooterTop(qreal top) { footerTop_.back() = top; }

    qreal y = 0;
    // The last form of the job so far that has a page footer: it closes a page that
    // no form with a footer of its own closed.
    Form *footerForm = nullptr;

  private:
    Document document_;
    std::vector<qreal> footerTop_;
    std::vector<bool> marked_;
};

QString numberText(double value, const QString &mask)
{
    if (!mask.isEmpty())
        return format::formatFloat(mask, value);
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), format::decimalSeparator());
}

QString valueText(const QVariant &value, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble(), mask);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return mask.isEmpty() ? value.toString() : format::formatFloat(mask, value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return mask.isEmpty()
                   ? format::shortDateText(moment.date()) + QLatin1Char(' ') + format::longTimeText(moment.time())
                   : moment.toString(mask);
    }
    case QMetaType::QDate:
        return mask.isEmpty() ? format::shortDateText(value.toDate()) : value.toDate().toString(mask);
    case QMetaType::QTime:
        return mask.isEmpty() ? format::longTimeText(value.toTime()) : value.toTime().toString(mask);
    default:
        return value.toString();
    }
}

// One run of one form through the job.
class FormRun {
  public:
    FormRun(Job &job, Form &form) : job_(job), form_(form) {}

    void run()
    {
        if (form_.onRunStart)
            form_.onRunStart(form_);
        RowSource *rows = form_.rows.get();
        const bool hasRows = rows && rows->first();
        if (rows && !hasRows && !form_.page.printIfEmpty)
            return;
        if (rows)
            names_ = rows->fieldNames();
        if (hasRows)
            row_ = currentRow();
        begin();
        if (footerHeight() > 0 && form_.page.lastPageFooter)
            job_.footerForm = &form_;
        if (hasRows)
            printRows(*rows);
        else if (!rows)
            printBands(BandKind::Detail);
        printBands(BandKind::Summary);
        if (form_.page.lastPageFooter)
            placeFooter();
    }

    // The page footer at the foot of a page this form leaves, unless the page has
    // one: its own, or the job's (jobFooter()) when it has none.
    void closePage()
    {
        if (footerHeight() <= 0 && jobFooter())
            FormRun(job_, *jobFooter()).placeFooter();
        else
            placeFooter();
    }

    // The footer of a page that no form closed with its own, so that every page of
    // the job carries one with its number: the last form's so far that has one, or,
    // before any has, this form's.
    Form *jobFooter()
    {
        if (job_.footerForm)
            return job_.footerForm;
        return footerHeight() > 0 && form_.page.lastPageFooter ? &form_ : nullptr;
    }

  private:
    Row currentRow() const
    {
        Row row{names_, {}};
        for (int i = 0; i < names_.size(); ++i)
            row.values.append(form_.rows->value(i));
        return row;
    }

    qreal left() const { return form_.page.margins.left(); }
    qreal bandWidth() const { return job_.paper().width() - left() - form_.page.margins.right(); }

    qreal footerHeight() const { return heightOf(BandKind::PageFooter); }

    qreal heightOf(BandKind kind) const
    {
        qreal height = 0;
        for (const Band &band : form_.bands)
            if (band.kind == kind && band.enabled)
                height += band.height;
        return height;
    }

    // Where the bands of this page end: above a page footer placed on it, or
    // above the form's own.
    qreal bottom() const
    {
        if (job_.footerTop() >= 0)
            return job_.footerTop();
        return job_.paper().height() - form_.page.margins.bottom() - footerHeight();
    }

    bool forcesNewPage() const
    {
        for (const Band &band : form_.bands)
            if (band.kind == BandKind::Title && band.enabled && band.forceNewPage)
                return true;
        return false;
    }

    // The titles and the column headers, on a new page when they do not fit where
    // the form would start. A page header belongs to the top of a page: it is due
    // when the form begins one, never below the forms before it.
    void begin()
    {
        const qreal opening = heightOf(BandKind::Title) + heightOf(BandKind::ColumnHeader);
        if (!job_.hasPage()) {
            job_.newPage(form_.page.margins.top());
        } else if ((forcesNewPage() && !job_.pageIsBlank()) || job_.y + opening > bottom() + kEpsilon) {
            // The page is left to the forms before: it closes with the job's footer.
            if (Form *footer = jobFooter())
                FormRun(job_, *footer).placeFooter();
            job_.newPage(form_.page.margins.top());
        }
        const bool fresh = job_.pageIsBlank();
        startPage(form_.page.firstPageHeader && fresh, true, fresh);
    }

    // On a page this form begins at the top (`fresh`), a band too tall for the
    // page prints there all the same: a new page would not hold it either.
    void startPage(bool withHeader, bool withTitle, bool fresh)
    {
        if (form_.onPageStart)
            form_.onPageStart(form_, job_.pageNumber());
        starting_ = true;
        if (withHeader)
            printBands(BandKind::PageHeader);
        if (withTitle)
            printBands(BandKind::Title);
        printBands(BandKind::ColumnHeader);
        starting_ = false;
        bodyTop_ = fresh ? job_.y : -1;
    }

    void breakPage()
    {
        closePage();
        job_.newPage(form_.page.margins.top());
        startPage(true, false, true);
    }

    // The page footer at the foot of the page, unless the page has one.
    void placeFooter()
    {
        if (job_.footerTop() >= 0 || footerHeight() <= 0)
            return;
        const qreal top = job_.paper().height() - form_.page.margins.bottom() - footerHeight();
        job_.setFooterTop(top);
        const qreal y = job_.y;
        job_.y = top;
        starting_ = true;
        printBands(BandKind::PageFooter);
        starting_ = false;
        job_.y = y;
    }

    void printRows(RowSource &rows)
    {
        std::vector<Band *> groups;
        for (Band &band : form_.bands)
            if (band.kind == BandKind::GroupHeader)
                groups.push_back(&band);
        for (Band *group : groups)
            printBand(*group);
        for (;;) {
            printDetail();
            std::optional<Row> next;
            if (rows.next())
                next = currentRow();
            // The outermost group whose value changes closes it and every inner one.
            size_t changed = groups.size();
            for (size_t i = 0; i < groups.size() && changed == groups.size(); ++i)
                if (!next || next->value(groups[i]->groupField) != row_.value(groups[i]->groupField))
                    changed = i;
            for (size_t i = groups.size(); i-- > changed;)
                if (!groups[i]->footer.isEmpty())
                    printBand(form_.band(groups[i]->footer));
            if (!next)
                return;
            row_ = std::move(*next);
            for (size_t i = changed; i < groups.size(); ++i)
                printBand(*groups[i]);
        }
    }

    void addToSums()
    {
        for (Band &band : form_.bands)
            for (Control &control : band.controls)
                if (control.kind == Control::Kind::Sum)
                    sums_[&control] += row_.value(control.field).toDouble(); // a blank adds 0
    }

    // The detail bands of the current row. The row joins the sums once its first
    // detail band has found its page, so that the footer of a page it leaves
    // shows the sum without it; a row no band prints still counts.
    void printDetail()
    {
        bool added = false;
        const auto add = [&] {
            if (!std::exchange(added, true))
                addToSums();
        };
        for (Band &band : form_.bands)
            if (band.kind == BandKind::Detail)
                printBand(band, add);
        add();
    }

    void printBands(BandKind kind)
    {
        for (Band &band : form_.bands)
            if (band.kind == kind)
                printBand(band);
    }

    void printBand(Band &band, const std::function<void()> &placing = {})
    {
        if (!band.enabled)
            return;
        const bool wanted = !band.beforePrint || band.beforePrint(band);
        const bool printed = wanted && band.enabled;
        if (printed) {
            if (!starting_ && job_.y + band.height > bottom() + kEpsilon && job_.y > bodyTop_ + kEpsilon)
                breakPage();
            if (placing)
                placing();
            for (Control &control : band.controls)
                place(control, job_.y);
            job_.y += band.height;
            job_.markPrinted();
        }
        if (band.afterPrint)
            band.afterPrint(band, printed);
    }

    QString textOf(const Control &control) const
    {
        switch (control.kind) {
        case Control::Kind::Label:
            return control.text;
        case Control::Kind::Data:
            return valueText(control.field.isEmpty() ? row_.value(control.column) : row_.value(control.field),
                             control.mask);
        case Control::Kind::Sum: {
            const auto sum = sums_.find(&control);
            return numberText(sum == sums_.end() ? 0 : sum->second, control.mask);
        }
        case Control::Kind::PageNumber:
            return control.text + QString::number(job_.pageNumber());
        default:
            return {};
        }
    }

    void place(Control &control, qreal bandTop)
    {
        if (!control.visible)
            return;
        const qreal x = left() + control.left;
        const qreal y = bandTop + control.top;
        Page &page = job_.page();
        switch (control.kind) {
        case Control::Kind::HLine:
            page.rules.push_back({QLineF(x, y, x + control.width, y), control.pen});
            return;
        case Control::Kind::VLine:
            page.rules.push_back({QLineF(x, y, x, y + control.height), control.pen});
            return;
        case Control::Kind::Rectangle:
            page.frames.push_back({QRectF(x, y, control.width, control.height), control.pen});
            return;
        default:
            break;
        }
        QString text = textOf(control);
        if (control.onPrint)
            control.onPrint(control, text);
        if (!control.visible)
            return;
        const qreal width = measure_.width(control.font, text);
        const qreal height = control.height > 0 ? control.height : measure_.lineHeight(control.font);
        QRectF box(x, y, control.width > 0 ? control.width : width, height);
        if (control.align == Align::Centre && control.width <= 0)
            box = QRectF(left(), y, bandWidth(), height);
        page.texts.push_back({text, control.font, control.colour, box, control.align, width > box.width() + kEpsilon});
        if (control.frame)
            page.frames.push_back({box, control.pen});
    }

    Job &job_;
    Form &form_;
    TextMeasure measure_;
    QStringList names_;
    Row row_;
    std::map<const Control *, double> sums_;
    qreal bodyTop_ = -1; // where the rows of a fresh page begin
    bool starting_ = false; // the bands of a page's top or foot never break the page
};

} // namespace

Document layOut(const QList<Form *> &forms, std::optional<QPageLayout::Orientation> orientation)
{
    if (forms.isEmpty())
        return {};
    Job job(orientation.value_or(forms.front()->page.orientation));
    for (Form *form : forms)
        if (form->onJobStart)
            form->onJobStart(*form);
    for (Form *form : forms)
        FormRun(job, *form).run();
    if (job.footerForm)
        FormRun(job, *job.footerForm).closePage();
    return job.take();
}

} // namespace qm::report

/*
 * Shows a gas passport or certificate, for a day or for a single analysis, as a modal form in
 * which the operator can edit the signatories. showDay and showInstant fetch the analysis, hand
 * its rows to SelvoRep and call runWith, which fills the controls and then waits for the answer.
 * The controls are built once and reached by object name, often a prefix with a row number. A
 * dialog can serve several calls, so FormActivate fills it anew each time.
 */
#include "viewer/forms/dailypassportdialog.h"

#include "common/config/tarvenix.h"
#include "platform/format/regional.h"
#include "platform/tables/database.h"
#include "platform/tables/table.h"
#include "viewer/core/log.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/passporttable.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

using namespace dailypassport;

// The labels of the period that an instant document hides: all but "за" and the
// month of the "за" line, which then shows the record time.
constexpr const char *kPeriodLabels[] = {
    "LabForDay",  "LabForYear",  "LabForYearWord",  "LabFrom",    "LabFromTime", "LabFromDay",
    "LabFromMonth", "LabFromYear", "LabFromYearWord", "LabTill",  "LabTillTime", "LabTillDay",
    "LabTillMonth", "LabTillYear", "LabTillYearWord",
};

// Names a new control within the expression that makes it. label() and edit() find controls by
// this name, so it has to be unique among the dialog's labels or edits.
template <typename Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QString rowControl(const char *column, int row)
{
    return QLatin1String(column) + QString::number(row);
}

} // namespace

DailyPassportDialog::DailyPassportDialog(Document document, ViewerState &state, QWidget *owner)
    : QDialog(owner), member_(memberOf(document)), state_(state)
{
    // dailyPassportDialogOf finds a dialog made earlier by this name.
    setObjectName(QLatin1String(member_.dialogName));
    setWindowTitle(QString::fromUtf16(member_.caption));
    setModal(true);
    buildLayout();
}

void DailyPassportDialog::buildLayout()
{
    // The widgets below get the dialog as parent even when they stand in a nested layout, which
    // makes them the direct children that label() and edit() search.
    auto *layout = new QVBoxLayout(this);
    const auto text = [this](const QString &name, const QString &initial = {}) {
        return named(new QLabel(initial, this), name);
    };
    const auto centred = [&](QWidget *widget) {
        if (auto *shown = qobject_cast<QLabel *>(widget))
            shown->setAlignment(Qt::AlignCenter);
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    };
    const auto row = [&](const QStringList &names) {
        auto *line = new QHBoxLayout;
        line->addStretch();
        for (const QString &name : names)
            line->addWidget(text(name));
        line->addStretch();
        layout->addLayout(line);
    };

    centred(text(QStringLiteral("LabContr")));
    QLabel *title = text(QStringLiteral("LabTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt"));
    centred(title);
    // Only the certificate has the three edits, so readSettings and writeSettings check the
    // document before they reach for them.
    if (member_.document == Document::Passport) {
        centred(text(QStringLiteral("LabSubtitle"), QString::fromUtf16(kSubtitle)));
    } else {
        for (const char *name : {"eTransgaz", "eUMG", "eLPU"}) {
            auto *line = named(new QLineEdit(this), QLatin1String(name));
            line->setFixedWidth(360);
            line->setAlignment(Qt::AlignCenter);
            centred(line);
        }
    }
    row({QStringLiteral("LabFor"), QStringLiteral("LabForDay"), QStringLiteral("LabForMonth"),
         QStringLiteral("LabForYear"), QStringLiteral("LabForYearWord")});
    label(QStringLiteral("LabFor"))->setText(QStringLiteral("за"));
    row({QStringLiteral("LabFrom"), QStringLiteral("LabFromTime"), QStringLiteral("LabFromDay"),
         QStringLiteral("LabFromMonth"), QStringLiteral("LabFromYear"), QStringLiteral("LabFromYearWord"),
         QStringLiteral("LabTill"), QStringLiteral("LabTillTime"), QStringLiteral("LabTillDay"),
         QStringLiteral("LabTillMonth"), QStringLiteral("LabTillYear"), QStringLiteral("LabTillYearWord")});
    label(QStringLiteral("LabTill"))->setText(QStringLiteral("до"));
    layout->addWidget(text(QStringLiteral("LabComposition")));
    layout->addWidget(text(QStringLiteral("LabStandards")));

    const auto cell = [&](const QString &name, Qt::Alignment align = Qt::AlignCenter) {
        QLabel *shown = text(name);
        shown->setFrameShape(QFrame::Box);
        shown->setMargin(2);
        shown->setAlignment(align | Qt::AlignVCenter);
        return shown;
    };
    auto *table = new QGridLayout;
    table->setSpacing(0);
    table->addWidget(cell(QStringLiteral("LabColName")), 0, 0);
    table->addWidget(cell(QStringLiteral("LabColValue")), 0, 1);
    QLabel *uncertainty = cell(QStringLiteral("LabColUnc"));
    uncertainty->setText(QStringLiteral("Расширенная \nнеопределенность"));
    table->addWidget(uncertainty, 0, 2);
    int line = 1;
    for (int i = 1; i <= member_.rows; ++i) {
        if (i == kComponentRows + 1) {
            auto *heading = new QHBoxLayout;
            heading->addWidget(text(QStringLiteral("LabProperties")));
            heading->addWidget(text(QStringLiteral("LabSuffix")));
            heading->addStretch();
            table->addLayout(heading, line++, 0, 1, 3);
        }
        table->addWidget(cell(rowControl("ln", i), Qt::AlignLeft), line, 0);
        table->addWidget(cell(rowControl("lv", i)), line, 1);
        table->addWidget(cell(rowControl("nv", i)), line, 2);
        ++line;
    }
    table->setColumnMinimumWidth(0, 380);
    table->setColumnMinimumWidth(1, 140);
    table->setColumnMinimumWidth(2, 140);
    layout->addLayout(table);

    auto *signatories = new QGridLayout;
    // The passport fills its columns downwards: with four signatories perColumn is 2, so p1 and p2
    // go to column 0, p3 and p4 to column 1. It needs at least two, since perColumn is a divisor.
    // The certificate gives each signatory a column of its own, under a caption.
    const int perColumn = member_.document == Document::Passport ? member_.signatories / 2 : 1;
    for (int i = 1; i <= member_.signatories; ++i) {
        const int column = (i - 1) / perColumn;
        auto *signatory = named(new QLineEdit(this), rowControl("p", i));
        if (member_.document == Document::Certificate) {
            QLabel *caption = text(rowControl("LabPreds", i), QString::fromUtf16(kRepresentative));
            caption->setStyleSheet(QStringLiteral("font-weight: bold"));
            signatories->addWidget(caption, 0, column);
            signatories->addWidget(signatory, 1, column);
        } else {
            signatories->addWidget(signatory, (i - 1) % perColumn, column);
        }
    }
    layout->addLayout(signatories);

    auto *accept = named(new QPushButton(QStringLiteral("Принять"), this), QStringLiteral("Button1"));
    auto *cancel = named(new QPushButton(QStringLiteral("Отказ"), this), QStringLiteral("Button2"));
    // Enter in an edit does not accept the document.
    accept->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Only this button leads to writeSettings; reject closes the dialog and leaves the stored
    // texts as they were.
    connect(accept, &QPushButton::clicked, this, &DailyPassportDialog::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel *DailyPassportDialog::label(const QString &name) const
{
    return findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
}

QLineEdit *DailyPassportDialog::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
}

// The name must be that of a label made in buildLayout, because label() gives null for any other.
void DailyPassportDialog::setLabel(const QString &name, const QString &text) const
{
    label(name)->setText(text);
}

QString DailyPassportDialog::textOf(const QString &control) const
{
    // Edits are tried before labels. A name that fits neither stops at the assertion in a debug
    // build and gives an empty text where assertions are off.
    if (const QLineEdit *typed = edit(control))
        return typed->text();
    const QLabel *shown = label(control);
    Q_ASSERT_X(shown, "DailyPassportDialog::textOf", qPrintable(control));
    return shown ? shown->text() : QString();
}

// Without an analysis the answer is NoData and the dialog does not open. Otherwise SelvoRep has to
// come before runWith, where eLabels reads RepHead from the same work tables. The nullopt marks a
// daily document.
PassportAnswer DailyPassportDialog::showDay(TableSearch &search, WorkTables &work, int day)
{
    const std::optional<AnalysisValues> analysis = DayAnalysis(search, work, day);
    if (!analysis)
        return PassportAnswer::NoData;
    SelvoRep(work, SelvoRepRows(*analysis, ChromPassportSettingsOf(state_.context), state_.texts));
    return runWith(work, std::nullopt);
}

// Works as showDay does, but passes the record time on, which makes this an instant document.
PassportAnswer DailyPassportDialog::showInstant(TableSearch &search, WorkTables &work, const QDateTime &recordTime)
{
    const std::optional<AnalysisValues> analysis = InstantAnalysis(search, work, recordTime);
    if (!analysis)
        return PassportAnswer::NoData;
    SelvoRep(work, SelvoRepRows(*analysis, ChromPassportSettingsOf(state_.context), state_.texts));
    return runWith(work, recordTime);
}

PassportAnswer DailyPassportDialog::runWith(WorkTables &work, const std::optional<QDateTime> &sampleTime)
{
    // The controls are filled first because exec() returns only once the dialog is closed. Closing
    // it with Escape or the window's own button counts as Cancelled too.
    FormActivate(work, sampleTime);
    return exec() == QDialog::Accepted ? PassportAnswer::Accepted : PassportAnswer::Cancelled;
}

void DailyPassportDialog::FormActivate(WorkTables &work, const std::optional<QDateTime> &sampleTime)
{
    // Both are set before the steps that depend on them. Overwriting sampleTime_ also removes the
    // time that an earlier instant document left in a reused dialog.
    sampleTime_ = sampleTime;
    periodStart_ = state_.view.PeriodStart.date();
    eLabels(work);
    showPeriod();
    // Only the id's last digit is dropped here, so 31052 is shown as 3105.
    setLabel(QStringLiteral("LabContr"), QStringLiteral("Контроллер ") + state_.context.CurPipeName +
                                             QStringLiteral(" (адрес ") +
                                             QString::number(state_.pipe.CurPipeId / 10) + u')');
    setCaptions();
    setStandards();
    readSettings();
}

// Copies RepHead into the rows in table order. Once the table ends, more stays false and the
// remaining rows are blanked, so nothing of an earlier run is left: a table of two records fills
// rows 1 and 2 and clears the rest.
void DailyPassportDialog::eLabels(WorkTables &work)
{
    // Fields by position: caption, value, uncertainty.
    constexpr const char *kColumns[] = {"ln", "lv", "nv"};
    tables::Table repHead = work.folder().open(QStringLiteral("RepHead"));
    bool more = repHead.first();
    for (int i = 1; i <= member_.rows; ++i) {
        for (int column = 0; column < 3; ++column)
            setLabel(rowControl(kColumns[column], i), more ? repHead.field(column).asString() : QString());
        more = more && repHead.next();
    }
}

void DailyPassportDialog::showPeriod()
{
    const auto &months = state_.texts.MonthNamesGenitive;
    // The part "From" reaches LabFromDay, LabFromMonth and LabFromYear. Months count from 1 and
    // the array from 0, so March takes element 2. The date has to be valid, since an invalid QDate
    // has month 0.
    const auto showDate = [&](const char *part, QDate date) {
        const QString prefix = QStringLiteral("Lab") + QLatin1String(part);
        setLabel(prefix + QStringLiteral("Day"), QString::number(date.day()));
        setLabel(prefix + QStringLiteral("Month"), months[std::size_t(date.month() - 1)]);
        setLabel(prefix + QStringLiteral("Year"), QString::number(date.year()));
    };
    showDate("For", periodStart_);
    showDate("From", periodStart_);
    showDate("Till", periodEnd());
    // Both ends carry the same hour: the period runs from the contract hour of its first date to
    // that hour of its end date.
    const QString contractHour = state_.context.ContractHour.toString(QStringLiteral("HH:mm"));
    setLabel(QStringLiteral("LabFromTime"), contractHour);
    setLabel(QStringLiteral("LabTillTime"), contractHour);
    // Sets the labels visible as well as hidden, since a daily document may follow an instant one
    // in the same dialog.
    for (const char *name : kPeriodLabels)
        label(QLatin1String(name))->setVisible(!instant());
    // Has to come after showDate("For"), which puts the month's name into this same label.
    if (instant())
        setLabel(QStringLiteral("LabForMonth"), format::dateTimeText(*sampleTime_));
}

void DailyPassportDialog::setCaptions()
{
    const UiLanguage language = state_.Language;
    for (const forms::Caption &caption : kDialogCaptions)
        setLabel(QLatin1String(caption.control), inLanguage(caption.text, language));
    setLabel(QStringLiteral("LabTitle"), inLanguage(instant() ? member_.instantTitle : member_.dailyTitle, language));
}

void DailyPassportDialog::setStandards()
{
    // The value 1 selects the GOST texts, any other value the ISO ones. With GOST the suffix is
    // cleared, which also removes one set by an earlier run.
    const bool gost = state_.context.ChromCalc == 1;
    setLabel(QStringLiteral("LabSuffix"), gost ? QString() : QString::fromUtf16(kSuffixIso));
    setLabel(QStringLiteral("LabStandards"), QString::fromUtf16(gost ? kStandardsGost : kStandardsIso));
}

void DailyPassportDialog::readSettings()
{
    // Read again at each opening, so what was typed before a cancel is replaced by the stored
    // texts.
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
    for (int i = 1; i <= member_.signatories; ++i)
        edit(rowControl("p", i))->setText(ini.read(member_.signatoryKeys, i));
    if (member_.document == Document::Certificate) {
        edit(QStringLiteral("eTransgaz"))->setText(ini.read(tarvenix::sertifD::Transgaz));
        edit(QStringLiteral("eUMG"))->setText(ini.read(tarvenix::sertifD::UMG));
        edit(QStringLiteral("eLPU"))->setText(ini.read(tarvenix::sertifD::LPU));
    }
}

void DailyPassportDialog::Button1Click()
{
    // Comes before accept(), so the write has been tried by the time runWith returns Accepted. A
    // failed write is only logged and does not keep the dialog open.
    writeSettings();
    accept();
}

void DailyPassportDialog::writeSettings() const
{
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    // Gathers all the texts for a single apply(). The signatories are numbered from 1, as in
    // readSettings, so p1 returns to the key it was read from.
    tarvenix::Batch keys;
    for (int i = 1; i <= member_.signatories; ++i)
        keys.write(member_.signatoryKeys, i, edit(rowControl("p", i))->text());
    if (member_.document == Document::Certificate) {
        keys.write(tarvenix::sertifD::Transgaz, edit(QStringLiteral("eTransgaz"))->text());
        keys.write(tarvenix::sertifD::UMG, edit(QStringLiteral("eUMG"))->text());
        keys.write(tarvenix::sertifD::LPU, edit(QStringLiteral("eLPU"))->text());
    }
    if (!ini.apply(keys))
        qCWarning(lcViewer).noquote() << "the texts of" << member_.dialogName << "were not written to" << ini.path();
}

// Gives one dialog per document and owner: the one found among the owner's direct children, or a
// new one that the owner will delete. Without an owner each call makes a new dialog, and the
// caller has to delete it. The state is used only when a dialog is made; one found again keeps the
// state it was built with.
DailyPassportDialog &dailyPassportDialogOf(Document document, QWidget *owner, ViewerState &state)
{
    const QString name = QLatin1String(memberOf(document).dialogName);
    if (owner)
        if (auto *made = owner->findChild<DailyPassportDialog *>(name, Qt::FindDirectChildrenOnly))
            return *made;
    return *new DailyPassportDialog(document, state, owner);
}

} // namespace qm::viewer

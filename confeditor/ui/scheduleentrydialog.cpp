/*
 * Shows a schedule entry as six two-digit fields and turns them back into an entry on OK. The
 * constructor splits the entry with fieldsOfScheduleEntry and accept() joins the texts with
 * scheduleEntryOfFields, so fields_ has to keep one order for both. The dialog closes with success
 * only when the put_ callback returns a row, which row() then reports.
 */
#include "confeditor/ui/scheduleentrydialog.h"

#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kFieldChars = 2;
constexpr int kFieldWidth = 28;

} // namespace

ScheduleEntryDialog::ScheduleEntryDialog(const ScheduleEntry &entry, Put put, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), put_(std::move(put))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *times = new QHBoxLayout;
    const std::array<QString, 6> texts = fieldsOfScheduleEntry(entry);
    for (int i = 0; i < int(fields_.size()); ++i) {
        // Index 3 is the first field of the period, so the line reads h:m:s/h:m:s.
        if (i > 0)
            times->addWidget(new QLabel(i == 3 ? QStringLiteral("/") : QStringLiteral(":"), frame));
        auto *field = new QLineEdit(texts[i], frame);
        field->setObjectName(fieldName(i));
        field->setMaxLength(kFieldChars);
        // This only limits the typing: 75 minutes or an emptied field can still reach accept(),
        // where scheduleEntryOfFields judges the whole entry.
        field->setValidator(new QIntValidator(0, 99, field));
        field->setFixedWidth(kFieldWidth);
        field->setAlignment(Qt::AlignCenter);
        times->addWidget(field);
        fields_[i] = field;
    }

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), frame);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), frame);
    setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &ScheduleEntryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ScheduleEntryDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *inside = new QVBoxLayout(frame);
    inside->addLayout(times);
    inside->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fields_[0]->setFocus();
    fields_[0]->selectAll();
}

QString ScheduleEntryDialog::fieldName(int index)
{
    // The order is that of fields_; the index must be 0 to 5 and is not checked.
    static const char *const names[] = {"startHours",  "startMinutes",  "startSeconds",
                                        "periodHours", "periodMinutes", "periodSeconds"};
    return QLatin1String(names[index]);
}

void ScheduleEntryDialog::accept()
{
    std::array<QString, 6> texts;
    for (int i = 0; i < int(fields_.size()); ++i)
        texts[i] = fields_[i]->text();
    const auto entry = scheduleEntryOfFields(texts);
    // An entry that cannot be formed never reaches put_; both kinds of refusal end as an empty
    // row.
    const auto row = entry ? put_(*entry) : std::nullopt;
    if (!row) {
        QApplication::beep();
        return;
    }
    // Stored before the base class ends the dialog, so that row() is already right for code that
    // reacts to the closing.
    row_ = *row;
    QDialog::accept();
}

} // namespace qm::confeditor

/*
 * Edits a fixed set of paths: loadPaths fills one line edit per entry of kPathFields, and OK
 * gathers the texts, has checkPaths judge them and hands them to savePaths. The search button puts
 * a chosen file into the edit that last had the focus, which an event filter keeps track of. A
 * chosen file is only text in the edit until OK.
 */
#include "confeditor/ui/pathsdialog.h"

#include "confeditor/pathsettings.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kEditWidth = 320;

QPushButton *button(const char16_t *caption, int id, QWidget *parent)
{
    auto *push = new QPushButton(QString::fromUtf16(caption), parent);
    // Id 0 means no control id; the search button gets an object name of its own instead.
    if (id != 0)
        setControlId(push, id);
    return push;
}

} // namespace

PathsDialog::PathsDialog(ombrel::Ombrel ini, QWidget *parent) : QDialog(parent), ini_(std::move(ini))
{
    setWindowTitle(QString::fromUtf16(text::PathsCaption));
    auto *fields = new QGridLayout;
    const PathTexts texts = loadPaths(ini_);
    // One index ties a row together: kPathFields[i], texts[i] and edits_[i] belong to the same
    // path, and accept() relies on this when it gathers the texts.
    for (std::size_t i = 0; i < kPathFields.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf16(kPathFields[i].label), this);
        auto *edit = new QLineEdit(texts[i], this);
        setControlId(edit, kPathFields[i].control);
        edit->setMinimumWidth(kEditWidth);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        fields->addWidget(label, int(i), 0);
        fields->addWidget(edit, int(i), 1);
        edits_[i] = edit;
    }

    auto *search = button(text::SearchButton, 0, this);
    search->setObjectName(QStringLiteral("search"));
    // Keeps Enter for OK even while the search button has the focus.
    search->setAutoDefault(false);
    auto *ok = button(text::Ok, 1, this);
    ok->setDefault(true);
    auto *cancel = button(text::Cancel, 2, this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(search);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(search, &QPushButton::clicked, this, &PathsDialog::search);
    connect(ok, &QPushButton::clicked, this, &PathsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PathsDialog::reject);
    // search() writes through lastFocused_, so it must point at an edit before the first focus
    // event arrives.
    lastFocused_ = edits_.front();
    lastFocused_->setFocus();
}

void PathsDialog::accept()
{
    PathTexts texts;
    for (std::size_t i = 0; i < edits_.size(); ++i)
        texts[i] = edits_[i]->text();
    // After a refusal the dialog stays open with the typed texts. It also stays open when
    // savePaths returns false.
    if (const Check refused = checkPaths(texts))
        return showRefusal(this, *refused);
    if (savePaths(ini_, texts))
        QDialog::accept();
}

bool PathsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking the search button can take the focus from the edit, so the edit is remembered here.
    // The event is only watched and still reaches the edit.
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            lastFocused_ = edit;
    }
    return QDialog::eventFilter(watched, event);
}

void PathsDialog::search()
{
    QFileDialog dialog(this, QString::fromUtf16(text::SearchCaption));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QString::fromUtf16(text::AllFilter), QString::fromUtf16(text::ExeFilter),
                           QString::fromUtf16(text::HistFilter)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    lastFocused_->setText(dialog.selectedFiles().first());
    lastFocused_->setFocus();
    lastFocused_->selectAll();
}

} // namespace qm::confeditor

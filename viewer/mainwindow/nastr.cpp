/*
 * Builds the settings dialog and carries values between its controls and an EnvironmentFields
 * record. The caller fills it from the settings, shows it, and on OK is asked through takeFields
 * whether the dialog may close. The record read by fill is kept unchanged, so the caller can
 * compare it with what the controls hold now. Nothing is written to the settings here.
 */
#include "viewer/mainwindow/nastr.h"

#include "platform/paths/paths.h"
#include "viewer/mainwindow/named.h"
#include "viewer/mainwindow/texts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

// The language is fixed at construction: the captions are set once, and language_ is kept only for
// the titles of the folder choosers.
TNastr::TNastr(UiLanguage language, QWidget *parent) : QDialog(parent), language_(language)
{
    const auto say = [language](const ThreeLanguageText &text) { return inLanguage(text, language); };
    setObjectName(QStringLiteral("Nastr"));
    setWindowTitle(say(text::NastrCaption));
    PathTV = named(new QLineEdit(this), "PathTV");
    PathArc = named(new QLineEdit(this), "PathArc");
    Name_F = named(new QLineEdit(this), "Name_F");
    Ref = named(new QLineEdit(this), "Ref");
    // Limits the length only, to three characters; letters are still accepted, so the text is not
    // certain to be a number.
    Ref->setMaxLength(3);
    Ref->setMaximumWidth(48);
    CheckAv = named(new QCheckBox(say(text::NastrAv), this), "CheckAv");
    CheckAv1 = named(new QCheckBox(say(text::NastrAv1), this), "CheckAv1");
    Checkm3 = named(new QCheckBox(say(text::NastrM3), this), "Checkm3");
    CheckTSG = named(new QCheckBox(say(text::NastrTsg), this), "CheckTSG");
    Button1 = named(new QPushButton(say(text::NastrBrowse), this), "Button1");
    Button2 = named(new QPushButton(say(text::NastrBrowse), this), "Button2");
    Button3 = named(new QPushButton(say(text::NastrAccept), this), "Button3");
    // Makes Enter in one of the edits press OK.
    Button3->setDefault(true);
    Button4 = named(new QPushButton(say(text::NastrCancel), this), "Button4");
    connect(Button1, &QPushButton::clicked, this, [this] { browse(PathTV, text::NastrBrowseBase); });
    connect(Button2, &QPushButton::clicked, this, [this] { browse(PathArc, text::NastrBrowseArchive); });
    // accept is virtual, so this connection ends in TNastr::accept and takeFields is asked before
    // the dialog closes.
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(named(new QLabel(say(text::NastrBase), this), "Label1"), 0, 0);
    grid->addWidget(PathTV, 0, 1);
    grid->addWidget(Button1, 0, 2);
    grid->addWidget(named(new QLabel(say(text::NastrArchive), this), "Label3"), 1, 0);
    grid->addWidget(PathArc, 1, 1);
    grid->addWidget(Button2, 1, 2);
    grid->addWidget(named(new QLabel(say(text::NastrFirm), this), "Label2"), 2, 0);
    grid->addWidget(Name_F, 2, 1, 1, 2);
    auto *refresh = new QHBoxLayout;
    refresh->addWidget(named(new QLabel(say(text::NastrRefresh), this), "Label4"));
    refresh->addWidget(Ref);
    refresh->addWidget(named(new QLabel(say(text::NastrSeconds), this), "Label5"));
    refresh->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(refresh);
    // This list sets the order on screen, which differs from the order in which the boxes were
    // made.
    for (QCheckBox *box : {Checkm3, CheckAv, CheckAv1, CheckTSG})
        layout->addWidget(box);
    layout->addLayout(buttons);
    // The height hint is asked for only now, when the layout holds all its rows.
    resize(520, sizeHint().height());
}

// Overwrites whatever the user has typed, so it belongs before the dialog is shown. shown_ then
// stays the baseline until the next fill.
void TNastr::fill(const tarvenix::Tarvenix &ini)
{
    shown_ = readEnvironment(ini);
    PathTV->setText(shown_.basePath);
    PathArc->setText(shown_.archivePath);
    Name_F->setText(shown_.firmName);
    Ref->setText(shown_.refresh);
    CheckAv->setChecked(shown_.avVm);
    CheckAv1->setChecked(shown_.av1);
    Checkm3->setChecked(shown_.m3);
    CheckTSG->setChecked(shown_.tsg);
}

// Reads the controls as they stand, without trimming or checking. It can be called at any time,
// also from inside takeFields while the dialog is still open.
EnvironmentFields TNastr::fields() const
{
    EnvironmentFields fields;
    fields.basePath = PathTV->text();
    fields.archivePath = PathArc->text();
    fields.firmName = Name_F->text();
    fields.refresh = Ref->text();
    fields.avVm = CheckAv->isChecked();
    fields.av1 = CheckAv1->isChecked();
    fields.m3 = Checkm3->isChecked();
    fields.tsg = CheckTSG->isChecked();
    return fields;
}

void TNastr::accept()
{
    // With no takeFields set, OK simply closes. When it returns false the base accept is not
    // reached, so the dialog stays open with the user's text intact.
    if (takeFields && !takeFields())
        return;
    QDialog::accept();
}

// The chosen folder replaces the edit's text; cancelling leaves it. The chooser
// opens where the text points, a folder the workspace names included.
void TNastr::browse(QLineEdit *edit, const ThreeLanguageText &title)
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, inLanguage(title, language_), paths::mapWindowsPath(edit->text()));
    // An empty string is how Qt reports a cancelled chooser.
    if (!folder.isEmpty())
        edit->setText(folder);
}

} // namespace qm::viewer

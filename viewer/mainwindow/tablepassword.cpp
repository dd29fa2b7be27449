/*
 * Tries the ident table with the password at hand and, as long as it is refused, tells why and
 * asks for another. askRefusedTablePassword() drives the loop: passwordRefused() makes the
 * attempt, TablePasswordDialog takes the typed text, and options.typedTablePassword carries it
 * into the next attempt and out to the caller.
 */
#include "viewer/mainwindow/tablepassword.h"

#include "common/config/tarvenix.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/apptitle.h"
#include "viewer/core/databases.h"
#include "viewer/core/lifecycle.h"
#include "viewer/core/tableproblem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

// Authored: the complex kept its table password in its settings alone.
inline constexpr ThreeLanguageText kTypePassword{
    u"Введите пароль таблиц. Он действует, пока программа открыта, и нигде не сохраняется.",
    u"Введiть пароль таблиць. Вiн дiє, поки програма вiдкрита, i нiде не зберiгається.",
    u"Type the table password. It holds while the program is open and is kept nowhere."};

// Why the ident table does not open with these passwords, when it is the password.
std::optional<tables::Error> passwordRefused(const QString &typed, const TTarvenix::Options &options)
{
    // The databases are set up anew for each attempt, because the typed password goes in when they
    // are made.
    const Databases databases =
        Databases::fromSettings(tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot(), typed);
    const std::optional<tables::Error> problem = readIdentStart(databases.varpel, options.clock).problem;
    // A problem of another kind counts as no refusal and ends the loop with true, since a new
    // password would not cure it. The main window meets it again when its readIdent() reads the
    // table.
    if (problem && problem->kind() == tables::ErrorKind::PasswordRefused)
        return problem;
    return std::nullopt;
}

} // namespace

TablePasswordDialog::TablePasswordDialog(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TablePasswordDialog"));
    setWindowTitle(QString::fromUtf16(text::ApplicationTitle));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(inLanguage(kTypePassword, language), this);
    label->setWordWrap(true);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("TablePassword"));
    edit_->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString TablePasswordDialog::password() const { return edit_->text(); }

bool askRefusedTablePassword(UiLanguage language, TTarvenix::Options &options)
{
    while (const std::optional<tables::Error> refused = passwordRefused(options.typedTablePassword, options)) {
        ui::messageBox(nullptr, databaseErrorText(*refused, language), QString::fromUtf16(text::ApplicationTitle),
                       ui::MB_OK | ui::MB_ICONWARNING, language);
        // Each round makes a new dialog, so the edit starts empty instead of holding the refused
        // password.
        TablePasswordDialog dialog(language);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Written after OK only; on Cancel the options keep the password that was tried last.
        options.typedTablePassword = dialog.password();
    }
    return true;
}

} // namespace qm::viewer

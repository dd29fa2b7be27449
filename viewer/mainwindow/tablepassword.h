#pragma once

#include "common/language.h"
#include "viewer/mainwindow/tarvenixform.h"

#include <QDialog>

class QLineEdit;

// A table password that the tables refuse as the viewer starts (a seat's role on the
// table server, a mistyped TablePassword): the operator reads why, then types the
// right one, which this run alone uses: it is written nowhere, neither into the
// settings nor into a log; or he cancels, and the program ends before its window
// opens. Without this the window would open on an empty tree.
//
//   if (!askRefusedTablePassword(language, options))
//       return 0;
namespace qm::viewer {

// The dialog that asks for the password, its text hidden as it is typed.
class TablePasswordDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TablePasswordDialog(UiLanguage language, QWidget *parent = nullptr);

    QString password() const;

  private:
    QLineEdit *edit_;
};

// True when the settings' password, or one the operator typed (then in
// `options.typedTablePassword`), opens the ident table; false when he cancelled.
bool askRefusedTablePassword(UiLanguage language, TTarvenix::Options &options);

} // namespace qm::viewer

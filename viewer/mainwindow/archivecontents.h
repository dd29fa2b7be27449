#pragma once

#include "common/language.h"

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;

// "Содержание архива": the months that the archive folder holds month archives of,
// in four columns. The list is for viewing: choosing a month leads nowhere.
namespace qm::viewer {

class TContext : public QDialog {
    Q_OBJECT
  public:
    // `archiveFolder` gives ArchivePath as it stands when the window opens.
    TContext(UiLanguage language, std::function<QString()> archiveFolder, QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void fitColumns();

    UiLanguage language_;
    std::function<QString()> archiveFolder_;
};

} // namespace qm::viewer

#pragma once

#include <QWidget>

// "BackUp": the reserve folder cannot be used, so no reserve copies are made.
namespace qm::adapter::ui {

class TBackUp : public QWidget {
    Q_OBJECT

  public:
    explicit TBackUp(QWidget *parent = nullptr);
};

} // namespace qm::adapter::ui

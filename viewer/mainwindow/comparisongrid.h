#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

// SravnT as the grid DBGrid3 shows it: "Дата" or "Час" over DayHour, the captions
// of the marked entries over P1 .. P20, the values as "#0.000".
namespace qm::viewer {

class ComparisonGridModel : public QIdentityProxyModel {
    Q_OBJECT
  public:
    ComparisonGridModel(QStringList captions, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QStringList captions_; // DayHour, P1 .. P20
};

} // namespace qm::viewer

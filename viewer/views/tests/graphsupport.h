#pragma once

#include "platform/chart/tests/recordingchart.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/views/graph.h"

#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <optional>

// What the graph's tests share: a window with a recording chart, and the graph's
// services on a working folder of their own with a Tarvenix.ini.
namespace qm::viewer::test {

class GraphWindowSpy : public GraphWindow {
  public:
    chart::Chart &Graf() override { return chart; }
    bool graphVisible() const override { return graph; }
    void showGraph() override { graph = true, list = false; }
    void showList() override { graph = false, list = true; }
    void setGraphItem(const char *item, std::optional<QString> caption, std::optional<bool> enabled) override;
    void setTitle(const QString &text) override { title = text; }

    chart::test::RecordingChart chart;
    bool graph = false;
    bool list = true;
    QString title;
    struct Item {
        QString caption;
        std::optional<bool> enabled;
        bool operator==(const Item &) const = default;
    };
    std::map<QString, Item> items;
};

// One Sgraf record of the graph's quantities.
struct GraphRecord {
    QDateTime Dat;
    double Rasx = 0;
    std::optional<double> Rasx_1 = {};
    int Sec05 = 0;
};

class GraphHarness {
  public:
    // The pipe 1251 ("Нитка 1"), in Russian, daily data, Tarvenix.ini with `ini`.
    explicit GraphHarness(const QByteArray &ini = {});

    void writeSgraf(const std::vector<GraphRecord> &records);
    // A Granic row of the pipe with the volume pair.
    void writeLimits(int pipeKey, double min, double max);
    // A column of Granic, row by row, by the sqlite3 program.
    QStringList granicColumn(const char *field) const;

    QTemporaryDir home;
    tables::Database work;
    WorkTables tables;
    ViewerState state;
    GraphWindowSpy window;
    FeedbackSpy feedback;
    GraphServices services;
};

} // namespace qm::viewer::test

#pragma once

#include <QIcon>
#include <QString>

// The 16 × 16 images of the configuration program's trees, numbered as one image
// list so that every tree shows the same thing with the same number.
namespace qm::confeditor {

enum class TreeImage {
    Group = 0,          // a poll group without schedule; a site of the radio links
    ScheduledGroup = 1, // a poll group with a schedule
    Direct = 2,         // a flow computer on a direct cable
    Phone = 3,          // a flow computer reached by telephone modem
    Adapter = 4,        // a flow computer behind a 4-wire line adapter
    RadioPad = 5,       // a flow computer reached by radio modem
    Run = 6,            // a run (pipe) of a flow computer
    Moscad = 7,         // a flow computer reached through the radio telemetry
    RemoteAdapter = 8,  // a flow computer behind a line adapter reached by telephone
    Station = 9,        // a gas distribution station
    Tcp = 10,           // a flow computer reached over TCP/IP
};

QIcon treeImage(TreeImage image);

// The image of a flow computer's link ([qor<N>] `connect`, compared exactly);
// Group for a link it does not name.
TreeImage linkImage(const QString &connect);

} // namespace qm::confeditor

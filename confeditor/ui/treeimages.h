#pragma once

#include <QIcon>

// The 16 × 16 images of the configuration program's trees, numbered as one image
// list so that every tree shows the same thing with the same number.
namespace qm::confeditor {

enum class TreeImage {
    Group = 0,   // a poll group without schedule; a site of the radio links
    Run = 6,     // a run (pipe) of a flow computer
    Moscad = 7,  // a flow computer reached through the radio telemetry
    Station = 9, // a gas distribution station
};

QIcon treeImage(TreeImage image);

} // namespace qm::confeditor

#pragma once

#include "dispatcher/app/computerlist.h"

#include <QIcon>
#include <QPixmap>

// The dispatcher's pictures, drawn at start: the program icon and the 16 × 16
// pictures of the trees (the root, groups, link kinds and runs).
namespace qm::dispatcher::app::pictures {

QIcon programIcon();
QIcon treeImage(TreeImage image);

} // namespace qm::dispatcher::app::pictures

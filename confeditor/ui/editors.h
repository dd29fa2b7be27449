#pragma once

#include "common/config/ombrel.h"

#include <functional>

class QWidget;

namespace qm::confeditor {

// The editors that the configuration program's windows open, each modally over
// its owner on the program's configuration file. An editor that is not there
// leaves the button or menu item that opens it disabled.
struct Editors {
    // The flow-computer editor, for the flow computer `number` or a new one (0);
    // true when it saved. Opened from the flow-computer list.
    using FlowComputerEditor = std::function<bool(QWidget *owner, const ombrel::Ombrel &ini, int number)>;
    // An editor that writes its own changes before it returns.
    using Editor = std::function<void(QWidget *owner, const ombrel::Ombrel &ini)>;

    FlowComputerEditor flowComputer;
    Editor gasCompositions; // main window, "&Составы газа"
    Editor pollGroups;      // main window, "&Группы опроса"
    Editor siteTree;        // the main window's menu, "&Конфигурация ГРС"
};

} // namespace qm::confeditor

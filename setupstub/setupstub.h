#pragma once

// The set-up stub of the delivery: it only warns that the DOS installation is not
// there. It reads nothing, writes nothing and talks to no other program.
namespace qm::setupstub {

// Shows the warning, above all other windows, and returns the exit code (0) once
// it is closed. Needs a QApplication.
int showSetupWarning();

} // namespace qm::setupstub

#pragma once

#include <QString>

namespace qm::test {

// Copies the "Types" tables that the build made ($QUELMAR_BINARY_DIR/Types) into
// `<home>/Types`, where the viewer and the adapter open them; a test that needs
// their texts calls it on the home folder it made. False when the build made none.
bool installTypesTables(const QString &home);

} // namespace qm::test

/*
 * Fills the options from two ini values; a server name of blanks alone becomes empty.
 */
#include "common/tableoptions.h"

namespace qm {

tables::Options tableOptions(const tarvenix::Tarvenix &ini)
{
    tables::Options options;
    options.passwords = {ini.read(tarvenix::files::TablePassword)};
    options.server = ini.read(tarvenix::files::TableServer).trimmed();
    return options;
}

} // namespace qm

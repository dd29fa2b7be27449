/*
 * Finds a pipe's row and reads fields by column name, so that a layout without the column gives
 * nothing instead of a failed read.
 */
#include "viewer/core/piperow.h"

#include "common/device.h"

namespace qm::viewer {

QString PipeRowKey::text() const
{
    return QString::number(ipServ ? computer() : curPipeId);
}

bool locatePipeRow(tables::Table &table, const PipeRowKey &key)
{
    // Key 12342 is looked up here as N_QorNit 1234 with Nitka 2.
    if (key.ipServ)
        return table.locate(u"N_QorNit", key.computer(), u"Nitka", key.run());
    return table.locate(u"N_QorNit", pipeKey(key.computer(), key.run()));
}

std::optional<int> integerField(const tables::Table &table, const char *name)
{
    const int index = table.fieldIndex(QLatin1StringView(name));
    if (index < 0)
        return std::nullopt;
    return table.field(index).asInt();
}

std::optional<double> realField(const tables::Table &table, const char *name)
{
    const int index = table.fieldIndex(QLatin1StringView(name));
    if (index < 0)
        return std::nullopt;
    return table.field(index).asDouble();
}

std::optional<double> storedReal(const tables::Table &table, const char *name)
{
    const int index = table.fieldIndex(QLatin1StringView(name));
    // A blank field gives nothing here, while realField passes it on to asDouble, so use this one
    // where blank must differ from a number.
    if (index < 0 || table.field(index).isNull())
        return std::nullopt;
    return table.field(index).asDouble();
}

} // namespace qm::viewer

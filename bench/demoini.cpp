#include "bench/demoini.h"

#include "platform/codepage/codepage.h"

#include <QString>

#include <fstream>
#include <sstream>

namespace qm::bench {

namespace {

constexpr const char *kPlaceholders[] = {"@MIRELDA_PTY@", "@TARVENIX_PTY@", "@COSVARI_PORT@", "@SERVER_PORT@"};

} // namespace

std::string writeComplexIni(const std::filesystem::path &path, const std::string &utf8)
{
    const QByteArray cp1251 = codepage::toCp1251(QString::fromStdString(utf8));
    std::string lines;
    for (const char c : cp1251) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    std::ofstream out(path, std::ios::binary);
    out << lines;
    return out ? std::string() : "cannot write " + path.string();
}

std::string writeDemoOmbrel(const std::filesystem::path &demoIni, const std::filesystem::path &home,
                            const std::map<std::string, std::string> &values)
{
    std::ifstream in(demoIni, std::ios::binary);
    if (!in)
        return "cannot read " + demoIni.string();
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    for (const std::string placeholder : kPlaceholders) {
        const auto given = values.find(placeholder);
        const std::string value = given == values.end() ? "1" : given->second;
        for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
            text.replace(at, placeholder.size(), value);
    }
    return writeComplexIni(home / "ombrel.ini", text);
}

} // namespace qm::bench

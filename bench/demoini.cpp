#include "bench/demoini.h"

#include <fstream>
#include <sstream>

#include <iconv.h>

namespace qm::bench {

namespace {

constexpr const char *kPlaceholders[] = {"@MIRELDA_PTY@", "@TARVENIX_PTY@", "@COSVARI_PORT@", "@SERVER_PORT@"};

std::string toCp1251(const std::string &utf8, std::string &problem)
{
    iconv_t convert = iconv_open("CP1251", "UTF-8");
    if (convert == iconv_t(-1)) {
        problem = "no CP1251 conversion";
        return {};
    }
    std::string out(utf8.size() * 2, '\0');
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *to = out.data();
    std::size_t toLeft = out.size();
    if (iconv(convert, &in, &inLeft, &to, &toLeft) == std::size_t(-1))
        problem = "the text does not convert to CP1251";
    iconv_close(convert);
    out.resize(out.size() - toLeft);
    return out;
}

} // namespace

std::string writeComplexIni(const std::filesystem::path &path, const std::string &utf8)
{
    std::string problem;
    const std::string cp1251 = toCp1251(utf8, problem);
    if (!problem.empty())
        return path.filename().string() + ": " + problem;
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

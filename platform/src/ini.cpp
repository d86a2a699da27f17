#include "platform/ini.h"

#include "platform/files.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string trimmed(const std::string &s)
{
    const char *blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string cutUtf8(const std::string &text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == maxChars)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

bool IniFile::load(const std::string &path)
{
    m_sections.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    parse(all.str());
    return true;
}

void IniFile::parse(const std::string &text)
{
    m_sections.clear();
    std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    Section *current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            const std::string name =
                trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = find(name);
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        const auto eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        bool known = false;
        for (const auto &entry : current->entries)
            known = known || sameName(entry.first, key);
        if (!known)
            current->entries.emplace_back(key, trimmed(line.substr(eq + 1)));
    }
}

IniFile::Section *IniFile::find(const std::string &section)
{
    for (Section &s : m_sections) {
        if (sameName(s.name, section))
            return &s;
    }
    return nullptr;
}

const IniFile::Section *IniFile::find(const std::string &section) const
{
    return const_cast<IniFile *>(this)->find(section);
}

std::string IniFile::value(const std::string &section, const std::string &key, const std::string &fallback,
                           size_t maxChars) const
{
    if (const Section *s = find(section)) {
        for (const auto &entry : s->entries) {
            if (sameName(entry.first, key))
                return cutUtf8(entry.second, maxChars);
        }
    }
    return cutUtf8(fallback, maxChars);
}

std::vector<std::string> IniFile::keys(const std::string &section) const
{
    std::vector<std::string> out;
    if (const Section *s = find(section)) {
        for (const auto &entry : s->entries)
            out.push_back(entry.first);
    }
    return out;
}

void IniFile::setValue(const std::string &section, const std::string &key, const std::string &value)
{
    Section *s = find(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    for (auto &entry : s->entries) {
        if (sameName(entry.first, key)) {
            entry.second = value;
            return;
        }
    }
    s->entries.emplace_back(key, value);
}

std::string IniFile::text() const
{
    std::string out;
    for (const Section &s : m_sections) {
        out += "[" + s.name + "]\n";
        for (const auto &entry : s.entries)
            out += entry.first + "=" + entry.second + "\n";
    }
    return out;
}

bool IniFile::save(const std::string &path) const
{
    return writeFileAtomically(path, text());
}

} // namespace platform

/*
 * Keeps an INI file in memory as sections and entries in file order, with indexes from folded
 * names to positions, so lookups ignore case while text() writes names as first spelled. load
 * reads through readTrustedFile and hands the bytes to parse, which refuses anything but valid
 * UTF-8 and notes lines it cannot use in m_unread instead of failing. setValue changes only
 * memory; save writes the result out. Positions in the indexes stay right because sections and
 * entries are only appended or cleared together.
 */
#include "platform/ini.h"

#include "platform/files.h"

namespace platform {

namespace {

// Names match without regard to ASCII case: they are looked up folded.
std::string folded(std::string name)
{
    for (char &c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::string trimmed(const std::string &s)
{
    const char *blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// UTF-8 as the standard has it (no overlong forms, no surrogates, nothing
// above U+10FFFF) and without NUL bytes.
bool isText(const std::string &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c == 0)
            return false;
        if (c < 0x80)
            continue;
        int more = 0;
        // The lowest code that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        unsigned long min = 0;
        unsigned long code = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            // A continuation byte with no lead before it, or a lead of F8 and above.
            return false;
        }
        // Checked before the loop, which reads `more` bytes without looking at end again.
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts with code 3, then (3 << 6) | 0x29
            // gives 0xE9.
            code = (code << 6) | (*p & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

} // namespace

std::string cutUtf8(const std::string &text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Tested at the start of a character, so none is split: "aéb" cut to 2 stops at 'b' and
        // returns three bytes. A limit of 0 gives an empty string.
        if (chars == maxChars)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

IniFile::Load IniFile::load(const std::string &path, size_t maxBytes, int *error, std::string *read)
{
    // Emptied before reading, so a failed load leaves no values from an earlier file behind.
    m_sections.clear();
    m_index.clear();
    m_unread.clear();
    std::string text;
    switch (readTrustedFile(path, maxBytes, &text, error)) {
    case ReadStatus::Read:
        if (!parse(text))
            return Load::NotText;
        // The exact bytes go out only after a good parse; they can later serve as `expected` for
        // replaceFileIfUnchanged.
        if (read)
            *read = std::move(text);
        return Load::Loaded;
    case ReadStatus::Missing:
        return Load::Missing;
    case ReadStatus::NotRegular:
        return Load::NotRegular;
    case ReadStatus::Untrusted:
        return Load::Untrusted;
    case ReadStatus::TooLarge:
        return Load::TooLarge;
    case ReadStatus::Unreadable:
        break;
    }
    return Load::Unreadable;
}

bool IniFile::parse(const std::string &text)
{
    m_sections.clear();
    m_index.clear();
    m_unread.clear();
    if (!isText(text))
        return false;
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first line and hide its
    // '['.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    Section *current = nullptr;
    size_t lineNumber = 0;
    while (pos < text.size()) {
        // Lines end in LF, CR LF or a CR alone, as old editors write them.
        size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos)
            eol = text.size();
        const std::string line = trimmed(text.substr(pos, eol - pos));
        // In "a\r\nb" eol is 1 and pos becomes 3, so CR LF counts as one line end. On a last line
        // without an end pos passes the size, which stops the loop.
        pos = eol + (text.compare(eol, 2, "\r\n") == 0 ? 2 : 1);
        // Counted before blank lines and comments are skipped, so the numbers in m_unread match
        // the file.
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // "[ Main ] x" has its ']' at 7, so six characters are taken and trimmed to "Main";
            // the rest is dropped. Without a ']' the name runs to the end of the line.
            const auto close = line.find(']');
            const std::string name =
                trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // An unchanged count after findOrAdd means the section was there already: the repeat
            // is noted, and its entries join the first one.
            const size_t count = m_sections.size();
            current = &findOrAdd(name);
            if (m_sections.size() == count)
                m_unread.push_back({Unread::Kind::RepeatedSection, lineNumber, name, {}});
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            m_unread.push_back({Unread::Kind::NotAnEntry, lineNumber, current ? current->name : std::string(), {}});
            continue;
        }
        // Only the first '=' splits: "a=b=c" is key "a" with value "b=c". The first of repeated
        // keys wins, as emplace leaves the index alone and the later line goes to m_unread.
        const std::string key = trimmed(line.substr(0, eq));
        if (!current)
            m_unread.push_back({Unread::Kind::OutsideSection, lineNumber, {}, key});
        else if (current->index.emplace(folded(key), current->entries.size()).second)
            current->entries.emplace_back(key, trimmed(line.substr(eq + 1)));
        else
            m_unread.push_back({Unread::Kind::RepeatedKey, lineNumber, current->name, key});
    }
    return true;
}

IniFile::Section *IniFile::find(const std::string &section)
{
    const auto it = m_index.find(folded(section));
    return it == m_index.end() ? nullptr : &m_sections[it->second];
}

IniFile::Section &IniFile::findOrAdd(const std::string &section)
{
    // The size before the push is the new section's position. For a known name emplace adds
    // nothing and returns the old position, so the first spelling stays.
    const auto added = m_index.emplace(folded(section), m_sections.size());
    if (added.second)
        m_sections.push_back({section, {}, {}});
    return m_sections[added.first->second];
}

const IniFile::Section *IniFile::find(const std::string &section) const
{
    // The cast is sound because the other find only looks up and changes nothing.
    return const_cast<IniFile *>(this)->find(section);
}

std::string IniFile::value(const std::string &section, const std::string &key, const std::string &fallback,
                           size_t maxChars) const
{
    if (const Section *s = find(section)) {
        const auto it = s->index.find(folded(key));
        if (it != s->index.end())
            return cutUtf8(s->entries[it->second].second, maxChars);
    }
    // The fallback is cut as well, so no result exceeds maxChars characters.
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

bool IniFile::sameName(const std::string &a, const std::string &b)
{
    return folded(a) == folded(b);
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> out;
    for (const Section &s : m_sections)
        out.push_back(s.name);
    return out;
}

void IniFile::setValue(const std::string &section, const std::string &key, const std::string &value)
{
    Section &s = findOrAdd(section);
    // A new key goes to the end; a known one keeps its place and spelling and gets the new value,
    // unlike in parse.
    const auto added = s.index.emplace(folded(key), s.entries.size());
    if (added.second)
        s.entries.emplace_back(key, value);
    else
        s.entries[added.first->second].second = value;
}

// Built from sections and entries alone: comments, blank lines and what parse put in m_unread are
// not written back.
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

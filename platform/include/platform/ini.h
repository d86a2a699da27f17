// A small INI reader and writer with the usual profile-file rules: section and
// key names match without regard to ASCII case, names and values are trimmed,
// the first of two equal keys wins, lines starting with ';' or '#' are
// comments. Text is UTF-8; a byte-order mark at the start is skipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class IniFile {
public:
    // Reads path; false (and empty contents) when it cannot be read.
    bool load(const std::string &path);
    void parse(const std::string &text);

    // The value of key in section, or `fallback` when either is missing. A
    // value longer than maxChars characters (UTF-8 code points) is cut there.
    std::string value(const std::string &section, const std::string &key, const std::string &fallback,
                      size_t maxChars = 255) const;

    // The key names of a section in file order; empty when it is missing.
    std::vector<std::string> keys(const std::string &section) const;

    // Sets key in section, adding either at the end when missing.
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    std::string text() const;

    // Writes the whole file at once (temporary file, then rename).
    bool save(const std::string &path) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    Section *find(const std::string &section);
    const Section *find(const std::string &section) const;

    std::vector<Section> m_sections;
};

// Cuts UTF-8 text after maxChars code points, never inside a sequence.
std::string cutUtf8(const std::string &text, size_t maxChars);

} // namespace platform

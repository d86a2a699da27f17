// A small INI reader and writer with the usual profile-file rules: section and
// key names match without regard to ASCII case, names and values are trimmed,
// the first of two equal keys wins, a section named again goes on the first,
// lines starting with ';' or '#' are comments, a line ends in LF, CR LF or
// CR. Text is UTF-8; a byte-order mark at the start is skipped. What a file
// holds beyond what these rules take is noted, so that a caller can leave
// such a file as it is rather than save over it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class IniFile {
public:
    enum class Load {
        Loaded,
        Missing,
        NotRegular, // see platform::ReadStatus
        Untrusted,
        TooLarge,
        Unreadable,
        NotText, // holds a NUL byte or is not UTF-8
    };

    // A line of the text that was not taken as it stands.
    struct Unread {
        enum class Kind {
            RepeatedKey,     // a key named before in its section: its value is not taken
            RepeatedSection, // a section named before: its keys join the first
            NotAnEntry,      // neither a section, a key with '=', a comment nor blank
            OutsideSection,  // a key before any section
        };
        Kind kind;
        size_t line;         // from 1
        std::string section; // as this line names it, or the one it is in (as first named)
        std::string key;     // for RepeatedKey and OutsideSection
    };

    // Plenty for a settings file (ten watchdog rows of the longest values take
    // some 20 KiB); a hostile file cannot make loading slow.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // Reads path with platform::readTrustedFile: a file that is no regular
    // file, may be changed by others or is larger than maxBytes is refused.
    // The contents are empty unless the result is Loaded; `error` gets the
    // errno of an Unreadable, `read` the file's bytes when Loaded (to save
    // over only that with platform::replaceFileIfUnchanged).
    Load load(const std::string &path, size_t maxBytes = kMaxFileBytes, int *error = nullptr,
              std::string *read = nullptr);

    // Takes text in linear time; false (and empty contents) when it is not
    // text: a NUL byte or bytes that are not UTF-8.
    bool parse(const std::string &text);

    // The value of key in section, or `fallback` when either is missing. A
    // value longer than maxChars characters (UTF-8 code points) is cut there.
    std::string value(const std::string &section, const std::string &key, const std::string &fallback,
                      size_t maxChars = 255) const;

    // The key names of a section in file order; empty when it is missing.
    std::vector<std::string> keys(const std::string &section) const;

    // Whether two section or key names are one by the rules above.
    static bool sameName(const std::string &a, const std::string &b);

    // The section names in file order, each as first written.
    std::vector<std::string> sections() const;

    // The lines that the last load or parse did not take as they stand, in
    // file order.
    const std::vector<Unread> &unread() const { return m_unread; }

    // Sets key in section, adding either at the end when missing.
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    std::string text() const;

    // Writes the whole file at once (temporary file, then rename).
    bool save(const std::string &path) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::unordered_map<std::string, size_t> index; // folded key -> entry
    };
    Section *find(const std::string &section);
    const Section *find(const std::string &section) const;
    Section &findOrAdd(const std::string &section);

    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_index; // folded name -> section
    std::vector<Unread> m_unread;
};

// Cuts UTF-8 text after maxChars code points, never inside a sequence.
std::string cutUtf8(const std::string &text, size_t maxChars);

} // namespace platform

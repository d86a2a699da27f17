/*
 * Checks how settings text is parsed, looked up, loaded and saved by platform::IniFile, and how
 * platform::replaceFileIfUnchanged guards a file that changed after it was read. Tests of parsing
 * hand their text straight to parse(), while those of loading and saving work on real files in a
 * temporary folder that the fixture makes before a test and removes after it. Many rules are rows
 * of a table run through one loop, with SCOPED_TRACE naming the row that failed. A further concern
 * is what stays behind: a refused text or file must leave no values, and a save must leave no
 * temporary file.
 */
#include "platform/files.h"
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that the bytes compare exactly with what was saved. A file that cannot be
// opened reads as an empty string, and a link is followed, so callers that care check existence
// separately.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = fs::temp_directory_path().string() + "/ini-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer; m_dir is set only after it succeeded.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
};

TEST_F(IniTest, ReadsValuesByTheProfileRules)
{
    platform::IniFile ini;
    // The text mixes line ends of LF, CR LF and CR alone, and opens with a byte-order mark that
    // must not become part of the first line.
    ini.parse("\xEF\xBB\xBF"
              "; a comment\n"
              "[ Common ]\r\n"
              "  Time_Interval  =  5  \r\n"
              "start_follow_os=0\n"
              "START_FOLLOW_OS=1\n"
              "# another comment\n"
              "empty=\n"
              "no equals sign\n"
              "old_mac=1\rline_end=2\r"
              "[processes]\n"
              "1=probe,/opt/a/probe\n"
              "[common]\n"
              "process_num=3\n");
    const struct {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"common", "time_interval", "5"},   // names without regard to case, values trimmed
        {"COMMON", "TIME_INTERVAL", "5"},   //
        {"common", "start_follow_os", "0"}, // the first of two equal keys wins
        {"common", "empty", ""},            // present but empty: no default
        {"common", "process_num", "3"},     // a section named twice is one section
        {"processes", "1", "probe,/opt/a/probe"},
        {"common", "missing", "dflt"},        // missing key
        {"nowhere", "1", "dflt"},             // missing section
        {"common", "no equals sign", "dflt"}, // a line without '=' is no key
        {"common", "old_mac", "1"},           // a CR alone ends a line too
        {"common", "line_end", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The default is a word found nowhere in the text, which tells a key that is present but
        // empty, giving "", from one that is missing, giving "dflt".
        EXPECT_EQ(ini.value(c.section, c.key, "dflt"), c.expected);
    }
    EXPECT_EQ(ini.keys("Processes"), std::vector<std::string>{"1"});
}

// Each line that the rules pass over or fold into another is noted, so a
// caller can tell a file it took whole from one it did not.
TEST_F(IniTest, NotesEachLineItDidNotTakeAsItStands)
{
    using Kind = platform::IniFile::Unread::Kind;
    const struct {
        const char *what;
        std::string text;
        std::vector<std::string> unread; // "kind line [section] key"
    } cases[] = {
        {"comments, blank lines and a byte-order mark",
         "\xEF\xBB\xBF; a comment\n\n# another\n[ Common ]\n  Time_Interval = 5\n[processes]\n1=a,/opt/a\n",
         {}},
        {"a row copied and changed",
         "[common]\nprocess_num=3\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n2=c,/opt/c\n",
         {"key 6 [processes] 2"}},
        {"a key again in other letters", "[common]\nkey=1\nKEY=2\n", {"key 3 [common] KEY"}},
        {"a section twice, a row in each",
         "[processes]\n1=a,/opt/a\n[common]\nx=1\n[Processes]\n1=b,/opt/b\n",
         {"section 5 [Processes] ", "key 6 [processes] 1"}},
        {"a line without an equals sign", "[s]\nk=v\nno equals sign\n", {"line 3 [s] "}},
        {"a key before any section", "k=v\n[s]\n", {"outside 1 [] k"}},
        {"line ends of CR alone", "[s]\rk=1\r\rk=2\r", {"key 4 [s] k"}},
        {"line ends of CR and LF", "[s]\r\nk=1\r\n\r\nk=2\r\n", {"key 4 [s] k"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::IniFile ini;
        ASSERT_TRUE(ini.parse(c.text));
        std::vector<std::string> unread;
        for (const platform::IniFile::Unread &u : ini.unread()) {
            const char *kind = u.kind == Kind::RepeatedKey       ? "key"
                               : u.kind == Kind::RepeatedSection ? "section"
                               : u.kind == Kind::NotAnEntry      ? "line"
                                                                 : "outside";
            // An entry before any header has an empty section name and so shows as "[]". Section
            // and key keep the spelling of the noted line, as in "key 3 [common] KEY".
            unread.push_back(std::string(kind) + " " + std::to_string(u.line) + " [" + u.section + "] " + u.key);
        }
        EXPECT_EQ(unread, c.unread);
    }
    // The first of each stays what is read; a new text starts afresh.
    platform::IniFile ini;
    // [PROCESSES] continues the first section: its 1 is dropped because that key is taken, while
    // its 2 is new and is added. The section list keeps the first spelling and the order of first
    // appearance.
    ini.parse("[processes]\n1=a,/opt/a\n[Common]\n[PROCESSES]\n1=b,/opt/b\n2=c,/opt/c\n");
    EXPECT_EQ(ini.value("processes", "1", ""), "a,/opt/a");
    EXPECT_EQ(ini.keys("processes"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"processes", "Common"}));
    ini.parse("[s]\nk=v\n");
    EXPECT_TRUE(ini.unread().empty());
    const std::string path = m_dir + "/wd_conf.ini";
    std::ofstream(path) << "[s]\nk=1\nk=2\n";
    ASSERT_EQ(ini.load(path), platform::IniFile::Load::Loaded);
    EXPECT_EQ(ini.unread().size(), 1u);
    ::chmod(path.c_str(), 0666);
    // The load before left one note, so an empty list after this refusal shows that a failed load
    // clears the notes too.
    EXPECT_EQ(ini.load(path), platform::IniFile::Load::Untrusted);
    EXPECT_TRUE(ini.unread().empty());
}

TEST_F(IniTest, CutsLongValuesAtWholeCharacters)
{
    const std::string ascii(600, 'a');
    std::string accented;
    // 300 characters of two bytes make 600 bytes, as long as the ASCII text, so the two differ
    // only in how many bytes a character takes.
    for (int i = 0; i < 300; ++i)
        accented += "\xC3\xA9"; // two bytes each
    platform::IniFile ini;
    ini.parse("[s]\nascii=" + ascii + "\naccented=" + accented + "\n");
    EXPECT_EQ(ini.value("s", "ascii", "", 255), ascii.substr(0, 255));
    EXPECT_EQ(ini.value("s", "ascii", "", 511), ascii.substr(0, 511));
    // The limit counts characters here, not bytes: 255 characters of two bytes are 510 bytes. A
    // cut at 255 bytes would split the 128th character.
    EXPECT_EQ(ini.value("s", "accented", "", 255), accented.substr(0, 510));
    // The default is cut by the same limit as a stored value.
    EXPECT_EQ(ini.value("s", "missing", ascii, 255).size(), 255u);
    EXPECT_EQ(platform::cutUtf8("\xE6\xB5\x8B\xE8\xAF\x95", 1), "\xE6\xB5\x8B");
    EXPECT_EQ(platform::cutUtf8("short", 255), "short");
}

TEST_F(IniTest, AMissingFileReadsAsEmpty)
{
    platform::IniFile ini;
    EXPECT_EQ(ini.load(m_dir + "/missing.ini"), platform::IniFile::Load::Missing);
    EXPECT_EQ(ini.value("common", "time_interval", "8"), "8");
}

TEST_F(IniTest, LoadsOnlyABoundedRegularFileThatOnlyItsOwnerMayChange)
{
    using Load = platform::IniFile::Load;
    const std::string valid = "[common]\nprocess_num=1\n";
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the mode is set. The chmod is needed because the umask may take bits from the mode a new
    // file gets.
    const auto file = [&](const std::string &name, const std::string &text, mode_t mode = 0644) {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
        return path;
    };
    const std::string plain = file("plain.ini", valid);
    const std::string fifo = m_dir + "/fifo";
    // Nothing ever writes to this pipe, so a load that opened it in the ordinary blocking way
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // This link leads to a file that loads under its own name, so its refusal below is due to the
    // link alone.
    fs::create_symlink(plain, m_dir + "/link.ini");
    fs::create_symlink(fifo, m_dir + "/fifo-link.ini");
    fs::create_symlink("/dev/zero", m_dir + "/zero-link.ini");
    fs::create_directory(m_dir + "/folder.ini");
    const std::string huge = file("huge.ini", valid);
    fs::resize_file(huge, 8ULL << 30); // sparse: costs no disk
    // The valid text is 23 bytes; 76 semicolons, which form a comment line, and a line end bring
    // it to exactly 100. The limit is inclusive: the file loads at 100 and is too large at 99.
    const std::string full = file("full.ini", valid + std::string(100 - valid.size() - 1, ';') + "\n");

    const struct {
        std::string path;
        size_t maxBytes;
        Load expected;
    } cases[] = {
        {plain, 100, Load::Loaded},
        {full, 100, Load::Loaded},
        {full, 99, Load::TooLarge},
        {huge, platform::IniFile::kMaxFileBytes, Load::TooLarge},
        {m_dir + "/missing.ini", 100, Load::Missing},
        {m_dir + "/link.ini", 100, Load::NotRegular},
        {m_dir + "/fifo-link.ini", 100, Load::NotRegular},
        {fifo, 100, Load::NotRegular},
        {m_dir + "/zero-link.ini", 100, Load::NotRegular},
        {m_dir + "/folder.ini", 100, Load::NotRegular},
        {file("group.ini", valid, 0664), 100, Load::Untrusted},
        {file("others.ini", valid, 0646), 100, Load::Untrusted},
        {file("utf16.ini", std::string("\xFF\xFE[\0c\0]\0\n\0", 10)), 100, Load::NotText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        platform::IniFile ini;
        // The object holds 7 and the files hold 1, so the value read afterwards tells old content,
        // new content and nothing apart.
        ini.parse("[common]\nprocess_num=7\n");
        EXPECT_EQ(ini.load(c.path, c.maxBytes), c.expected);
        // Whatever was there before is gone; a refused file leaves nothing.
        EXPECT_EQ(ini.value("common", "process_num", "none"), c.expected == Load::Loaded ? "1" : "none");
    }
}

TEST_F(IniTest, TakesOnlyUtf8TextWithoutNulBytes)
{
    // The NUL row gives its length because a string built from a bare literal would stop at the
    // NUL and be valid text. The last two refused rows are one step past the highest character, F4
    // 8F BF BF, and a three-byte character without its third byte.
    const struct {
        const char *what;
        std::string text;
        bool taken;
    } cases[] = {
        {"ascii", "[s]\nk=v\n", true},
        {"two to four bytes", "[s]\nk=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n", true},
        {"the highest character", "[s]\nk=\xF4\x8F\xBF\xBF\n", true},
        {"a NUL byte", std::string("[s]\nk=v\0w\n", 9), false},
        {"Latin-1", "[s]\nk=caf\xE9\n", false},
        {"a lone continuation byte", "[s]\nk=\x80\n", false},
        {"an overlong form", "[s]\nk=\xC0\xAF\n", false},
        {"a surrogate", "[s]\nk=\xED\xA0\x80\n", false},
        {"above U+10FFFF", "[s]\nk=\xF4\x90\x80\x80\n", false},
        {"cut at the end", "[s]\nk=\xE2\x82", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::IniFile ini;
        EXPECT_EQ(ini.parse(c.text), c.taken);
        // The line [s] comes before the bad byte in every refused row, yet no key may remain: a
        // text is taken whole or not at all.
        EXPECT_EQ(ini.keys("s").size(), c.taken ? 1u : 0u);
    }
}

TEST_F(IniTest, ManyKeysAndSectionsKeepTheFirstOfEachName)
{
    std::string text;
    // Section names repeat every 1000 rounds, so each section is reopened 100 times and gathers
    // 100 keys: S7 gets Key7, Key1007 and so on up to Key99007.
    for (int i = 0; i < 100000; ++i)
        text += "[S" + std::to_string(i % 1000) + "]\nKey" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    // The same names again in small letters: all are repeats, so no "again" may be stored and no
    // count may grow. The size also makes a slow search per key show.
    for (int i = 0; i < 100000; ++i)
        text += "[s" + std::to_string(i % 1000) + "]\nkey" + std::to_string(i) + "=again\n";
    platform::IniFile ini;
    ASSERT_TRUE(ini.parse(text));
    EXPECT_EQ(ini.keys("s7").size(), 100u);
    EXPECT_EQ(ini.keys("s7").front(), "Key7");
    for (int i : {0, 7, 54321, 99999})
        EXPECT_EQ(ini.value("s" + std::to_string(i % 1000), "KEY" + std::to_string(i), ""), std::to_string(i));
    // Names are matched without regard to case when setting too, so this changes Key7 in place,
    // while the next call adds a 101st key at the end.
    ini.setValue("S7", "key7", "changed");
    ini.setValue("S7", "new", "added");
    EXPECT_EQ(ini.value("s7", "Key7", ""), "changed");
    EXPECT_EQ(ini.keys("s7").size(), 101u);
    EXPECT_EQ(ini.keys("s7").back(), "new");
}

TEST_F(IniTest, KeepsUtf8NamesAndValuesThroughASaveAndALoad)
{
    const std::string path = m_dir + "/\xE9\x85\x8D\xE7\xBD\xAE.ini";
    platform::IniFile out;
    out.setValue("processes", "1", "\xE7\x9B\x91\xE8\xA7\x86.bin,/opt/\xC3\xA9t\xC3\xA9/\xE7\x9B\x91\xE8\xA7\x86.bin");
    out.setValue("Sektion \xC3\xBC", "Schl\xC3\xBCssel", "Wert");
    ASSERT_TRUE(out.save(path));

    platform::IniFile in;
    ASSERT_EQ(in.load(path), platform::IniFile::Load::Loaded);
    EXPECT_EQ(in.value("processes", "1", ""), out.value("processes", "1", "", 511));
    // Only the ASCII letters differ in case from the names that were set; the bytes of the
    // accented letter are the same.
    EXPECT_EQ(in.value("sektion \xC3\xBC", "schl\xC3\xBCssel", ""), "Wert");
    EXPECT_EQ(readAll(path), out.text());
}

TEST_F(IniTest, SavingReplacesTheWholeFileAtOnceAndKeepsItsMode)
{
    const std::string path = m_dir + "/wd_conf.ini";
    std::ofstream(path) << "[processes]\n1=a,/a\n2=b,/b\n3=c,/c\n";
    ::chmod(path.c_str(), 0600);

    // This object never loaded the file, so saving writes just its one row, and rows 2 and 3 must
    // vanish rather than be merged.
    platform::IniFile ini;
    ini.setValue("processes", "1", "a,/a");
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(readAll(path), "[processes]\n1=a,/a\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"wd_conf.ini"}); // no temporary file left

    // A new file is readable by all, writable by its owner only.
    const std::string fresh = m_dir + "/new.ini";
    ASSERT_TRUE(ini.save(fresh));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(IniTest, AFailedSaveLeavesNothingBehind)
{
    platform::IniFile ini;
    ini.setValue("common", "process_num", "0");
    EXPECT_FALSE(ini.save(m_dir + "/no such folder/wd_conf.ini"));

    // The rename cannot replace a folder: the folder stays, no temporary file is left.
    const std::string folder = m_dir + "/taken";
    fs::create_directory(folder);
    // A file inside makes the folder non-empty, so its survival shows that the failed save did not
    // clear the folder away.
    std::ofstream(folder + "/keep") << "x";
    EXPECT_FALSE(ini.save(folder));
    EXPECT_TRUE(fs::exists(folder + "/keep"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"taken"});
}

// A file changed since it was read, in any way, is left as it is; one that is
// as it was read (or still missing) is replaced, as the save asks.
TEST_F(IniTest, SavesOnlyOverWhatWasRead)
{
    using Result = platform::ReplaceResult;
    const std::string read = "; by hand\n[common]\nprocess_num=0\n";
    const std::string path = m_dir + "/wd_conf.ini";
    // What counts is the text, the mode and the kind of file, not the time of writing: the same
    // text written again is still replaced, but the same text behind a link or in a file others
    // may write is not.
    const struct {
        const char *name;
        std::function<void()> meanwhile; // done between reading and saving
        bool wasThere;                   // read as a file; else as missing
        Result expected;
    } cases[] = {
        {"unchanged", [] {}, true, Result::Replaced},
        {"written again with the same text", [&] { std::ofstream(path, std::ios::binary) << read; }, true,
         Result::Replaced},
        {"still missing", [&] { fs::remove(path); }, false, Result::Replaced},
        {"a line added", [&] { std::ofstream(path, std::ios::app) << "[notes]\n"; }, true, Result::ChangedOnDisk},
        {"cut short", [&] { fs::resize_file(path, 5); }, true, Result::ChangedOnDisk},
        {"removed", [&] { fs::remove(path); }, true, Result::ChangedOnDisk},
        {"made where there was none", [] {}, false, Result::ChangedOnDisk},
        {"an empty file made where there was none", [&] { std::ofstream(path, std::ios::trunc); }, false,
         Result::ChangedOnDisk},
        {"made writable by others", [&] { ::chmod(path.c_str(), 0666); }, true, Result::ChangedOnDisk},
        {"replaced by a link to the same text",
         [&] {
             std::ofstream(m_dir + "/elsewhere", std::ios::binary) << read;
             fs::remove(path);
             fs::create_symlink(m_dir + "/elsewhere", path);
         },
         true, Result::ChangedOnDisk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the path first takes away a link itself; without that, the write below would go
        // through a link to the file it names.
        fs::remove(path);
        fs::remove(m_dir + "/elsewhere");
        std::ofstream(path, std::ios::binary) << read;
        ::chmod(path.c_str(), 0600);
        c.meanwhile();
        // symlink_status looks at the name itself and does not follow a link, so a link counts as
        // existing whatever it leads to.
        const bool existed = fs::exists(fs::symlink_status(path));
        const std::string before = existed ? readAll(path) : std::string();
        int error = -1;
        // A null pointer says the file was missing when read, which differs from a file read as
        // empty: an empty file that has appeared since counts as a change.
        EXPECT_EQ(platform::replaceFileIfUnchanged(path, c.wasThere ? &read : nullptr, "[common]\n", &error),
                  c.expected);
        EXPECT_EQ(error, -1); // only a failure tells an errno
        if (c.expected == Result::Replaced) {
            EXPECT_EQ(readAll(path), "[common]\n");
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, existed ? 0600u : 0644u); // a file keeps its mode
        } else {
            // A refusal must not bring back a file that was removed in the meantime, nor touch the
            // text of one that is there.
            EXPECT_EQ(fs::exists(fs::symlink_status(path)), existed);
            EXPECT_EQ(existed ? readAll(path) : std::string(), before);
        }
        for (const std::string &name : folderEntries())
            EXPECT_TRUE(name == "wd_conf.ini" || name == "elsewhere") << name; // no temporary file left
    }
}

TEST_F(IniTest, ASaveThatCannotBeWrittenTellsWhy)
{
    int error = 0;
    EXPECT_EQ(platform::replaceFileIfUnchanged(m_dir + "/no such folder/wd_conf.ini", nullptr, "x", &error),
              platform::ReplaceResult::Failed);
    // The error comes from the missing parent folder, which the save does not create, as the empty
    // listing below confirms.
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{});
}

} // namespace

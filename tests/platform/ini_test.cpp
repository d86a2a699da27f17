#include "platform/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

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
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
};

TEST_F(IniTest, ReadsValuesByTheProfileRules)
{
    platform::IniFile ini;
    ini.parse("\xEF\xBB\xBF"
              "; a comment\n"
              "[ Common ]\r\n"
              "  Time_Interval  =  5  \r\n"
              "start_follow_os=0\n"
              "START_FOLLOW_OS=1\n"
              "# another comment\n"
              "empty=\n"
              "no equals sign\n"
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(c.section, c.key, "dflt"), c.expected);
    }
    EXPECT_EQ(ini.keys("Processes"), std::vector<std::string>{"1"});
}

TEST_F(IniTest, CutsLongValuesAtWholeCharacters)
{
    const std::string ascii(600, 'a');
    std::string accented;
    for (int i = 0; i < 300; ++i)
        accented += "\xC3\xA9"; // two bytes each
    platform::IniFile ini;
    ini.parse("[s]\nascii=" + ascii + "\naccented=" + accented + "\n");
    EXPECT_EQ(ini.value("s", "ascii", "", 255), ascii.substr(0, 255));
    EXPECT_EQ(ini.value("s", "ascii", "", 511), ascii.substr(0, 511));
    EXPECT_EQ(ini.value("s", "accented", "", 255), accented.substr(0, 510));
    EXPECT_EQ(ini.value("s", "missing", ascii, 255).size(), 255u);
    EXPECT_EQ(platform::cutUtf8("\xE6\xB5\x8B\xE8\xAF\x95", 1), "\xE6\xB5\x8B");
    EXPECT_EQ(platform::cutUtf8("short", 255), "short");
}

TEST_F(IniTest, AMissingFileReadsAsEmpty)
{
    platform::IniFile ini;
    EXPECT_FALSE(ini.load(m_dir + "/missing.ini"));
    EXPECT_EQ(ini.value("common", "time_interval", "8"), "8");
}

TEST_F(IniTest, KeepsUtf8NamesAndValuesThroughASaveAndALoad)
{
    const std::string path = m_dir + "/\xE9\x85\x8D\xE7\xBD\xAE.ini";
    platform::IniFile out;
    out.setValue("processes", "1", "\xE7\x9B\x91\xE8\xA7\x86.bin,/opt/\xC3\xA9t\xC3\xA9/\xE7\x9B\x91\xE8\xA7\x86.bin");
    out.setValue("Sektion \xC3\xBC", "Schl\xC3\xBCssel", "Wert");
    ASSERT_TRUE(out.save(path));

    platform::IniFile in;
    ASSERT_TRUE(in.load(path));
    EXPECT_EQ(in.value("processes", "1", ""), out.value("processes", "1", "", 511));
    EXPECT_EQ(in.value("sektion \xC3\xBC", "schl\xC3\xBCssel", ""), "Wert");
    EXPECT_EQ(readAll(path), out.text());
}

TEST_F(IniTest, SavingReplacesTheWholeFileAtOnceAndKeepsItsMode)
{
    const std::string path = m_dir + "/wd_conf.ini";
    std::ofstream(path) << "[processes]\n1=a,/a\n2=b,/b\n3=c,/c\n";
    ::chmod(path.c_str(), 0600);

    platform::IniFile ini;
    ini.setValue("processes", "1", "a,/a");
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(readAll(path), "[processes]\n1=a,/a\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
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
    std::ofstream(folder + "/keep") << "x";
    EXPECT_FALSE(ini.save(folder));
    EXPECT_TRUE(fs::exists(folder + "/keep"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"taken"});
}

} // namespace

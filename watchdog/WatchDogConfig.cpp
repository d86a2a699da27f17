// The dialog's configuration file "wd_conf.ini" and its autostart entry.
#include "CWatchDogDlg.h"

#include "WatchDogRules.h"

#include "platform/files.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char *const kCommon = "common";
const char *const kProcesses = "processes";
const size_t kCommonChars = 255;
// The longest "name,path" value read from the file, in characters; CanKeepRow() holds new rows to
// the same limit.
const size_t kProcessChars = 511;
const char *const kShortcutName = "WatchDog.desktop";

QString fromIni(const std::string &text)
{
    return QString::fromStdString(text);
}

// A key of "processes" as rows are written: "1", not "01".
bool isRowKey(const std::string &key)
{
    const QString text = QString::fromStdString(key);
    bool ok = false;
    const int n = text.toInt(&ok);
    // Writing the number back must give the same text: "01" and "+1" both read as 1 but come back
    // as "1", so they are refused. A number too large for an int fails in toInt() and is refused
    // too.
    return ok && n >= 1 && QString::number(n) == text;
}

// The row numbers that keys of "processes" spell exactly ("1", not "01"),
// in order: the rows up to the count are loaded, those beyond it are not.
// Taking only keys that exist gives the same rows as asking for every key up
// to the count, without a hand-edited huge count costing a loop over
// billions of keys.
std::vector<int> rowKeys(const platform::IniFile &ini)
{
    std::vector<int> numbers;
    for (const std::string &key : ini.keys(kProcesses)) {
        if (isRowKey(key))
            numbers.push_back(QString::fromStdString(key).toInt());
    }
    // Sorted as numbers, so the keys 10, 2 and 1 give 1, 2, 10, where text order would put 10
    // before 2. std::unique below also relies on it, as it removes only neighbouring duplicates.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// What of the file the reader did not take as it stands, and what it holds
// that is not written here: saving would drop each.
QStringList notTaken(const platform::IniFile &ini)
{
    using Kind = platform::IniFile::Unread::Kind;
    // Each string is a clause for the warning in LoadConfig(). One entry is enough to stop saving;
    // an empty list means nothing was found here that saving would drop.
    QStringList out;
    for (const platform::IniFile::Unread &line : ini.unread()) {
        const QString section = fromIni(line.section);
        const QString key = fromIni(line.key);
        switch (line.kind) {
        case Kind::RepeatedKey:
            // Key and section are filled in by one arg() call, so a "%3" inside a key taken from
            // the file is not mistaken for a placeholder.
            out << QStringLiteral("line %1 names the key %2 of [%3] again").arg(line.line).arg(key, section);
            break;
        case Kind::RepeatedSection:
            out << QStringLiteral("line %1 names the section [%2] again").arg(line.line).arg(section);
            break;
        case Kind::NotAnEntry:
            out << QStringLiteral("line %1 is neither a section, a key nor a comment").arg(line.line);
            break;
        case Kind::OutsideSection:
            out << QStringLiteral("line %1 holds the key %2 outside any section").arg(line.line).arg(key);
            break;
        }
    }
    const auto isOneOf = [](const std::string &name, std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const char *known) { return platform::IniFile::sameName(name, known); });
    };
    for (const std::string &section : ini.sections()) {
        if (!isOneOf(section, {kCommon, kProcesses}))
            out << QStringLiteral("the section [%1] is not one kept here").arg(fromIni(section));
    }
    for (const std::string &key : ini.keys(kCommon)) {
        if (!isOneOf(key, {"time_interval", "start_follow_os", "process_num"}))
            out << QStringLiteral("the key %1 of [%2] is not one kept here").arg(fromIni(key), QLatin1String(kCommon));
    }
    for (const std::string &key : ini.keys(kProcesses)) {
        if (!isRowKey(key))
            out << QStringLiteral("the key %1 of [%2] is not a row number as rows are written (1, 2, ...)")
                       .arg(fromIni(key), QLatin1String(kProcesses));
    }
    return out;
}

// Why the file was not loaded, as the warning says it.
QString refusalReason(platform::IniFile::Load result, int error)
{
    using Load = platform::IniFile::Load;
    switch (result) {
    case Load::Untrusted:
        return QStringLiteral("it must belong to you or to root and must not be writable by group or others");
    case Load::NotRegular:
        return QStringLiteral("it is not a regular file (it is a link, a folder, a pipe or a device)");
    case Load::TooLarge:
        return QStringLiteral("it is larger than %1 KiB, far more than a list of %2 programs takes")
            .arg(platform::IniFile::kMaxFileBytes / 1024)
            .arg(CWatchDogDlg::kMaxProcessNum);
    case Load::NotText:
        return QStringLiteral("it is not UTF-8 text");
    // These share the text below, but LoadConfig() asks for a reason only when the result is
    // neither Loaded nor Missing, so in practice it is for Unreadable, the case that error
    // explains.
    case Load::Unreadable:
    case Load::Loaded:
    case Load::Missing:
        break;
    }
    return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString CWatchDogDlg::OwnProgramFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(platform::folderOf(platform::ownExecutablePath())));
}

QString CWatchDogDlg::ConfigFilePath() const
{
    return m_szProgramFolder + QStringLiteral("/wd_conf.ini");
}

void CWatchDogDlg::LoadConfig()
{
    if (m_szProgramFolder.isEmpty())
        m_szProgramFolder = OwnProgramFolder();
    // With no folder at all nothing is read, and SaveConfig() stops on the same test. The interval
    // then stays 0, which periodMs() turns into the default.
    if (m_szProgramFolder.isEmpty())
        return;

    const QString path = ConfigFilePath();
    platform::IniFile ini;
    int error = 0;
    std::string bytes;
    const platform::IniFile::Load result =
        ini.load(QFile::encodeName(path).toStdString(), platform::IniFile::kMaxFileBytes, &error, &bytes);
    // An empty optional means no file was loaded, which differs from a loaded file of zero bytes;
    // SaveConfig() passes that difference on when it replaces the file.
    m_configRead.reset();
    if (result == platform::IniFile::Load::Loaded)
        m_configRead = std::move(bytes);
    // A missing file is a normal first start: no warning is shown, saving stays possible and the
    // fallbacks below apply, with interval 8, autostart on and no programs.
    if (result != platform::IniFile::Load::Loaded && result != platform::IniFile::Load::Missing) {
        // Saving over it would lose what it holds, or undo a refusal.
        m_configRefused = true;
        WarnLater(QStringLiteral("%1 is not loaded: %2. The list starts empty and the file is left as it is.")
                      .arg(path, refusalReason(result, error)));
    }

    // What of the file the list does not show; saving would drop it.
    QStringList notLoaded;
    const auto read = [&](const char *section, const std::string &key, const char *fallback, size_t maxChars) {
        // Fetched whole and then cut, so that a loss shows as a difference in size. A process
        // entry of 600 characters is read as its first 511, and the remark added here keeps
        // SaveConfig() from writing the shortened value back.
        const std::string whole = ini.value(section, key, fallback, std::string::npos);
        const std::string cut = platform::cutUtf8(whole, maxChars);
        if (cut.size() != whole.size())
            notLoaded << QStringLiteral("the value of %1 in [%2] is longer than the %3 characters read")
                             .arg(fromIni(key), QLatin1String(section))
                             .arg(maxChars);
        return fromIni(cut);
    };

    m_nInterval = watchdog::intervalFromText(read(kCommon, "time_interval", "8", kCommonChars));
    m_comboInterval->setEditText(QString::number(m_nInterval));

    m_bStartFollowOS = watchdog::leadingInt(read(kCommon, "start_follow_os", "1", kCommonChars));
    // Any number other than 0 counts as on. OnInitDialog() later sets the box again from the
    // autostart entry on disk.
    m_checkAutoStart->setChecked(m_bStartFollowOS != 0);

    m_nProcessNum = watchdog::leadingInt(read(kCommon, "process_num", "0", kCommonChars));
    for (int i : rowKeys(ini)) {
        // The numbers come in order, so the first one beyond the count ends the loop, and one
        // remark covers the rest. With process_num 2 and the keys 1, 2 and 5, two rows are loaded
        // and 5 causes the remark.
        if (i > m_nProcessNum) {
            notLoaded << QStringLiteral("it lists programs beyond its process_num of %1").arg(m_nProcessNum);
            break;
        }
        // Counts the rows in the list, not the key numbers, so gaps are allowed: with process_num
        // 9 the keys 1, 4 and 9 become rows 1, 2 and 3.
        if (m_listCtrl->topLevelItemCount() == kMaxProcessNum) {
            notLoaded << QStringLiteral("it lists more than %1 programs and only the first %1 are loaded")
                             .arg(kMaxProcessNum);
            break;
        }
        watchdog::ProcessEntry entry;
        if (!watchdog::splitProcessEntry(read(kProcesses, std::to_string(i), "", kProcessChars), &entry)) {
            notLoaded << QStringLiteral("the entry %1 holds no comma between a name and a path").arg(i);
            // Only this entry is left out; the ones after it are still loaded.
            continue;
        }
        AppendRow(entry.name, entry.path);
    }
    notLoaded << notTaken(ini);
    if (!notLoaded.isEmpty()) {
        // Set for the whole run: SaveConfig() returns at once from now on, whatever is changed in
        // the dialog.
        m_configRefused = true;
        // A long list of the same would only hide the rest of the warning.
        const int kMaxNamed = 6;
        QStringList named = notLoaded.mid(0, kMaxNamed);
        // With nine remarks, six are named and the seventh item reads "3 more".
        if (notLoaded.size() > kMaxNamed)
            named << QStringLiteral("%1 more").arg(notLoaded.size() - kMaxNamed);
        WarnLater(QStringLiteral("%1 holds more than is loaded here: %2. The file is left as it is, so changes made "
                                 "here are not saved.")
                      .arg(path, named.join(QStringLiteral("; "))));
    }
}

bool CWatchDogDlg::CanKeepRow(const QString &name, const QString &path)
{
    // Values are trimmed of blanks, end at a line break and are cut at a
    // length when they are read.
    const QString value = name + QLatin1Char(',') + path;
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
    };
    // The value holds at least the comma, so front() and back() are valid even for an empty name
    // and path. Blanks matter only at the two ends, while a line break does harm anywhere.
    if (isBlank(value.front()) || isBlank(value.back()) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r')))
        return false;
    // Counted in whole characters, to match the limit used when reading: a character outside the
    // basic plane is two QChars but counts once.
    if (size_t(value.toUcs4().size()) > kProcessChars)
        return false;
    watchdog::ProcessEntry entry;
    // Splitting the value again shows whether a comma inside the name or the path would divide
    // them at another place.
    return watchdog::splitProcessEntry(value, &entry) && entry.name == name && entry.path == path;
}

CWatchDogDlg::ListState CWatchDogDlg::CurrentState() const
{
    ListState state;
    // Goes through the same intervalFromText() as loading, so a box text that means the same
    // interval does not count as a change.
    state.interval = watchdog::intervalFromText(m_comboInterval->currentText());
    state.followOS = m_checkAutoStart->isChecked();
    for (int row = 0; row < m_listCtrl->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_listCtrl->topLevelItem(row);
        // Columns 1 and 2 are the name and the path. The number and the status are left out, so
        // neither a pass nor renumbering alone makes the list look changed.
        state.rows.append({item->text(1), item->text(2)});
    }
    return state;
}

void CWatchDogDlg::SaveConfig()
{
    // After a refused or partial load the file holds more than the list, so it must not be
    // written, even if the user changed something.
    if (m_szProgramFolder.isEmpty() || m_configRefused)
        return;
    const ListState state = CurrentState();
    // Nothing changed: the file stays as it was written, comments and all.
    if (state == m_loadedState)
        return;

    // Built afresh, so rows deleted since loading leave no keys behind.
    platform::IniFile ini;
    ini.setValue(kCommon, "time_interval", std::to_string(state.interval));
    ini.setValue(kCommon, "start_follow_os", state.followOS ? "1" : "0");
    // The count must equal the number of row keys written below: LoadConfig() ignores keys beyond
    // it and would then refuse to save.
    ini.setValue(kCommon, "process_num", std::to_string(state.rows.size()));
    // Keys start at 1 and have no leading zeros, the form isRowKey() accepts; the third row is
    // written under "3".
    for (int row = 0; row < state.rows.size(); ++row)
        ini.setValue(kProcesses, std::to_string(row + 1),
                     QStringLiteral("%1,%2").arg(state.rows[row].first, state.rows[row].second).toStdString());

    const QString path = ConfigFilePath();
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string text = ini.text();
    int error = 0;
    // Passes the bytes as they were loaded for comparison with what is on disk now, or null when
    // no file was loaded and so none is expected.
    platform::ReplaceResult result =
        platform::replaceFileIfUnchanged(file, m_configRead ? &*m_configRead : nullptr, text, &error);
    // What took the place of the file read decides what is said, and whether
    // the list may still be written: over nothing it loses no hand edit.
    std::string now;
    // Read again only after a change was reported; in the other cases Read is just a neutral value
    // that selects none of the special branches.
    const platform::ReadStatus there = result == platform::ReplaceResult::ChangedOnDisk
                                           ? platform::readTrustedFile(file, platform::IniFile::kMaxFileBytes, &now)
                                           : platform::ReadStatus::Read;
    // Only a file that was once read can count as deleted; without one there is nothing to tell
    // the user about.
    const bool deleted = there == platform::ReadStatus::Missing && m_configRead;
    // The second try passes null, so it expects that there is still no file. Its result replaces
    // the first one and is what the switch below handles.
    if (deleted)
        result = platform::replaceFileIfUnchanged(file, nullptr, text, &error);
    switch (result) {
    case platform::ReplaceResult::Replaced:
        // What the next save compares with.
        m_configRead = text;
        m_loadedState = state;
        if (deleted)
            WarnNow(QStringLiteral("%1 was deleted while WatchDog ran. The list shown here was saved to it again.")
                        .arg(path));
        break;
    case platform::ReplaceResult::ChangedOnDisk:
        // The three branches differ only in what they tell the user; in each the file on disk is
        // left alone.
        if (there == platform::ReadStatus::Untrusted)
            WarnNow(QStringLiteral("%1 was made writable by others, or given to another user, while WatchDog ran. "
                                   "It is left as it is, so the changes made here are not saved.")
                        .arg(path));
        else if (there == platform::ReadStatus::NotRegular)
            WarnNow(QStringLiteral("%1 was replaced by something that is not a regular file while WatchDog ran. It is "
                                   "left as it is, so the changes made here are not saved.")
                        .arg(path));
        else
            WarnNow(QStringLiteral("%1 was changed on disk while WatchDog ran. It is left as it is, so the changes "
                                   "made here are not saved.")
                        .arg(path));
        break;
    // Covers a failure of the first try as well as of the second one after a deletion; error holds
    // the reason from whichever ran last.
    case platform::ReplaceResult::Failed:
        WarnNow(QStringLiteral("The list could not be saved to %1: %2. The changes made here are lost.")
                    .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        break;
    }
}

bool CWatchDogDlg::GetStartupFolder(QString &folder)
{
    // Cleared first, so that a failure leaves it empty. HasStartupShortcut() and SetAutoStart()
    // take an empty folder to mean that autostart is not available.
    folder.clear();
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // Only an absolute path is used; an unset or relative one falls back to the home folder. With
    // HOME as /home/user the result is /home/user/.config/autostart.
    if (!config.startsWith(QLatin1Char('/'))) {
        const QString home = QFile::decodeName(qgetenv("HOME"));
        if (!home.startsWith(QLatin1Char('/')))
            return false;
        config = home + QStringLiteral("/.config");
    }
    folder = config + QStringLiteral("/autostart");
    return true;
}

bool CWatchDogDlg::HasStartupShortcut() const
{
    if (m_strStartupFolder.isEmpty())
        return false;
    // Only the presence of the entry counts; its contents are not looked at, so one that starts
    // another folder's program also ticks the box.
    return QFileInfo::exists(m_strStartupFolder + QLatin1Char('/') + QLatin1String(kShortcutName));
}

int CWatchDogDlg::SetAutoStart(bool on)
{
    const QString self = QFile::decodeName(QByteArray::fromStdString(platform::ownExecutablePath()));
    // Joins the configured program folder with the file name of the running executable, so with a
    // folder passed to the constructor the entry starts the program there and not the one running
    // now.
    const QString target = m_strProgramFolderSlash + watchdog::appNameOf(self);
    if (m_strStartupFolder.isEmpty())
        return 0;
    if (on) {
        // Creates missing parent folders as well. Its result is not needed, as writing the entry
        // fails if the folder is not there.
        QDir().mkpath(m_strStartupFolder);
        // Returns 1 only when an entry was written; switching off, a missing autostart folder and
        // a failed write all give 0.
        return CreateShortcut(target, m_strStartupFolder, QLatin1String(kShortcutName)) >= 0 ? 1 : 0;
    }
    QFile::remove(m_strStartupFolder + QLatin1Char('/') + QLatin1String(kShortcutName));
    return 0;
}

int CWatchDogDlg::CreateShortcut(const QString &target, const QString &folder, const QString &fileName)
{
    // The working folder is the target without its last part: "/opt/wd/WatchDog" gives "/opt/wd".
    const QString workDir = target.left(target.lastIndexOf(QLatin1Char('/')));
    const QByteArray text = watchdog::desktopEntryText(target, workDir).toUtf8();
    const QString file = folder + QLatin1Char('/') + fileName;
    // Gives 0 for success and -1 for failure, which is why SetAutoStart() tests for >= 0.
    return platform::writeFileAtomically(QFile::encodeName(file).toStdString(), text.toStdString()) ? 0 : -1;
}

/*
 * Gives the program one shared core that reads settings from the database, keeps the RGB choice in
 * sysconfig.ini and settles the folders for data, pictures and recordings. The first call of
 * instance() builds it: the data folder is chosen, the database manager is made on it, and the ini
 * file is seeded and then loaded. For the ini file, a place given by the caller wins over the
 * environment, which wins over the installed folder. Files registered as being recorded are passed
 * over when the oldest day is deleted.
 */
#include "TQ_ClientCore.h"
#include "TQ_CoreLog.h"

#include "TQ_CommonFunc.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

std::atomic<TQ_ClientCore *> s_instance{nullptr};

const char *const kSysConfigFile = "sysconfig.ini";
const char *const kSysConfigGroup = "APP_COMMON_SETTING";
const char *const kAllowRgbKey = "IS_APP_ALLOW_RGB";

QString installedSysConfig()
{
    return getFilesDir(false) + QDir::separator() + QLatin1String(kSysConfigFile);
}

QString environmentDataDir()
{
    return qEnvironmentVariable("VELDANOR_DATA_DIR");
}

bool ensureDir(const QString &path)
{
    QDir dir;
    return dir.exists(path) || dir.mkpath(path);
}

// A regular file, not a link, whose resolved path lies inside `root` (itself resolved).
bool isOwnFileInside(const QString &path, const QString &root)
{
    const QFileInfo f(path);
    // isFile() follows links and would accept one that points to a file, so isSymLink() has to
    // turn it away.
    if (f.isSymLink() || !f.isFile())
        return false;
    const QString resolved = f.canonicalFilePath();
    // The added slash keeps a neighbour out: with root "/rec", "/rec2/a.mp4" does not match. The
    // resolved path is empty when the file is gone by now.
    return !resolved.isEmpty() && resolved.startsWith(root + QLatin1Char('/'));
}

// Oldest first by modification time. Files copied together or written
// within one time-stamp tick share it: then the day and time the name
// carries after the kind's letter decide, and the whole name last.
bool isOlderRecording(const QFileInfo &a, const QFileInfo &b)
{
    const QDateTime ta = a.lastModified();
    const QDateTime tb = b.lastModified();
    if (ta != tb)
        return ta < tb;
    const QString na = a.fileName();
    const QString nb = b.fileName();
    // midRef(2) cuts the letter and its underscore. What remains runs from year to second in
    // fixed-width digits, so text order is time order: "09-59-59" comes before "10-00-00".
    const int byTime = na.midRef(2).compare(nb.midRef(2));
    return byTime != 0 ? byTime < 0 : na < nb;
}

} // namespace

TQ_ClientCore *TQ_ClientCore::instance()
{
    // The atomic pointer lets calls after the first skip the mutex.
    if (TQ_ClientCore *core = s_instance.load())
        return core;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // Looked at again under the mutex: two threads may both have found no object above, and the
    // second must not make another.
    if (!s_instance.load())
        s_instance = new TQ_ClientCore;
    return s_instance.load();
}

// Members are initialised in the order the class declares them, so m_dataDir has to be declared
// before m_db, which is built from it.
TQ_ClientCore::TQ_ClientCore(const Locations &where)
    : m_where(where), m_dataDir(where.dataDir.isEmpty() ? processDataDir() : where.dataDir), m_db(m_dataDir, nullptr)
{
    seedSysConfig();
    loadSysConfig();
}

QString TQ_ClientCore::givenDataDir() const
{
    // Empty means that neither the caller nor the environment named a folder; seedSysConfig() then
    // does nothing and writableFilesDir() gives the installed folder.
    return m_where.dataDir.isEmpty() ? environmentDataDir() : m_where.dataDir;
}

// ---- settings

bool TQ_ClientCore::settingFlag(const QString &key)
{
    return settingNumber(key) != 0;
}

int TQ_ClientCore::settingNumber(const QString &key)
{
    // toInt() gives 0 for an empty or non-numeric text, so settingFlag() reads "1" and "2" as on
    // but "true" as off.
    return m_db.getSettingValue(key).toInt(nullptr, 10);
}

QString TQ_ClientCore::settingText(const QString &key)
{
    return m_db.getSettingValue(key);
}

bool TQ_ClientCore::isAutoPlay()
{
    return settingFlag(QStringLiteral("bAutoPlay"));
}

QString TQ_ClientCore::getRecordDir()
{
    return settingText(QStringLiteral("PlanRecord_RecordDir"));
}

int TQ_ClientCore::getRecordFileTimeLength()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordFileTimeLength"));
}

int TQ_ClientCore::getLanguageType()
{
    return settingNumber(QStringLiteral("nLanguageType"));
}

bool TQ_ClientCore::isRewriteWhenLessDisk()
{
    return settingFlag(QStringLiteral("bPlanRecord_RecordRewriteWhenLessDisk"));
}

int TQ_ClientCore::getRewriteWhenLessDiskValue()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordRewriteWhenLessDiskValue"));
}

int TQ_ClientCore::getStopWhenLessDiskValue()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordStopWhenLessDiskValue"));
}

bool TQ_ClientCore::isNeedLogin()
{
    return settingFlag(QStringLiteral("bNeedLogin"));
}

bool TQ_ClientCore::isAutoRunning()
{
    return settingFlag(QStringLiteral("bAutoRunning"));
}

bool TQ_ClientCore::isAutoConnect()
{
    // Shares its key with getAutoConnectTime(): a stored 30 means on with a time of 30, and 0
    // means off.
    return settingFlag(QStringLiteral("nAutoConnectTime"));
}

int TQ_ClientCore::getAutoConnectTime()
{
    return settingNumber(QStringLiteral("nAutoConnectTime"));
}

QString TQ_ClientCore::getLoginPassword()
{
    return settingText(QStringLiteral("sLoginPassword"));
}

QString TQ_ClientCore::getPlanRecordID()
{
    return settingText(QStringLiteral("nPlanRecordID"));
}

bool TQ_ClientCore::isStopWhenLessDisk()
{
    return settingFlag(QStringLiteral("bPlanRecord_RecordStopWhenLessDisk"));
}

// ---- sysconfig.ini

QString TQ_ClientCore::processDataDir()
{
    return TQ_DBManager::defaultDataDir();
}

QString TQ_ClientCore::processSysConfigPath()
{
    const QString given = environmentDataDir();
    if (!given.isEmpty())
        return given + QDir::separator() + QLatin1String(kSysConfigFile);
    const QString filesDir = getFilesDir(false);
    const QString installed = installedSysConfig();
    const QFileInfo dirInfo(filesDir);
    const QFileInfo fileInfo(installed);
    // The installed file serves only while it can be changed; with a read-only folder or file the
    // path moves to the user's AppDataLocation. A missing file is no obstacle, as saveSysConfig()
    // creates it.
    if (dirInfo.isDir() && dirInfo.isWritable() && (!fileInfo.exists() || fileInfo.isWritable()))
        return installed;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
           QLatin1String(kSysConfigFile);
}

QString TQ_ClientCore::sysConfigPath() const
{
    if (!m_where.sysConfigFile.isEmpty())
        return m_where.sysConfigFile;
    if (!m_where.dataDir.isEmpty())
        return m_where.dataDir + QDir::separator() + QLatin1String(kSysConfigFile);
    return processSysConfigPath();
}

// A data directory of its own starts from the installed file, so a fresh one
// behaves like the installed program rather than like a first run.
void TQ_ClientCore::seedSysConfig()
{
    if (givenDataDir().isEmpty())
        return;
    const QString path = sysConfigPath();
    const QString installed = installedSysConfig();
    // An existing copy is kept, or each start would overwrite the user's choice.
    if (QFileInfo::exists(path) || !QFileInfo::exists(installed))
        return;
    ensureDir(QFileInfo(path).absolutePath());
    if (!QFile::copy(installed, path))
        qCWarning(lcCore) << "TQ_ClientCore::seedSysConfig()" << path;
    // QFile::copy() takes over the permissions of the source, so a read-only installed file would
    // leave a copy that saveSysConfig() cannot write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TQ_ClientCore::setAllowRGB(int value)
{
    // Values other than 0 and 1 leave the flag unchanged, yet the file is still written with the
    // current flag.
    if (value == 0 || value == 1)
        m_allowRGB.store(value == 1);
    saveSysConfig();
}

void TQ_ClientCore::loadSysConfig()
{
    QString path = sysConfigPath();
    // Only reading falls back to the installed file; saveSysConfig() writes to sysConfigPath() in
    // any case. With neither file present m_allowRGB keeps the value it had.
    if (!QFileInfo::exists(path))
        path = installedSysConfig();
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    // A missing key gives an invalid QVariant, whose toInt() is 0, so the flag becomes false.
    const QVariant value = ini.value(QStringLiteral("%1/%2").arg(kSysConfigGroup, kAllowRgbKey));
    m_allowRGB.store(value.toInt() != 0);
}

void TQ_ClientCore::saveSysConfig()
{
    const QString path = sysConfigPath();
    ensureDir(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        QFile create(path);
        if (create.open(QIODevice::WriteOnly))
            create.close();
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kSysConfigGroup));
    // The user's choice is written, also into a new file.
    ini.setValue(QLatin1String(kAllowRgbKey), m_allowRGB.load() ? 1 : 0);
    ini.endGroup();
    ini.sync();
}

// ---- directories

QString TQ_ClientCore::writableFilesDir() const
{
    const QString given = givenDataDir();
    return given.isEmpty() ? getFilesDir(false) : given;
}

QString TQ_ClientCore::imagesDir() const
{
    // An empty m_imagesDir stands for the default skin, so setImagesDir() with an empty text
    // returns to it.
    if (!m_imagesDir.isEmpty())
        return m_imagesDir;
    return getImageDir() + QDir::separator() + QString::number(kDefaultSkinIndex);
}

void TQ_ClientCore::setImagesDir(const QString &dir)
{
    m_imagesDir = dir;
}

// ---- record directory and record files

QString TQ_ClientCore::defaultRecordFolderName()
{
    QString brand = QStringLiteral("Olvenra Vevi");
    brand.remove(QLatin1Char(' '));
    return QStringLiteral("%1_record").arg(brand.toLower());
}

QString TQ_ClientCore::getDefaultRecordDir()
{
    const QString name = defaultRecordFolderName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The whole path: an account without a Documents folder gets one.
    const QString path = documents + QDir::separator() + name;
    // The empty check must come first: without a documents location, path would begin with the
    // separator and mkpath() would try the root folder.
    if (!documents.isEmpty() && QDir().mkpath(path))
        return path;
    // No documents folder can be made: keep recordings in the user's data directory.
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + name;
    ensureDir(fallback);
    return fallback;
}

void TQ_ClientCore::addRecordingFile(const QString &path)
{
    QMutexLocker lock(&m_recordingMutex);
    // deleteOldestRecordDay() compares these absolute paths as text and links are not resolved, so
    // the file has to be named through the same folder path as the record directory setting.
    m_recordingFiles.insert(QFileInfo(path).absoluteFilePath());
}

void TQ_ClientCore::removeRecordingFile(const QString &path)
{
    QMutexLocker lock(&m_recordingMutex);
    m_recordingFiles.remove(QFileInfo(path).absoluteFilePath());
}

bool TQ_ClientCore::isRecordFileName(const QString &name)
{
    // The fixed widths matter to isOlderRecording(), which compares the names as text from the
    // third character on.
    static const QRegularExpression pattern(QStringLiteral("^[PAH]_\\d{4}-\\d{2}-\\d{2}__\\d{2}-\\d{2}-\\d{2}\\.mp4$"));
    return pattern.match(name).hasMatch();
}

QString TQ_ClientCore::recordDayText(const QString &name)
{
    // "H_yyyy-MM-dd__HH-mm-ss.mp4" splits into "H", "yyyy-MM-dd", an empty field and
    // "HH-mm-ss.mp4", so field 1 is the day. A name without underscore or space has one field and
    // gives an empty text.
    const QStringList fields = name.split(QRegularExpression(QStringLiteral("[_ ]")));
    return fields.size() > 1 ? fields.at(1) : QString();
}

// Works on each direct sub-folder by itself, so the day removed may differ from one to the next;
// files lying in the record directory itself are not touched. False means that the directory
// cannot be used, while true does not promise that a file was deleted.
bool TQ_ClientCore::deleteOldestRecordDay()
{
    const QString recordDir = getRecordDir();
    if (recordDir.isEmpty() || !QFileInfo(recordDir).isDir())
        return false;
    // isOwnFileInside() compares resolved paths, so the root has to be resolved as well.
    const QString root = QFileInfo(recordDir).canonicalFilePath();
    if (root.isEmpty())
        return false;
    QSet<QString> busy;
    {
        // The set is copied so that the mutex is not held during the slow walk through the
        // folders.
        QMutexLocker lock(&m_recordingMutex);
        busy = m_recordingFiles;
    }
    // A linked sub-folder may lead anywhere: the clean-up never walks through a link.
    const QFileInfoList subDirs = QDir(recordDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &sub : subDirs) {
        QFileInfoList files;
        const QFileInfoList listed =
            QDir(sub.absoluteFilePath()).entryInfoList({QStringLiteral("*.mp4")}, QDir::Files | QDir::NoSymLinks);
        // Only our own recordings take part; any other file is left alone.
        for (const QFileInfo &f : listed) {
            if (isRecordFileName(f.fileName()))
                files.append(f);
        }
        // A single recording is kept. From two on the whole oldest day goes: of three files with
        // two on that day one remains, and if all share the day none does.
        if (files.size() <= 1)
            continue;
        const auto oldest = std::min_element(files.cbegin(), files.cend(), isOlderRecording);
        const QString day = recordDayText(oldest->fileName());
        if (day.isEmpty())
            continue;
        for (const QFileInfo &f : files) {
            // Files being recorded are skipped, and the place of each file is checked right before
            // its removal.
            if (!f.fileName().contains(day) || busy.contains(f.absoluteFilePath()) ||
                !isOwnFileInside(f.absoluteFilePath(), root))
                continue;
            QFile::remove(f.absoluteFilePath());
        }
    }
    return true;
}

QFileInfoList TQ_ClientCore::getAllFilesInDir(const QString &dir)
{
    QDir d(dir);
    QFileInfoList result = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    // Leaving out links also keeps the recursion finite, since a link to a parent folder would
    // lead round in a circle.
    const QFileInfoList subDirs = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &sub : subDirs)
        result += getAllFilesInDir(sub.absoluteFilePath());
    return result;
}

bool TQ_ClientCore::checkRecordFiles()
{
    const QFileInfoList files = getAllFilesInDir(getRecordDir());
    // The count goes to the debug log only; no file is changed and the result is true either way.
    if (files.size() > 10) {
        const QString day = recordDayText(files.first().fileName());
        int matching = 0;
        for (const QFileInfo &f : files) {
            // contains() is true for an empty text, so without the first test a name that carries
            // no day would count every file.
            if (!day.isEmpty() && f.fileName().contains(day))
                ++matching;
        }
        qCDebug(lcCore) << "TQ_ClientCore::checkRecordFiles()"
                        << "最早日期" << day << "文件数" << matching;
    }
    return true;
}

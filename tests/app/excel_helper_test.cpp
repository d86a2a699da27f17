// The spreadsheet writer: the document it writes for a small table, how it
// splits rows into cells, that any text keeps the file well formed, that an
// old file is replaced only by a whole new one, and that a spreadsheet
// program reads the cells back.
#include "QtPrinters.h"
#include "app/core/ExcelHelper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker text makes a file that cannot be opened differ from an empty one in the
    // comparisons.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The creation time is the only part that changes from run to run.
QByteArray withoutCreated(QByteArray doc)
{
    // A time written in any other form is not replaced, so it fails the comparison with the golden
    // file.
    const QRegularExpression created(QStringLiteral("<Created>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</Created>"));
    QString text = QString::fromUtf8(doc);
    text.replace(created, QStringLiteral("<Created>CREATED</Created>"));
    return text.toUtf8();
}

// The arguments of one export. names and widths must have the same length, because exportTable
// passes a single count, taken from names, for both arrays.
struct Table {
    QString sheet;
    QString title;
    QVector<QString> names;
    QVector<int> widths;
    QStringList rows;
};

void exportTable(const QString &path, const Table &t)
{
    ExcelHelper helper;
    // Empty lists are passed as null pointers with a count of 0, which also tests that the writer
    // does not need the arrays when there are no columns.
    helper.exportTable(path, t.sheet, t.title, t.names.isEmpty() ? nullptr : t.names.constData(),
                       t.widths.isEmpty() ? nullptr : t.widths.constData(), t.names.size(), t.rows);
}

const Table kExample{QStringLiteral("S"),
                     QStringLiteral("T"),
                     {QStringLiteral("A"), QStringLiteral("B")},
                     {80, 120},
                     {QStringLiteral("1;2"), QStringLiteral("3;4")}};

// Every cell text of the document, in order, as an XML reader sees it.
struct Parsed {
    // Stays empty for well-formed XML. The counts below are kept as text, so a missing attribute
    // shows as an empty string and cannot pass for a 0.
    QString error;
    QString sheet;
    QString expandedColumns;
    QString expandedRows;
    QString mergeAcross;
    QStringList columnWidths;
    QVector<QStringList> rows;
};

// Walks the document once and reacts to opening tags only. A Row starts a new list and each Data
// adds its text to the latest one, so Data must lie inside a Row. A Cell without Data adds
// nothing, which means that an empty cell is seen only if the writer gives it an empty Data
// element.
Parsed parse(const QByteArray &doc)
{
    Parsed p;
    QXmlStreamReader xml(doc);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attrs = xml.attributes();
        const auto name = xml.name();
        if (name == QLatin1String("Worksheet")) {
            // Attributes are looked up by their prefixed name, so the writer has to use the ss:
            // prefix itself.
            p.sheet = attrs.value(QStringLiteral("ss:Name")).toString();
        } else if (name == QLatin1String("Table")) {
            p.expandedColumns = attrs.value(QStringLiteral("ss:ExpandedColumnCount")).toString();
            p.expandedRows = attrs.value(QStringLiteral("ss:ExpandedRowCount")).toString();
        } else if (name == QLatin1String("Column")) {
            p.columnWidths << attrs.value(QStringLiteral("ss:Width")).toString();
        } else if (name == QLatin1String("Row")) {
            p.rows.append(QStringList());
        } else if (name == QLatin1String("Cell")) {
            if (attrs.hasAttribute(QStringLiteral("ss:MergeAcross")))
                p.mergeAcross = attrs.value(QStringLiteral("ss:MergeAcross")).toString();
        } else if (name == QLatin1String("Data")) {
            // This also moves the reader past the closing tag, so the loop goes on behind the
            // element.
            p.rows.last() << xml.readElementText();
        }
    }
    if (xml.hasError())
        p.error = xml.errorString();
    return p;
}

// Gives every test its own temporary directory, which is removed with the fixture.
class ExcelHelperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(ExcelHelperTest, ExampleTableMatchesTheGoldenDocument)
{
    exportTable(file("t.xml"), kExample);
    const QByteArray doc = readAll(file("t.xml"));
    // VELDANOR_TEST_DATA is a string literal set by the build and is joined with the file name at
    // compile time.
    const QByteArray golden = readAll(QStringLiteral(VELDANOR_TEST_DATA "/excel_example.xml"));
    EXPECT_EQ(withoutCreated(doc).toStdString(), golden.toStdString());
    // The comparison above sees only the placeholder, so the untouched document is checked for a
    // real time here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<Created>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</Created>"))
                    .match(QString::fromUtf8(doc))
                    .hasMatch());
    // A row's closing tag and the next row's opening tag share a line; an XML reader would not
    // notice a change in this spacing.
    EXPECT_TRUE(doc.contains("   </Row>   <Row ss:AutoFitHeight=\"0\">\n"));
    EXPECT_FALSE(doc.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_FALSE(doc.contains('\r'));

    const Parsed p = parse(doc);
    EXPECT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.sheet, QStringLiteral("S"));
    EXPECT_EQ(p.expandedColumns, QStringLiteral("2"));
    // The title, the names and two data rows make 4. The title cell spans both columns, and
    // MergeAcross counts the extra ones: 2 - 1 = 1.
    EXPECT_EQ(p.expandedRows, QStringLiteral("4"));
    EXPECT_EQ(p.columnWidths, QStringList({QStringLiteral("80"), QStringLiteral("120")}));
    EXPECT_EQ(p.mergeAcross, QStringLiteral("1"));
    const QVector<QStringList> rows{{QStringLiteral("T")},
                                    {QStringLiteral("A"), QStringLiteral("B")},
                                    {QStringLiteral("1"), QStringLiteral("2")},
                                    {QStringLiteral("3"), QStringLiteral("4")}};
    EXPECT_EQ(p.rows, rows);
}

TEST_F(ExcelHelperTest, EmptyRowListAndZeroColumns)
{
    Table noRows = kExample;
    noRows.rows.clear();
    exportTable(file("norows.xml"), noRows);
    Parsed p = parse(readAll(file("norows.xml")));
    EXPECT_TRUE(p.error.isEmpty());
    // The title and name rows remain without any data rows, so the count is 2 plus the length of
    // the list.
    EXPECT_EQ(p.expandedRows, QStringLiteral("2"));
    EXPECT_EQ(p.rows.size(), 2);

    const Table noColumns{QStringLiteral("S"), QStringLiteral("T"), {}, {}, {QStringLiteral("x")}};
    exportTable(file("nocols.xml"), noColumns);
    const QByteArray doc = readAll(file("nocols.xml"));
    p = parse(doc);
    EXPECT_TRUE(p.error.isEmpty());
    EXPECT_EQ(p.expandedColumns, QStringLiteral("0"));
    // The same sum with no columns: 0 - 1 = -1.
    EXPECT_EQ(p.mergeAcross, QStringLiteral("-1"));
    EXPECT_TRUE(p.columnWidths.isEmpty());
    // The title, the name row and the data row are all written even with no columns. The assertion
    // must be fatal, because the next check indexes into the list.
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_TRUE(p.rows[1].isEmpty()) << "a name row without cells";
    EXPECT_FALSE(doc.contains("<Column "));
}

// A row with n separators gives n + 1 cells, with empty ones kept: "a;;b" gives three and the
// empty row one. The last case shows that four cells are written although the table names two
// columns, so cells are neither cut nor filled up to the column count.
TEST_F(ExcelHelperTest, RowsSplitIntoCellsAtEverySeparator)
{
    const struct {
        const char *row;
        QStringList cells;
    } cases[] = {
        {"a;;b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {QString()}},
        {"a;", {QStringLiteral("a"), QString()}},
        {";", {QString(), QString()}},
        {"1;2;3;4", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    for (const auto &c : cases) {
        Table t = kExample;
        t.rows = QStringList{QString::fromUtf8(c.row)};
        exportTable(file("split.xml"), t);
        const Parsed p = parse(readAll(file("split.xml")));
        ASSERT_EQ(p.rows.size(), 3) << c.row;
        // Index 2 is the first data row, after the title and the names.
        EXPECT_EQ(p.rows[2], c.cells) << "row \"" << c.row << "\"";
    }
}

TEST_F(ExcelHelperTest, EveryTextIsEscapedAndCharactersXmlForbidsDropped)
{
    // Contains the five characters that XML gives a meaning to, but no semicolon, since that would
    // split the text when it is used in a row.
    const QString hostile = QStringLiteral("<a href=\"x\">R&D's</a> > \"q\"");
    // Controls, the two non-characters and lone surrogates have no place in XML
    // 1.0; a surrogate pair (U+1F600) is one character and stays.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // The dash keeps 0xD800 and 0xDC00 apart; side by side they would form a valid pair and stay.
    // What remains is "bellend-" and the smile, the last lone surrogate having nothing after it to
    // pair with.
    const QString control = QStringLiteral("bell") + QChar(0x07) + QStringLiteral("end") + QChar(0x1F) + QChar(0xFFFE) +
                            QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("-") + QChar(0xDC00) + smile + QChar(0xDBFF);
    // Tab and line feed are control characters that XML does allow, so they must survive.
    const QString breaks = QStringLiteral("one\ttwo\nthree");
    Table t{hostile,
            hostile,
            {hostile, control},
            {10, 20},
            {hostile + QStringLiteral(";") + control, breaks + QStringLiteral(";&amp")}};
    exportTable(file("hostile.xml"), t);
    const Parsed p = parse(readAll(file("hostile.xml")));
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    // The sheet name is written as an attribute, where an unescaped double quote would end the
    // value early.
    EXPECT_EQ(p.sheet, hostile);
    const QString cleaned = QStringLiteral("bellend-") + smile;
    const QVector<QStringList> rows{
        {hostile}, {hostile, cleaned}, {hostile, cleaned}, {breaks, QStringLiteral("&amp")}};
    EXPECT_EQ(p.rows, rows);
}

TEST_F(ExcelHelperTest, ExistingFileIsReplaced)
{
    // Any of these 10000 bytes left behind the new document would break the comparison.
    writeFile(file("t.xml"), QByteArray(10000, 'x'));
    exportTable(file("t.xml"), kExample);
    const QByteArray golden = readAll(QStringLiteral(VELDANOR_TEST_DATA "/excel_example.xml"));
    EXPECT_EQ(withoutCreated(readAll(file("t.xml"))).toStdString(), golden.toStdString());
}

TEST_F(ExcelHelperTest, FailedWriteLeavesTheOldFile)
{
    const QByteArray old("old contents\n");

    // A folder the writer may not write into.
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    writeFile(locked + QStringLiteral("/t.xml"), old);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Root can write here whatever the mode says, and then the export would succeed, so this half
    // runs only if the system really denies writing.
    const bool denied = ::access(QFile::encodeName(locked).constData(), W_OK) != 0;
    if (denied) {
        exportTable(locked + QStringLiteral("/t.xml"), kExample);
        EXPECT_EQ(readAll(locked + QStringLiteral("/t.xml")), old);
        // Hidden files are listed too, so a temporary file left under a dotted name would show.
        EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.xml")});
    }
    // Without write permission the temporary directory could not be emptied when the fixture ends.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A write cut short (file-size limit, which binds root too).
    writeFile(file("cut.xml"), old);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that is the case the writer must handle.
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so an ordinary user can raise it again
    // afterwards.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing between setting the limit and lifting it may return early, or the rest of the run
    // would write under the 512-byte limit.
    exportTable(file("cut.xml"), kExample);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Put back only after the limit is lifted, so no write can meet the limit with the default
    // action in force.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readAll(file("cut.xml")), old);
    // The pattern finds leftovers whose names begin with the target's name.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("cut.xml*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("cut.xml")})
        << "no temporary file left behind";
}

// A spreadsheet program opens the file and finds the same cells.
TEST_F(ExcelHelperTest, SpreadsheetProgramReadsTheCells)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty()) {
        // A build machine must have the program, so its absence fails there; on other machines the
        // test is skipped.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no spreadsheet program (Debian package libreoffice-calc-nogui)";
        GTEST_SKIP() << "no spreadsheet program (Debian package libreoffice-calc-nogui)";
    }
    exportTable(file("example.xml"), kExample);
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    QProcess proc;
    // Error output joins normal output, so the message at the end shows both.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // The profile inside the temporary directory keeps the run apart from the user's settings and
    // from an instance already open. Naming the input filter makes the program read the file as
    // Excel 2003 XML and not guess from the .xml ending.
    proc.start(office,
               {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("--infilter=MS Excel 2003 XML"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), file("example.xml")});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // Some ten seconds of work on an idle machine, and minutes on a busy
    // one: the limit is for a program that hangs.
    if (!proc.waitForFinished(330000)) {
        proc.kill();
        // Waiting after the kill lets the process end before its QProcess object and the directory
        // it works in are destroyed.
        proc.waitForFinished(5000);
        FAIL() << "the spreadsheet program did not finish";
    }
    const QByteArray csv = readAll(dir.filePath(QStringLiteral("out/example.csv")));
    // The title is merged over two columns, so its line has an empty second field: "T,". trimmed()
    // takes off the final line break, which would otherwise add an empty entry to the list.
    EXPECT_EQ(csv.trimmed().split('\n'), QList<QByteArray>({"T,", "A,B", "1,2", "3,4"}))
        << csv.toStdString() << proc.readAll().toStdString();
}

} // namespace

/*
 * Builds a whole spreadsheet document in memory and then writes it in one go. exportTable()
 * gathers the text pieces in a list, in document order: settings, styles, column widths, title
 * row, name row, data rows and page options. The sheet name, the title and the cell texts pass
 * through xmlText() before they join the markup, the ordinary cells by way of dataCell(). The disk
 * is not touched until the document is complete, and QSaveFile then swaps it in for the old file.
 */
#include "ExcelHelper.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace {

// Whether XML 1.0 allows the character at all (the three white-space
// controls are handled before this is asked).
bool isXmlChar(char32_t c)
{
    // The gaps are the controls below 0x20, the surrogates 0xD800 to 0xDFFF and the two values
    // 0xFFFE and 0xFFFF.
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Makes a text safe inside an element or a double-quoted attribute. Line
// breaks and tabs become character references so they survive attribute
// normalisation; every character XML 1.0 forbids (other controls, U+FFFE,
// U+FFFF, a lone surrogate) is dropped, as a reader stops at it.
QString xmlText(const QString &text)
{
    // This table is searched before isXmlChar() is asked, which would drop tab, line feed and
    // carriage return, as they lie below 0x20.
    static const struct {
        char16_t c;
        const char *reference;
    } kReferences[] = {{u'&', "&amp;"},   {u'<', "&lt;"},  {u'>', "&gt;"},   {u'"', "&quot;"},
                       {u'\'', "&apos;"}, {u'\t', "&#9;"}, {u'\n', "&#10;"}, {u'\r', "&#13;"}};
    QString out;
    out.reserve(text.size());
    // One pass over the source text, so the '&' of an inserted reference is not escaped a second
    // time: "a&b" gives "a&amp;b" and no more.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const auto *ref = std::find_if(std::begin(kReferences), std::end(kReferences),
                                       [c](const auto &r) { return r.c == c.unicode(); });
        if (ref != std::end(kReferences)) {
            out += QLatin1String(ref->reference);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Both halves are copied and ++i steps over the second, which would otherwise be met
            // as a lone surrogate and dropped. A pair stands for 0x10000 to 0x10FFFF, all allowed
            // by XML 1.0, so isXmlChar() is not asked.
            out += c;
            out += text.at(++i);
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            out += c;
        }
    }
    return out;
}

// The name row and the data rows share this cell, whose style s91 draws the frame; the title has
// its own cell with style s64. The type String keeps a text such as "007" from being read as a
// number.
QString dataCell(const QString &text)
{
    return QStringLiteral("    <Cell ss:StyleID=\"s91\"><Data ss:Type=\"String\">") + xmlText(text) +
           QStringLiteral("</Data></Cell>\n");
}

} // namespace

ExcelHelper::ExcelHelper(QObject *parent) : QObject(parent) {}

// columnCount must be at least 1, as the title cell merges columnCount - 1 further columns: 4
// columns give MergeAcross 3. The title goes in with the last arg(), so a "%1" typed in it stays
// as it is instead of being taken for a place marker.
void ExcelHelper::exportTable(const QString &fileName, const QString &sheetName, const QString &title,
                              const QString columnNames[], const int columnWidths[], int columnCount,
                              const QStringList &rows)
{
    QStringList doc;
    // The declared row count covers the title and the name row besides the data, so 3 rows give 5.
    // The + 2 has to follow when a fixed row is added or removed.
    doc << QStringLiteral("<?xml version=\"1.0\"?>\n") << QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>\n")
        << QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n")
        << QStringLiteral(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n")
        << QStringLiteral(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n")
        << QStringLiteral(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n")
        << QStringLiteral(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n")
        << QStringLiteral(" <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n")
        << QStringLiteral("  <LastAuthor>安防周界报警系统</LastAuthor>\n")
        << QStringLiteral("  <Created>%1</Created>\n")
               .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        << QStringLiteral("  <Version>11.6360</Version>\n") << QStringLiteral(" </DocumentProperties>\n")
        << QStringLiteral(" <OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">\n")
        << QStringLiteral("  <AllowPNG/>\n") << QStringLiteral(" </OfficeDocumentSettings>\n")
        << QStringLiteral(" <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\n")
        << QStringLiteral("  <WindowHeight>9795</WindowHeight>\n")
        << QStringLiteral("  <WindowWidth>21435</WindowWidth>\n") << QStringLiteral("  <WindowTopX>120</WindowTopX>\n")
        << QStringLiteral("  <WindowTopY>75</WindowTopY>\n")
        << QStringLiteral("  <ProtectWindows>False</ProtectWindows>\n") << QStringLiteral(" </ExcelWorkbook>\n")
        << QStringLiteral(" <Styles>\n") << QStringLiteral("  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\n")
        << QStringLiteral("   <Alignment ss:Vertical=\"Center\"/>\n") << QStringLiteral("   <Borders/>\n")
        << QStringLiteral("   <Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"11\" ss:Color=\"#000000\"/>\n")
        << QStringLiteral("   <Interior/>\n") << QStringLiteral("   <NumberFormat/>\n")
        << QStringLiteral("   <Protection/>\n") << QStringLiteral("  </Style>\n")
        << QStringLiteral("  <Style ss:ID=\"s64\">\n")
        << QStringLiteral("   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>\n")
        << QStringLiteral("   <Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"14\" ss:Color=\"#000000\" "
                          "ss:Bold=\"1\"/>\n")
        << QStringLiteral("  </Style>\n") << QStringLiteral("  <Style ss:ID=\"s91\">\n")
        << QStringLiteral("  <Borders>\n")
        << QStringLiteral("   <Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n")
        << QStringLiteral("   <Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n")
        << QStringLiteral("   <Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n")
        << QStringLiteral("   <Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n")
        << QStringLiteral("  </Borders>\n") << QStringLiteral(" </Style>\n") << QStringLiteral(" </Styles>\n")
        << QStringLiteral(" <Worksheet ss:Name=\"%1\">\n").arg(xmlText(sheetName))
        << QStringLiteral("  <Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\"\n")
               .arg(columnCount)
               .arg(rows.size() + 2)
        << QStringLiteral("   x:FullRows=\"1\" ss:DefaultColumnWidth=\"54\" ss:DefaultRowHeight=\"18\">\n");
    for (int i = 0; i < columnCount; ++i)
        doc << QStringLiteral("   <Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\n").arg(columnWidths[i]);
    // The title row's end and the name row's start share one line.
    doc << QStringLiteral("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"26.25\">\n")
        << QStringLiteral(
               "    <Cell ss:MergeAcross=\"%1\" ss:StyleID=\"s64\"><Data ss:Type=\"String\">%2</Data></Cell>\n")
               .arg(columnCount - 1)
               .arg(xmlText(title))
        << QStringLiteral("   </Row>") << QStringLiteral("   <Row ss:AutoFitHeight=\"0\">\n");
    for (int i = 0; i < columnCount; ++i)
        doc << dataCell(columnNames[i]);
    doc << QStringLiteral("   </Row>\n");
    for (const QString &row : rows) {
        doc << QStringLiteral("   <Row ss:AutoFitHeight=\"0\">\n");
        // split() keeps empty parts: "a;;b" gives three cells with an empty middle one, and an
        // empty row gives one empty cell. A row should not give more than columnCount cells, the
        // width declared for the table.
        for (const QString &cell : row.split(QLatin1Char(';')))
            doc << dataCell(cell);
        doc << QStringLiteral("   </Row>\n");
    }
    doc << QStringLiteral("  </Table>\n")
        << QStringLiteral("  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n")
        << QStringLiteral("   <PageSetup>\n") << QStringLiteral("    <Header x:Margin=\"0.3\"/>\n")
        << QStringLiteral("    <Footer x:Margin=\"0.3\"/>\n")
        << QStringLiteral("    <PageMargins x:Bottom=\"0.75\" x:Left=\"0.7\" x:Right=\"0.7\" x:Top=\"0.75\"/>\n")
        << QStringLiteral("   </PageSetup>\n") << QStringLiteral("   <Unsynced/>\n")
        << QStringLiteral("   <Selected/>\n") << QStringLiteral("   <ProtectObjects>False</ProtectObjects>\n")
        << QStringLiteral("   <ProtectScenarios>False</ProtectScenarios>\n")
        << QStringLiteral("  </WorksheetOptions>\n") << QStringLiteral(" </Worksheet>\n")
        << QStringLiteral("</Workbook>\n");

    // The old file is replaced only by a complete new one. Unbuffered, so a
    // failed write is seen before the new file takes the old one's place.
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file, so a failed open() leaves fileName as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered))
        return;
    const QByteArray bytes = doc.join(QString()).toUtf8();
    // A short count is a failure too, for instance on a full disk; cancelWriting() gives up the
    // new file and the old one stays.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    // Without commit() the destructor would discard the new content.
    file.commit();
}

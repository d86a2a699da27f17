// Writes one table of text as an Excel 2003 XML spreadsheet: a title merged
// across the columns, a row of column names and the data rows, all framed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ExcelHelper : public QObject {
    Q_OBJECT
public:
    explicit ExcelHelper(QObject *parent = nullptr);

    // columnNames and columnWidths hold columnCount entries each. Every row
    // holds its cells separated by ';'. The texts may hold any characters:
    // they are escaped here. A file that cannot be written is left as it was;
    // nothing is reported.
    void exportTable(const QString &fileName, const QString &sheetName, const QString &title,
                     const QString columnNames[], const int columnWidths[], int columnCount, const QStringList &rows);
};

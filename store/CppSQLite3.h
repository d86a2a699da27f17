// A thin object layer over SQLite's C interface. Every failure, whether SQLite
// reports it or the layer detects it, leaves as a thrown CppSQLite3Exception.
#pragma once

#include <sqlite3.h>

#include <cstdint>

// The layer's own errors use this code; SQLite's codes pass through unchanged.
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    // When releaseMessage is set, message was allocated by SQLite and is freed here.
    CppSQLite3Exception(int code, const char *message, bool releaseMessage = false);
    CppSQLite3Exception(const CppSQLite3Exception &other);
    CppSQLite3Exception &operator=(const CppSQLite3Exception &other);
    virtual ~CppSQLite3Exception();

    int code() const { return code_; }
    // "<code name>[<code>]: <text>"
    const char *message() const { return message_ ? message_ : ""; }

    static const char *codeName(int code);

private:
    int code_;
    char *message_;
};

// One text made with sqlite3_vmprintf.
class CppSQLite3FormatBuffer {
public:
    CppSQLite3FormatBuffer() = default;
    CppSQLite3FormatBuffer(const CppSQLite3FormatBuffer &) = delete;
    CppSQLite3FormatBuffer &operator=(const CppSQLite3FormatBuffer &) = delete;
    ~CppSQLite3FormatBuffer();

    // SQLite's printf: also %q, %Q and %w.
    const char *format(const char *fmt, ...);
    void clear();
    const char *text() const { return text_; }

private:
    char *text_ = nullptr;
};

// Turns any byte string into a text without zero bytes or apostrophes, and back.
class CppSQLite3ByteCodec {
public:
    CppSQLite3ByteCodec() = default;
    CppSQLite3ByteCodec(const CppSQLite3ByteCodec &) = delete;
    CppSQLite3ByteCodec &operator=(const CppSQLite3ByteCodec &) = delete;
    ~CppSQLite3ByteCodec();

    void setBytes(const unsigned char *bytes, int n);
    void setEncoded(const char *text);
    const char *encoded();
    const unsigned char *bytes();
    int byteLength();
    unsigned char *allocate(int n);
    void clear();

    // Raw codec: out must hold 2 + n*257/254 + 1 bytes; returns the encoded length.
    static int encode(const unsigned char *in, int n, unsigned char *out);
    // Returns the decoded length, or -1 when the text is not a valid encoding.
    static int decode(const unsigned char *in, unsigned char *out);

private:
    unsigned char *buf_ = nullptr;
    int byteLen_ = 0;
    int bufLen_ = 0;
    int encodedLen_ = 0;
    bool encoded_ = false;
};

// A cursor over one prepared statement. Moving hands the statement over.
class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3 *db, sqlite3_stmt *stmt, bool atEnd, bool ownsStatement = true);
    CppSQLite3Query(CppSQLite3Query &&other) noexcept;
    CppSQLite3Query &operator=(CppSQLite3Query &&other) noexcept;
    CppSQLite3Query(const CppSQLite3Query &) = delete;
    CppSQLite3Query &operator=(const CppSQLite3Query &) = delete;
    virtual ~CppSQLite3Query();

    void finalize();
    bool atEnd();
    void advance();

    int columnCount();
    int columnType(int index);
    int columnIndex(const char *name);

    bool isNull(int index);
    int intValue(int index, int nullValue = 0);
    std::int64_t int64Value(int index, std::int64_t nullValue = 0);
    double doubleValue(int index, double nullValue = 0.0);
    const char *textValue(int index, const char *nullValue = "");
    const char *rawText(int index);
    const char *columnName(int index);
    const char *declaredType(int index);
    const unsigned char *blobValue(int index, int *length);

    bool isNull(const char *name) { return isNull(columnIndex(name)); }
    int intValue(const char *name, int nullValue = 0) { return intValue(columnIndex(name), nullValue); }
    std::int64_t int64Value(const char *name, std::int64_t nullValue = 0)
    {
        return int64Value(columnIndex(name), nullValue);
    }
    double doubleValue(const char *name, double nullValue = 0.0) { return doubleValue(columnIndex(name), nullValue); }
    const char *textValue(const char *name, const char *nullValue = "")
    {
        return textValue(columnIndex(name), nullValue);
    }
    const char *rawText(const char *name) { return rawText(columnIndex(name)); }
    const unsigned char *blobValue(const char *name, int *length) { return blobValue(columnIndex(name), length); }

private:
    void requireStatement() const;
    void checkIndex(int index);

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    bool atEnd_ = true;
    int columns_ = 0;
    bool ownsStatement_ = false;
};

// A whole result held in memory (sqlite3_get_table).
class CppSQLite3Table {
public:
    CppSQLite3Table() = default;
    CppSQLite3Table(char **results, int rows, int columns);
    CppSQLite3Table(CppSQLite3Table &&other) noexcept;
    CppSQLite3Table &operator=(CppSQLite3Table &&other) noexcept;
    CppSQLite3Table(const CppSQLite3Table &) = delete;
    CppSQLite3Table &operator=(const CppSQLite3Table &) = delete;
    virtual ~CppSQLite3Table();

    void finalize();
    int columnCount();
    int rowCount();
    void selectRow(int row);
    const char *columnName(int index);

    bool isNull(int index);
    int intValue(int index, int nullValue = 0);
    double doubleValue(int index, double nullValue = 0.0);
    const char *textValue(int index, const char *nullValue = "");

    bool isNull(const char *name) { return isNull(columnIndex(name)); }
    int intValue(const char *name, int nullValue = 0) { return intValue(columnIndex(name), nullValue); }
    double doubleValue(const char *name, double nullValue = 0.0) { return doubleValue(columnIndex(name), nullValue); }
    const char *textValue(const char *name, const char *nullValue = "")
    {
        return textValue(columnIndex(name), nullValue);
    }

private:
    void requireResults() const;
    int columnIndex(const char *name);
    const char *entry(int index);

    char **results_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    int currentRow_ = 0;
};

// A reusable prepared statement with bound parameters (index from 1).
class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    CppSQLite3Statement(sqlite3 *db, sqlite3_stmt *stmt);
    CppSQLite3Statement(CppSQLite3Statement &&other) noexcept;
    CppSQLite3Statement &operator=(CppSQLite3Statement &&other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement &) = delete;
    CppSQLite3Statement &operator=(const CppSQLite3Statement &) = delete;
    virtual ~CppSQLite3Statement();

    // Steps once; returns the count of changed rows and resets the statement.
    int runStatement();
    // Steps once; the cursor borrows the statement, which this object keeps.
    CppSQLite3Query runQuery();

    void bindText(int index, const char *text);
    void bindInt(int index, int value);
    void bindInt64(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindBlob(int index, const unsigned char *bytes, int length);
    void bindNull(int index);

    int parameterIndex(const char *name);
    void bindText(const char *name, const char *text) { bindText(parameterIndex(name), text); }
    void bindInt(const char *name, int value) { bindInt(parameterIndex(name), value); }
    void bindDouble(const char *name, double value) { bindDouble(parameterIndex(name), value); }
    void bindBlob(const char *name, const unsigned char *bytes, int length)
    {
        bindBlob(parameterIndex(name), bytes, length);
    }
    void bindNull(const char *name) { bindNull(parameterIndex(name)); }

    void reset();
    void finalize();

private:
    void requireReady() const;

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

// One connection.
class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    // Copies would share one connection; nothing needs them.
    CppSQLite3DB(const CppSQLite3DB &) = delete;
    CppSQLite3DB &operator=(const CppSQLite3DB &) = delete;
    virtual ~CppSQLite3DB();

    // Opens (creating when missing) or, with readOnly, opens an existing file for reading only.
    void open(const char *path, bool readOnly = false);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int runStatement(const char *sql);
    CppSQLite3Query runQuery(const char *sql);
    int queryInt(const char *sql, int nullValue = 0);
    bool hasTable(const char *table);

    CppSQLite3Statement prepareStatement(const char *sql);
    CppSQLite3Table fetchTable(const char *sql);
    std::int64_t lastInsertId();
    void setBusyWait(int ms);
    bool inAutoCommit();

    static const char *headerVersion() { return SQLITE_VERSION; }
    static const char *libraryVersion() { return sqlite3_libversion(); }
    static int libraryVersionNumber() { return sqlite3_libversion_number(); }

private:
    sqlite3_stmt *prepare(const char *sql);
    void requireOpen() const;

    sqlite3 *db_ = nullptr;
    int busyWaitMs_ = 60000;
};

/*
 * Wraps SQLite connections, prepared statements, row cursors and in-memory results in owning
 * objects that report failures as CppSQLite3Exception. A connection compiles SQL and hands the
 * statement either to a cursor that owns it or to a statement object, whose cursors only borrow
 * it. Both query paths take the first step before building the cursor, so a cursor starts on its
 * first row or already at the end. Statements and owning cursors must be finalized before the
 * connection closes. The byte codec and format buffer work without a connection.
 */
#include "CppSQLite3.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------- exception

CppSQLite3Exception::CppSQLite3Exception(int code, const char *message, bool releaseMessage)
    : code_(code), message_(sqlite3_mprintf("%s[%d]: %s", codeName(code), code, message ? message : ""))
{
    // The text is already copied into message_, so SQLite's allocation can go. Without the flag
    // the caller keeps ownership, as with literals and sqlite3_errmsg.
    if (releaseMessage && message)
        sqlite3_free(const_cast<char *>(message));
}

// Duplicates the text because each destructor frees its own message_; a thrown local, such as the
// one in open(), may be copied.
CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception &other)
    : code_(other.code_), message_(other.message_ ? sqlite3_mprintf("%s", other.message_) : nullptr)
{
}

CppSQLite3Exception &CppSQLite3Exception::operator=(const CppSQLite3Exception &other)
{
    if (this != &other) {
        // If this copy runs out of memory, message_ becomes null and message() returns an empty
        // string.
        char *copy = other.message_ ? sqlite3_mprintf("%s", other.message_) : nullptr;
        sqlite3_free(message_);
        message_ = copy;
        code_ = other.code_;
    }
    return *this;
}

CppSQLite3Exception::~CppSQLite3Exception()
{
    sqlite3_free(message_);
}

const char *CppSQLite3Exception::codeName(int code)
{
    static const char *const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
        "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
        "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE"};
    // The code is the index, so the order of the names must follow SQLite's numbering: 5 gives
    // SQLITE_BUSY. Code 26 already ends as UNKNOWN_ERROR, though the message still shows the
    // number in brackets.
    if (code >= 0 && code <= 25)
        return names[code];
    switch (code) {
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case CPPSQLITE_ERROR:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

// ---------------------------------------------------------------- format buffer

CppSQLite3FormatBuffer::~CppSQLite3FormatBuffer()
{
    clear();
}

const char *CppSQLite3FormatBuffer::format(const char *fmt, ...)
{
    // The old text is freed before the arguments are read, so text() of this same buffer must not
    // be passed as one. The result is null if memory runs out.
    clear();
    va_list va;
    va_start(va, fmt);
    text_ = sqlite3_vmprintf(fmt, va);
    va_end(va);
    return text_;
}

void CppSQLite3FormatBuffer::clear()
{
    if (text_) {
        sqlite3_free(text_);
        text_ = nullptr;
    }
}

// ---------------------------------------------------------------- byte codec

int CppSQLite3ByteCodec::encode(const unsigned char *in, int n, unsigned char *out)
{
    // Empty input still needs a lead byte, because decode takes the first byte as the offset. It
    // reads 0x78, meets the zero and returns 0.
    if (n <= 0) {
        out[0] = 0x78;
        out[1] = 0;
        return 1;
    }
    // Subtracting an offset modulo 256 moves rare byte values onto the three codes that cost an
    // escape pair: 0 ends the text, 39 is the apostrophe and 1 starts an escape. The histogram
    // prices an offset without a trial encoding.
    int counts[256] = {};
    for (int i = 0; i < n; ++i)
        counts[in[i]]++;
    int best = n;
    int e = 0;
    // The offset is itself written as the first byte, so 0 and 39 are not candidates. An input
    // byte is charged to at most three of the 254 candidates, so the best cost is at most 3n/254.
    // That is below n, hence e is nonzero after the loop.
    for (int cand = 1; cand < 256; ++cand) {
        if (cand == 39)
            continue;
        const int cost = counts[cand] + counts[(cand + 1) & 0xff] + counts[(cand + 39) & 0xff];
        if (cost < best) {
            best = cost;
            e = cand;
            if (cost == 0)
                break;
        }
    }
    int j = 0;
    // Worked case: the single byte 65 costs nothing at offset 1, so the output is 1, 64, 0. The
    // returned length, 2, leaves out the terminator.
    out[j++] = static_cast<unsigned char>(e);
    for (int i = 0; i < n; ++i) {
        const int c = (in[i] - e) & 0xff;
        if (c == 0) {
            out[j++] = 1;
            out[j++] = 1;
        } else if (c == 1) {
            out[j++] = 1;
            out[j++] = 2;
        } else if (c == 39) {
            out[j++] = 1;
            out[j++] = 3;
        } else {
            out[j++] = static_cast<unsigned char>(c);
        }
    }
    out[j] = 0;
    return j;
}

// Adds the offset back modulo 256 after undoing escapes. With offset 250, the pair 1, 3 becomes 39
// and then (39 + 250) & 0xff = 33.
int CppSQLite3ByteCodec::decode(const unsigned char *in, unsigned char *out)
{
    const int e = *in++;
    int j = 0;
    int c;
    while ((c = *in++) != 0) {
        if (c == 1) {
            // A text that ends right after the escape byte yields 0 here and is refused with -1.
            c = *in++;
            if (c == 1)
                c = 0;
            else if (c == 2)
                c = 1;
            else if (c == 3)
                c = 39;
            else
                return -1;
        }
        out[j++] = static_cast<unsigned char>((c + e) & 0xff);
    }
    return j;
}

CppSQLite3ByteCodec::~CppSQLite3ByteCodec()
{
    clear();
}

void CppSQLite3ByteCodec::clear()
{
    std::free(buf_);
    buf_ = nullptr;
    byteLen_ = bufLen_ = encodedLen_ = 0;
    encoded_ = false;
}

unsigned char *CppSQLite3ByteCodec::allocate(int n)
{
    clear();
    byteLen_ = n;
    // Sized for the encoded form, because encoded() allocates its output with the same bufLen_.
    // For 254 bytes this gives 260, while the worst encoding takes 1 + 254 + 3 + 1 = 259.
    bufLen_ = n * 257 / 254 + 3;
    buf_ = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(bufLen_)));
    if (!buf_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    encoded_ = false;
    return buf_;
}

void CppSQLite3ByteCodec::setBytes(const unsigned char *bytes, int n)
{
    allocate(n);
    if (n > 0)
        std::memcpy(buf_, bytes, static_cast<size_t>(n));
}

// Only copies the text; an invalid encoding is not noticed until bytes() or byteLength() decodes
// it.
void CppSQLite3ByteCodec::setEncoded(const char *text)
{
    clear();
    const size_t len = std::strlen(text);
    encodedLen_ = static_cast<int>(len);
    bufLen_ = encodedLen_ + 1;
    buf_ = static_cast<unsigned char *>(std::malloc(len + 1));
    if (!buf_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    std::memcpy(buf_, text, len + 1);
    encoded_ = true;
}

// Converts on first request and keeps the result for later calls. The conversion frees the raw
// buffer, so pointers from allocate() or bytes() die with it.
const char *CppSQLite3ByteCodec::encoded()
{
    // With nothing stored, this yields the encoding of an empty value instead of null.
    if (!buf_)
        allocate(0);
    if (!encoded_) {
        // Encode into a fresh buffer: the encoding can be longer than the bytes.
        auto *temp = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(bufLen_)));
        if (!temp)
            throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
        encodedLen_ = encode(buf_, byteLen_, temp);
        std::free(buf_);
        buf_ = temp;
        encoded_ = true;
    }
    return reinterpret_cast<const char *>(buf_);
}

// Reverse of encoded(): the same buffer now holds raw bytes, so a text pointer obtained earlier no
// longer points to text. Returns null when nothing was stored.
const unsigned char *CppSQLite3ByteCodec::bytes()
{
    if (encoded_) {
        // Decoding never grows the text, so it can run in place.
        const int n = decode(buf_, buf_);
        if (n == -1)
            throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot decode binary");
        byteLen_ = n;
        encoded_ = false;
    }
    return buf_;
}

// After setEncoded() the byte count is unknown until the text is decoded, so asking for it forces
// the conversion.
int CppSQLite3ByteCodec::byteLength()
{
    bytes();
    return byteLen_;
}

// ---------------------------------------------------------------- query

CppSQLite3Query::CppSQLite3Query(sqlite3 *db, sqlite3_stmt *stmt, bool atEnd, bool ownsStatement)
    : db_(db), stmt_(stmt), atEnd_(atEnd), columns_(sqlite3_column_count(stmt)), ownsStatement_(ownsStatement)
{
}

// The source loses its statement, so an owned one is finalized once and later calls on the source
// throw.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query &&other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), atEnd_(other.atEnd_), columns_(other.columns_),
      ownsStatement_(other.ownsStatement_)
{
}

CppSQLite3Query &CppSQLite3Query::operator=(CppSQLite3Query &&other) noexcept
{
    if (this != &other) {
        // The operator is noexcept, so an error from finalizing the old statement must stop here
        // or it would terminate the program.
        try {
            finalize();
        } catch (...) {
        }
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        atEnd_ = other.atEnd_;
        columns_ = other.columns_;
        ownsStatement_ = other.ownsStatement_;
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    // Destructors must not throw. Call finalize() directly when its error matters.
    try {
        finalize();
    } catch (...) {
    }
}

void CppSQLite3Query::finalize()
{
    // A borrowed statement is neither finalized nor reset here, and stmt_ stays set, because the
    // statement object still owns it.
    if (stmt_ && ownsStatement_) {
        const int rc = sqlite3_finalize(stmt_);
        // Cleared before the throw, so the destructor cannot finalize the same statement twice.
        stmt_ = nullptr;
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    }
}

void CppSQLite3Query::requireStatement() const
{
    if (!stmt_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

// A statement without result columns has columns_ 0 and so rejects every index.
void CppSQLite3Query::checkIndex(int index)
{
    requireStatement();
    if (index < 0 || index > columns_ - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
}

bool CppSQLite3Query::atEnd()
{
    requireStatement();
    return atEnd_;
}

// Call this after reading a row, then test atEnd() before reading the next; calling it before the
// first read would skip a row.
void CppSQLite3Query::advance()
{
    requireStatement();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
    } else if (rc == SQLITE_ROW) {
        // a row is available
    } else {
        // Both calls repeat the error of the failed step, which becomes the thrown code. The
        // cursor is unusable afterwards, but a borrowed statement was only reset and its owner can
        // run it again.
        const int frc = ownsStatement_ ? sqlite3_finalize(stmt_) : sqlite3_reset(stmt_);
        stmt_ = nullptr;
        throw CppSQLite3Exception(frc, sqlite3_errmsg(db_));
    }
}

int CppSQLite3Query::columnCount()
{
    requireStatement();
    return columns_;
}

int CppSQLite3Query::columnType(int index)
{
    checkIndex(index);
    return sqlite3_column_type(stmt_, index);
}

// The match is case-sensitive, and the first of several equal names wins. The overloads that take
// a name repeat this scan on each call.
int CppSQLite3Query::columnIndex(const char *name)
{
    requireStatement();
    if (name) {
        for (int i = 0; i < columns_; ++i) {
            const char *col = sqlite3_column_name(stmt_, i);
            if (col && std::strcmp(name, col) == 0)
                return i;
        }
    }
    throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field name requested");
}

// The value getters ask this before fetching, since SQLite leaves the column type undefined once a
// fetch has converted the value. It also checks the statement and index for them.
bool CppSQLite3Query::isNull(int index)
{
    return columnType(index) == SQLITE_NULL;
}

int CppSQLite3Query::intValue(int index, int nullValue)
{
    return isNull(index) ? nullValue : sqlite3_column_int(stmt_, index);
}

std::int64_t CppSQLite3Query::int64Value(int index, std::int64_t nullValue)
{
    return isNull(index) ? nullValue : sqlite3_column_int64(stmt_, index);
}

double CppSQLite3Query::doubleValue(int index, double nullValue)
{
    return isNull(index) ? nullValue : sqlite3_column_double(stmt_, index);
}

// The text belongs to SQLite and lasts until the cursor advances, the statement is reset or
// finalized, or the column is converted to another type.
const char *CppSQLite3Query::textValue(int index, const char *nullValue)
{
    return isNull(index) ? nullValue : reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index));
}

// Unlike textValue(), this passes SQL NULL through as a null pointer.
const char *CppSQLite3Query::rawText(int index)
{
    checkIndex(index);
    return reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index));
}

const char *CppSQLite3Query::columnName(int index)
{
    checkIndex(index);
    return sqlite3_column_name(stmt_, index);
}

const char *CppSQLite3Query::declaredType(int index)
{
    checkIndex(index);
    return sqlite3_column_decltype(stmt_, index);
}

const unsigned char *CppSQLite3Query::blobValue(int index, int *length)
{
    checkIndex(index);
    // Fetch the blob before its size: the fetch may convert the value, and the size must describe
    // the converted form. SQL NULL and a zero-length blob both give a null pointer and length 0.
    const void *blob = sqlite3_column_blob(stmt_, index);
    if (length)
        *length = sqlite3_column_bytes(stmt_, index);
    return static_cast<const unsigned char *>(blob);
}

// ---------------------------------------------------------------- table

CppSQLite3Table::CppSQLite3Table(char **results, int rows, int columns)
    : results_(results), rows_(rows), columns_(columns)
{
}

CppSQLite3Table::CppSQLite3Table(CppSQLite3Table &&other) noexcept
    : results_(std::exchange(other.results_, nullptr)), rows_(other.rows_), columns_(other.columns_),
      currentRow_(other.currentRow_)
{
}

CppSQLite3Table &CppSQLite3Table::operator=(CppSQLite3Table &&other) noexcept
{
    if (this != &other) {
        finalize();
        results_ = std::exchange(other.results_, nullptr);
        rows_ = other.rows_;
        columns_ = other.columns_;
        currentRow_ = other.currentRow_;
    }
    return *this;
}

CppSQLite3Table::~CppSQLite3Table()
{
    finalize();
}

void CppSQLite3Table::finalize()
{
    if (results_) {
        // The array from sqlite3_get_table holds separately allocated strings, so a plain
        // sqlite3_free would not release it all.
        sqlite3_free_table(results_);
        results_ = nullptr;
    }
}

void CppSQLite3Table::requireResults() const
{
    if (!results_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Results pointer");
}

int CppSQLite3Table::columnCount()
{
    requireResults();
    return columns_;
}

int CppSQLite3Table::rowCount()
{
    requireResults();
    return rows_;
}

// Rows count from 0. A rejected index leaves the current row as it was.
void CppSQLite3Table::selectRow(int row)
{
    requireResults();
    if (row < 0 || row > rows_ - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid row index requested");
    currentRow_ = row;
}

const char *CppSQLite3Table::columnName(int index)
{
    requireResults();
    if (index < 0 || index > columns_ - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
    // The first columns_ entries of the array are the column names, ahead of the row data.
    return results_[index];
}

int CppSQLite3Table::columnIndex(const char *name)
{
    requireResults();
    if (name) {
        for (int i = 0; i < columns_; ++i) {
            if (results_[i] && std::strcmp(name, results_[i]) == 0)
                return i;
        }
    }
    throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field name requested");
}

const char *CppSQLite3Table::entry(int index)
{
    requireResults();
    if (index < 0 || index > columns_ - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
    // The + 1 skips the names: with 3 columns, row 1 and column 2 are at (1 + 1) * 3 + 2 = 8.
    return results_[(currentRow_ + 1) * columns_ + index];
}

bool CppSQLite3Table::isNull(int index)
{
    return entry(index) == nullptr;
}

int CppSQLite3Table::intValue(int index, int nullValue)
{
    const char *v = entry(index);
    // Values are held as text whatever their column type. Text that does not start with a number
    // gives 0; nullValue covers SQL NULL only.
    return v ? std::atoi(v) : nullValue;
}

double CppSQLite3Table::doubleValue(int index, double nullValue)
{
    const char *v = entry(index);
    return v ? std::atof(v) : nullValue;
}

const char *CppSQLite3Table::textValue(int index, const char *nullValue)
{
    const char *v = entry(index);
    return v ? v : nullValue;
}

// ---------------------------------------------------------------- statement

CppSQLite3Statement::CppSQLite3Statement(sqlite3 *db, sqlite3_stmt *stmt) : db_(db), stmt_(stmt) {}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement &&other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr))
{
}

CppSQLite3Statement &CppSQLite3Statement::operator=(CppSQLite3Statement &&other) noexcept
{
    if (this != &other) {
        try {
            finalize();
        } catch (...) {
        }
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    try {
        finalize();
    } catch (...) {
    }
}

void CppSQLite3Statement::requireReady() const
{
    if (!db_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
    if (!stmt_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

int CppSQLite3Statement::runStatement()
{
    requireReady();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        // SQLite updates this count for INSERT, UPDATE and DELETE only, so another kind of
        // statement, such as CREATE TABLE, returns the count of an earlier one.
        const int changes = sqlite3_changes(db_);
        const int rrc = sqlite3_reset(stmt_);
        if (rrc != SQLITE_OK)
            throw CppSQLite3Exception(rrc, sqlite3_errmsg(db_));
        return changes;
    }
    // A statement that yields a row also lands here: its reset succeeds, so the exception carries
    // rc, SQLITE_ROW. After a failed step the reset repeats the error. Either way the statement
    // can run again.
    const int rrc = sqlite3_reset(stmt_);
    throw CppSQLite3Exception(rrc != SQLITE_OK ? rrc : rc, sqlite3_errmsg(db_));
}

// The cursor must not outlive this object. Destroying it leaves the statement mid-run, so call
// reset() before binding new values or running it again.
CppSQLite3Query CppSQLite3Statement::runQuery()
{
    requireReady();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(db_, stmt_, true, false);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(db_, stmt_, false, false);
    const int rrc = sqlite3_reset(stmt_);
    throw CppSQLite3Exception(rrc != SQLITE_OK ? rrc : rc, sqlite3_errmsg(db_));
}

namespace {

// A failed bind reports SQLite's own result code (SQLITE_RANGE for a bad index).
void checkBind(int rc, const char *message)
{
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, message);
}

} // namespace

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go once this returns.
// The length -1 means up to the zero terminator, and a null text binds SQL NULL.
void CppSQLite3Statement::bindText(int index, const char *text)
{
    requireReady();
    checkBind(sqlite3_bind_text(stmt_, index, text, -1, SQLITE_TRANSIENT), "Error binding string param");
}

void CppSQLite3Statement::bindInt(int index, int value)
{
    requireReady();
    checkBind(sqlite3_bind_int(stmt_, index, value), "Error binding int param");
}

void CppSQLite3Statement::bindInt64(int index, std::int64_t value)
{
    requireReady();
    checkBind(sqlite3_bind_int64(stmt_, index, value), "Error binding int param");
}

void CppSQLite3Statement::bindDouble(int index, double value)
{
    requireReady();
    checkBind(sqlite3_bind_double(stmt_, index, value), "Error binding double param");
}

// Copied like text. A null pointer binds SQL NULL whatever the length, so an empty blob needs a
// non-null pointer.
void CppSQLite3Statement::bindBlob(int index, const unsigned char *bytes, int length)
{
    requireReady();
    checkBind(sqlite3_bind_blob(stmt_, index, bytes, length, SQLITE_TRANSIENT), "Error binding blob param");
}

void CppSQLite3Statement::bindNull(int index)
{
    requireReady();
    checkBind(sqlite3_bind_null(stmt_, index), "Error binding NULL param");
}

int CppSQLite3Statement::parameterIndex(const char *name)
{
    requireReady();
    // SQLite numbers parameters from 1 and returns 0 for no match, so 0 can also stand for a null
    // name. The name includes its prefix, as in ":id".
    const int index = name ? sqlite3_bind_parameter_index(stmt_, name) : 0;
    if (index == 0) {
        char *msg = sqlite3_mprintf("Parameter '%s' is not valid for this statement", name ? name : "");
        // The true flag hands msg to the exception, which frees it after copying.
        throw CppSQLite3Exception(CPPSQLITE_ERROR, msg, true);
    }
    return index;
}

// Bound values survive a reset. SQLite repeats the error of a failed last step here, so this can
// throw although the statement has been reset. Without a statement it does nothing.
void CppSQLite3Statement::reset()
{
    if (stmt_) {
        const int rc = sqlite3_reset(stmt_);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    }
}

void CppSQLite3Statement::finalize()
{
    if (stmt_) {
        const int rc = sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    }
}

// ---------------------------------------------------------------- database

CppSQLite3DB::~CppSQLite3DB()
{
    try {
        close();
    } catch (...) {
    }
}

void CppSQLite3DB::open(const char *path, bool readOnly)
{
    // Opening again replaces the connection; the old one must not leak.
    close();
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(path, &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error text lives in the handle, so the exception copies it before the handle is
        // closed. The handle is null when SQLite could not allocate one, hence sqlite3_errstr.
        CppSQLite3Exception e(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        // A failed open still hands out a handle that must be released.
        sqlite3_close(db_);
        db_ = nullptr;
        throw e;
    }
    // The wait belongs to a single connection, so each newly opened one needs it set again.
    sqlite3_busy_timeout(db_, busyWaitMs_);
}

void CppSQLite3DB::close()
{
    if (!db_)
        return;
    // SQLite refuses to close while prepared statements remain. db_ is kept in that case, so the
    // caller can finalize them and call close() again.
    if (sqlite3_close(db_) != SQLITE_OK)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Unable to close database");
    db_ = nullptr;
}

void CppSQLite3DB::requireOpen() const
{
    if (!db_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

sqlite3_stmt *CppSQLite3DB::prepare(const char *sql)
{
    requireOpen();
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement in sql is compiled. Empty or comment-only text succeeds with a null
    // statement.
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    return stmt;
}

int CppSQLite3DB::runStatement(const char *sql)
{
    requireOpen();
    char *err = nullptr;
    // Unlike prepare(), this runs all statements in sql in turn until one fails. SQLite allocates
    // err, and the exception frees it.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, err, true);
    return sqlite3_changes(db_);
}

CppSQLite3Query CppSQLite3DB::runQuery(const char *sql)
{
    sqlite3_stmt *stmt = prepare(sql);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(db_, stmt, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(db_, stmt, false);
    // Finalizing repeats the error of the failed step. For the null statement of an empty text it
    // returns SQLITE_OK, and rc is thrown instead.
    const int frc = sqlite3_finalize(stmt);
    throw CppSQLite3Exception(frc != SQLITE_OK ? frc : rc, sqlite3_errmsg(db_));
}

// Uses the first column of the first row and ignores the rest. A missing row throws, while SQL
// NULL gives nullValue.
int CppSQLite3DB::queryInt(const char *sql, int nullValue)
{
    CppSQLite3Query q = runQuery(sql);
    if (q.atEnd() || q.columnCount() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid scalar query");
    return q.intValue(0, nullValue);
}

// Views and temporary tables are not counted, and the name comparison is case-sensitive. q borrows
// the statement of st, so it is declared later and destroyed first.
bool CppSQLite3DB::hasTable(const char *table)
{
    // The name travels as a parameter, so any name is looked up literally.
    CppSQLite3Statement st = prepareStatement("select count(*) from sqlite_master where type='table' and name=?");
    st.bindText(1, table ? table : "");
    CppSQLite3Query q = st.runQuery();
    if (q.atEnd() || q.columnCount() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid scalar query");
    return q.intValue(0, 0) > 0;
}

CppSQLite3Statement CppSQLite3DB::prepareStatement(const char *sql)
{
    return CppSQLite3Statement(db_, prepare(sql));
}

CppSQLite3Table CppSQLite3DB::fetchTable(const char *sql)
{
    requireOpen();
    char **results = nullptr;
    int rows = 0;
    int columns = 0;
    char *err = nullptr;
    const int rc = sqlite3_get_table(db_, sql, &results, &rows, &columns, &err);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, err, true);
    // The table object takes over the array and frees it.
    return CppSQLite3Table(results, rows, columns);
}

// Returns 0 when this connection has not inserted a row yet.
std::int64_t CppSQLite3DB::lastInsertId()
{
    requireOpen();
    return sqlite3_last_insert_rowid(db_);
}

// Also works before open(), which applies the stored value.
void CppSQLite3DB::setBusyWait(int ms)
{
    busyWaitMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

// False from BEGIN until the matching COMMIT or ROLLBACK.
bool CppSQLite3DB::inAutoCommit()
{
    requireOpen();
    return sqlite3_get_autocommit(db_) != 0;
}

/*
 * Tests a C++ wrapper over SQLite, using in-memory databases and the real library. A database
 * object hands out cursors, prepared statements and whole-result tables, and failures come back as
 * exceptions whose code and text the tests compare. Most database tests share a fixture with three
 * known rows, two of which hold a NULL, so expected counts and defaults follow from those rows.
 * Statements have an order to keep: bind, run, then reset before binding again after a cursor. The
 * last tests cover the byte codec and the format buffer, which need no database.
 */
#include "CppSQLite3.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs f and returns the exception it throws; fails the test when it throws none.
template <class F> CppSQLite3Exception thrownBy(F f)
{
    // The exception is returned by value, so callers inspect a copy after the original is gone;
    // this relies on the deep copy tested below.
    try {
        f();
    } catch (const CppSQLite3Exception &e) {
        return e;
    }
    // ADD_FAILURE does not stop the test, so a placeholder with code 0 is returned and the
    // caller's own checks still run.
    ADD_FAILURE() << "no exception";
    return CppSQLite3Exception(0, "none");
}

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory database belongs to its connection, so each test starts from the same fresh
        // rows.
        db.open(":memory:");
        db.runStatement("create table t(id INTEGER primary key, name VARCHAR(64), n INTEGER)");
        // The rows get ids 1, 2 and 3. Row 2 has no n and row 3 has no name, which the NULL tests
        // depend on.
        db.runStatement("insert into t(name, n) values ('a', 1), ('b', NULL), (NULL, 3)");
    }
    CppSQLite3DB db;
};

} // namespace

TEST(SqliteException, CodeNames)
{
    // 1000 is the wrapper's own code, outside SQLite's range. 266 is the extended form of code 10
    // (10 + 256) and is not folded back to it, so it has no name here.
    const struct {
        int code;
        const char *name;
    } cases[] = {{0, "SQLITE_OK"},          {1, "SQLITE_ERROR"},    {8, "SQLITE_READONLY"}, {11, "SQLITE_CORRUPT"},
                 {25, "SQLITE_RANGE"},      {26, "UNKNOWN_ERROR"},  {100, "SQLITE_ROW"},    {101, "SQLITE_DONE"},
                 {1000, "CPPSQLITE_ERROR"}, {266, "UNKNOWN_ERROR"}, {-1, "UNKNOWN_ERROR"}};
    for (const auto &c : cases)
        EXPECT_STREQ(CppSQLite3Exception::codeName(c.code), c.name) << c.code;
}

TEST(SqliteException, MessageCarriesNameCodeAndTextAndCopiesDeeply)
{
    CppSQLite3Exception e(CPPSQLITE_ERROR, "Database not open");
    EXPECT_EQ(e.code(), 1000);
    EXPECT_STREQ(e.message(), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_STREQ(CppSQLite3Exception(14, nullptr).message(), "SQLITE_CANTOPEN[14]: ");

    CppSQLite3Exception copy(e);
    // Different addresses with equal text prove a deep copy; with a shared buffer, one object's
    // destruction would leave the other's message dangling.
    EXPECT_NE(copy.message(), e.message());
    EXPECT_STREQ(copy.message(), e.message());
    CppSQLite3Exception assigned(1, "other");
    assigned = e;
    EXPECT_EQ(assigned.code(), 1000);
    EXPECT_STREQ(assigned.message(), e.message());

    // A message that SQLite allocated is released by the exception.
    CppSQLite3Exception released(1, sqlite3_mprintf("near %s", "x"), true);
    EXPECT_STREQ(released.message(), "SQLITE_ERROR[1]: near x");
}

TEST_F(SqliteWrapper, RunStatementReturnsChangedRowsAndZeroForNoMatch)
{
    // Rows 1 and 3 have a value in n, hence 2.
    EXPECT_EQ(db.runStatement("update t set n = 9 where n is not null"), 2);
    EXPECT_EQ(db.runStatement("delete from t where id = 4711"), 0);
}

TEST_F(SqliteWrapper, EmptyResultIsAtEndWithItsColumns)
{
    // The columns come from the statement, not from a row, so they are known even when nothing
    // matches.
    CppSQLite3Query q = db.runQuery("select id, name from t where id < 0");
    EXPECT_TRUE(q.atEnd());
    EXPECT_EQ(q.columnCount(), 2);
}

TEST_F(SqliteWrapper, QueryIntNeedsARow)
{
    EXPECT_EQ(db.queryInt("select count(*) from t"), 3);
    // SQLite sees no error in an empty result, so the wrapper raises its own code.
    const auto e = thrownBy([&] { db.queryInt("select n from t where id < 0"); });
    EXPECT_EQ(e.code(), CPPSQLITE_ERROR);
    EXPECT_STREQ(e.message(), "CPPSQLITE_ERROR[1000]: Invalid scalar query");
}

TEST_F(SqliteWrapper, HasTableMatchesTheExactName)
{
    EXPECT_TRUE(db.hasTable("t"));
    // SQL itself ignores case in table names; this lookup does not.
    EXPECT_FALSE(db.hasTable("T"));
    EXPECT_FALSE(db.hasTable("missing"));
    // Pasted unescaped into a query, this name would make the condition true for any table, so
    // false shows that it is treated as plain data.
    EXPECT_FALSE(db.hasTable("t' or '1'='1"));
    // Far longer than usual names, so that a lookup built on a short fixed buffer would show.
    const std::string longName(400, 'x');
    EXPECT_FALSE(db.hasTable(longName.c_str()));
}

TEST_F(SqliteWrapper, CursorReadsValuesNullsAndChecksIndexes)
{
    CppSQLite3Query q = db.runQuery("select id, name, n from t order by id");
    std::vector<std::string> names;
    std::vector<int> numbers;
    // The cursor already stands on the first row when runQuery returns, so the loop tests before
    // it advances.
    while (!q.atEnd()) {
        // The second argument replaces a NULL: row 3 gives "<null>" for the name, and row 2 gives
        // 7 for the number below.
        names.emplace_back(q.textValue(1, "<null>"));
        numbers.push_back(q.intValue(2, 7));
        q.advance();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "<null>"}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 7, 3}));

    CppSQLite3Query r = db.runQuery("select id, name from t where n is null");
    EXPECT_TRUE(r.isNull(1) == false);
    EXPECT_EQ(r.columnIndex("name"), 1);
    EXPECT_STREQ(r.columnName(0), "id");
    EXPECT_EQ(r.columnType(0), SQLITE_INTEGER);
    // Two columns make 0 and 1 the valid indexes, so 2 is the first one past the end.
    EXPECT_EQ(thrownBy([&] { r.intValue(2); }).code(), CPPSQLITE_ERROR);
    EXPECT_STREQ(thrownBy([&] { r.intValue(-1); }).message(), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_STREQ(thrownBy([&] { r.columnIndex("Name"); }).message(),
                 "CPPSQLITE_ERROR[1000]: Invalid field name requested");
}

TEST_F(SqliteWrapper, FinalizedOrMovedFromCursorHasNoStatement)
{
    CppSQLite3Query q = db.runQuery("select id from t");
    // The move hands over the running statement. The source is left without one, and using it
    // throws instead of reporting an end.
    CppSQLite3Query taken = std::move(q);
    EXPECT_FALSE(taken.atEnd());
    EXPECT_STREQ(thrownBy([&] { q.atEnd(); }).message(), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    taken.finalize();
    EXPECT_EQ(thrownBy([&] { taken.columnCount(); }).code(), CPPSQLITE_ERROR);
    // A second finalize finds nothing to release and must stay harmless.
    EXPECT_NO_THROW(taken.finalize());
}

TEST_F(SqliteWrapper, SqlErrorsCarrySqliteCodeAndText)
{
    const auto syntax = thrownBy([&] { db.runStatement("selec nothing"); });
    EXPECT_EQ(syntax.code(), SQLITE_ERROR);
    // Only the prefix is compared, since the rest is SQLite's own wording.
    EXPECT_EQ(std::string(syntax.message()).rfind("SQLITE_ERROR[1]: ", 0), 0u) << syntax.message();

    const auto missing = thrownBy([&] { db.runQuery("select * from nowhere"); });
    EXPECT_EQ(missing.code(), SQLITE_ERROR);
    EXPECT_NE(std::string(missing.message()).find("no such table"), std::string::npos);
}

TEST(SqliteDatabase, ClosedDatabaseAndFailedOpen)
{
    CppSQLite3DB db;
    EXPECT_STREQ(thrownBy([&] { db.runStatement("select 1"); }).message(), "CPPSQLITE_ERROR[1000]: Database not open");
    // SQLite creates a missing file but not missing directories, so this open fails. The object
    // must then count as closed and be able to open again.
    const auto e = thrownBy([&] { db.open("/nonexistent-dir/for/sure/x.db"); });
    EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.isOpen());
    EXPECT_NO_THROW(db.close());
    db.open(":memory:");
    // No transaction has begun, so each statement commits by itself.
    EXPECT_TRUE(db.inAutoCommit());
    db.close();
    EXPECT_NO_THROW(db.close());
}

TEST(SqliteDatabase, OpeningAgainReleasesThePreviousConnection)
{
    CppSQLite3DB db;
    // This first round lets SQLite make its lasting global allocations, so that they are part of
    // the baseline.
    db.open(":memory:");
    db.close();
    const sqlite3_int64 baseline = sqlite3_memory_used();
    db.open(":memory:");
    // Opened again without a close: if the first connection were dropped unreleased, its memory
    // would keep the total above the baseline. The counter covers the whole process.
    db.open(":memory:");
    db.close();
    EXPECT_EQ(sqlite3_memory_used(), baseline);
}

TEST_F(SqliteWrapper, StatementBindsValuesLiterallyAndIsReusable)
{
    // Parameters count from 1 in order of appearance, so the plain one is 1 and :n is 2, also
    // reachable by name.
    CppSQLite3Statement ins = db.prepareStatement("insert into t(name, n) values (?, :n)");
    const char *tricky[] = {"O'Brien", "x' OR '1'='1", "Floor %3", "100%"};
    for (const char *name : tricky) {
        ins.bindText(1, name);
        ins.bindInt(":n", 42);
        // The next pass binds again without a reset, so runStatement must leave the statement
        // ready for new values.
        EXPECT_EQ(ins.runStatement(), 1);
        // The fixture used ids 1 to 3.
        EXPECT_GT(db.lastInsertId(), 3);
    }
    // With n NULL, this row stays out of the later search for 42.
    ins.bindNull(1);
    ins.bindNull(":n");
    EXPECT_EQ(ins.runStatement(), 1);
    EXPECT_STREQ(thrownBy([&] { ins.bindInt(":nope", 1); }).message(),
                 "CPPSQLITE_ERROR[1000]: Parameter ':nope' is not valid for this statement");
    // An unknown name is caught by the wrapper with code 1000, while a bad index is reported with
    // SQLite's own code 25.
    EXPECT_STREQ(thrownBy([&] { ins.bindInt(9, 1); }).message(), "SQLITE_RANGE[25]: Error binding int param");

    CppSQLite3Statement sel = db.prepareStatement("select name from t where n = ? order by id");
    sel.bindInt(1, 42);
    std::vector<std::string> got;
    {
        CppSQLite3Query q = sel.runQuery();
        for (; !q.atEnd(); q.advance())
            got.emplace_back(q.textValue(0));
    }
    EXPECT_EQ(got, (std::vector<std::string>(std::begin(tricky), std::end(tricky))));
    // The cursor borrowed the statement: it runs again after a reset.
    sel.reset();
    // The value 42 is not bound again: a reset rewinds the statement but keeps its bindings.
    CppSQLite3Query again = sel.runQuery();
    EXPECT_STREQ(again.textValue(0), "O'Brien");
}

TEST_F(SqliteWrapper, FailedBindThrowsSqlitesOwnCode)
{
    // Two parameters, so 0 and 3 lie just outside the valid indexes 1 and 2.
    CppSQLite3Statement ins = db.prepareStatement("insert into t(name, n) values (?, ?)");
    CppSQLite3Statement sel = db.prepareStatement("select name from t where n > ?");
    const unsigned char byte = 7;
    // Each entry pairs a bind call with the text it must report; int and int64 share one. The
    // index is a parameter so that both failures below can use the same call.
    const struct {
        const char *name;
        const char *text;
        std::function<void(CppSQLite3Statement &, int)> bind;
    } kinds[] = {
        {"text", "Error binding string param", [](CppSQLite3Statement &s, int i) { s.bindText(i, "x"); }},
        {"int", "Error binding int param", [](CppSQLite3Statement &s, int i) { s.bindInt(i, 1); }},
        {"int64", "Error binding int param", [](CppSQLite3Statement &s, int i) { s.bindInt64(i, 1); }},
        {"double", "Error binding double param", [](CppSQLite3Statement &s, int i) { s.bindDouble(i, 1.5); }},
        {"blob", "Error binding blob param", [&byte](CppSQLite3Statement &s, int i) { s.bindBlob(i, &byte, 1); }},
        {"null", "Error binding NULL param", [](CppSQLite3Statement &s, int i) { s.bindNull(i); }},
    };
    for (const auto &kind : kinds) {
        for (int index : {0, 3, -1}) {
            const CppSQLite3Exception e = thrownBy([&] { kind.bind(ins, index); });
            EXPECT_EQ(e.code(), SQLITE_RANGE) << kind.name << " " << index;
            EXPECT_EQ(std::string(e.message()), std::string("SQLITE_RANGE[25]: ") + kind.text) << kind.name;
        }
        // A statement stepped and not reset takes no values.
        sel.bindInt(1, 0);
        {
            // With 0 bound, rows 1 and 3 match, so the statement is stopped on a row and not
            // finished. That is the state in which SQLite refuses a bind.
            CppSQLite3Query q = sel.runQuery();
            ASSERT_FALSE(q.atEnd());
            const CppSQLite3Exception e = thrownBy([&] { kind.bind(sel, 1); });
            EXPECT_EQ(e.code(), SQLITE_MISUSE) << kind.name;
            EXPECT_EQ(std::string(e.message()), std::string("SQLITE_MISUSE[21]: ") + kind.text) << kind.name;
        }
        // Without this the next kind's first bindInt would itself fail with SQLITE_MISUSE.
        sel.reset();
    }
}

TEST_F(SqliteWrapper, StatementBindsBlobAndDouble)
{
    db.runStatement("create table b(x BLOB, d REAL)");
    CppSQLite3Statement ins = db.prepareStatement("insert into b values (?, ?)");
    // Includes a zero byte, which would end a C string, and 0x27, the apostrophe, which would end
    // an SQL literal.
    const unsigned char bytes[] = {0, 1, 0x27, 0xff};
    ins.bindBlob(1, bytes, 4);
    ins.bindDouble(2, 2.5);
    ins.runStatement();
    CppSQLite3Query q = db.runQuery("select x, d from b");
    int len = 0;
    const unsigned char *blob = q.blobValue(0, &len);
    // Checked first, because the next line reads len bytes from the pointer.
    ASSERT_EQ(len, 4);
    EXPECT_EQ(std::vector<unsigned char>(blob, blob + len), std::vector<unsigned char>(bytes, bytes + 4));
    EXPECT_DOUBLE_EQ(q.doubleValue(1), 2.5);
}

TEST_F(SqliteWrapper, TableHoldsWholeResult)
{
    CppSQLite3Table table = db.fetchTable("select id, name, n from t order by id");
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_STREQ(table.columnName(1), "name");
    // Rows count from 0 and can be picked in any order, unlike with a cursor; row 1 has id 2.
    table.selectRow(1);
    EXPECT_STREQ(table.textValue("name"), "b");
    EXPECT_TRUE(table.isNull(2));
    EXPECT_EQ(table.intValue(2, -5), -5);
    table.selectRow(2);
    EXPECT_STREQ(table.textValue(1, "none"), "none");
    // The column holds the integer 3, converted on reading.
    EXPECT_DOUBLE_EQ(table.doubleValue("n"), 3.0);
    // Three rows make 2 the last valid index.
    EXPECT_STREQ(thrownBy([&] { table.selectRow(3); }).message(), "CPPSQLITE_ERROR[1000]: Invalid row index requested");
    EXPECT_STREQ(thrownBy([&] { table.intValue("nope"); }).message(),
                 "CPPSQLITE_ERROR[1000]: Invalid field name requested");

    CppSQLite3Table moved = std::move(table);
    // As with a cursor, the source of a move throws on use, while the target keeps the rows.
    EXPECT_STREQ(thrownBy([&] { table.rowCount(); }).message(), "CPPSQLITE_ERROR[1000]: Null Results pointer");
    EXPECT_EQ(moved.rowCount(), 3);
}

TEST(SqliteByteCodec, EmptyInputEncodesAsOffsetOnly)
{
    unsigned char out[4];
    // The result 1 counts the offset byte but not the terminating zero written after it.
    EXPECT_EQ(CppSQLite3ByteCodec::encode(nullptr, 0, out), 1);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[1], 0);
}

TEST(SqliteByteCodec, RoundTripsAnyBytesWithoutZeroOrApostrophe)
{
    // The inputs are a lone zero, a long run of apostrophes, each byte value once, and noise from
    // a fixed seed, so that a failure can be repeated.
    std::vector<std::vector<unsigned char>> inputs;
    inputs.push_back({0});
    inputs.push_back(std::vector<unsigned char>(300, 0x27));
    std::vector<unsigned char> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(i));
    inputs.push_back(all);
    std::mt19937 rng(7);
    std::vector<unsigned char> noise(5000);
    for (auto &b : noise)
        b = static_cast<unsigned char>(rng());
    inputs.push_back(noise);

    for (const auto &in : inputs) {
        CppSQLite3ByteCodec codec;
        codec.setBytes(in.data(), static_cast<int>(in.size()));
        const std::string enc = codec.encoded();
        EXPECT_EQ(enc.find('\''), std::string::npos);
        EXPECT_EQ(enc.find('\0'), std::string::npos);

        // A second codec sees only the encoded text, so the bytes must come from decoding.
        CppSQLite3ByteCodec back;
        back.setEncoded(enc.c_str());
        // ASSERT, because the comparison below reads in.size() bytes from the result.
        ASSERT_EQ(back.byteLength(), static_cast<int>(in.size()));
        EXPECT_EQ(std::vector<unsigned char>(back.bytes(), back.bytes() + in.size()), in);
    }
}

TEST(SqliteByteCodec, BadEscapeCannotBeDecoded)
{
    CppSQLite3ByteCodec codec;
    codec.setEncoded("\x05\x01\x09");
    // After the offset byte, 0x01 opens an escape that 0x09 does not validly complete. The text is
    // accepted when set; the error comes when the bytes are asked for.
    EXPECT_STREQ(thrownBy([&] { codec.bytes(); }).message(), "CPPSQLITE_ERROR[1000]: Cannot decode binary");
}

TEST(SqliteFormatBuffer, FormatsWithSqlitePrintf)
{
    CppSQLite3FormatBuffer buf;
    // Unlike C's printf, SQLite's has %q, which doubles each apostrophe so that the text fits
    // inside an SQL literal.
    EXPECT_STREQ(buf.format("%q|%d", "it's", 5), "it''s|5");
    buf.clear();
    EXPECT_EQ(buf.text(), nullptr);
}

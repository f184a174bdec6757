/*
 * Checks how store and database failures become AppError values. Each StoreError variant must map
 * to its ErrorCode and keep the store's own message text. Only SQLite busy or locked results come
 * out retryable, and errors raised by the db layer itself never do. sqlite_error builds DbError
 * values by hand, while the RealDatabase fixture opens several connections on one temporary file
 * to get a real lock and real constraint failures. The remaining tests pin the Io mapping of
 * system errors, the direct constructors, the display text, the JSON shape and key order, each
 * ErrorCode's wire word, and the catalogue description of that wire form.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "db/sqlite.hpp"
#include "commands/error_types.hpp"
#include "commands/store_error.hpp"
#include "shared/error/app_error.hpp"
#include "store/error.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::shared::error {
namespace {

using store::StoreError;

// Builds a DbError as SQLite would report extended_code. The primary code is the low eight bits,
// so SQLITE_CONSTRAINT_UNIQUE (2067 = 19 + 8·256) yields code 19, SQLITE_CONSTRAINT, with 2067
// kept as the extended code.
db::DbError sqlite_error(int extended_code, std::string message = "x") {
  db::DbError e;
  // SQLite's rule: an extended result code masked with 0xff gives its primary code. For example
  // SQLITE_BUSY_SNAPSHOT (517) masks to 5, SQLITE_BUSY.
  e.code = extended_code & 0xff;
  e.extended_code = extended_code;
  e.message = std::move(message);
  return e;
}

// One row of the table: a label shown by SCOPED_TRACE on failure, the store error to convert, and
// the code and exact text the conversion must produce.
struct StoreCase {
  const char* name;
  StoreError error;
  ErrorCode code;
  std::string message;
};

TEST(AppErrorFromStore, EveryVariantGetsItsCodeAndTheStoreText) {
  const std::vector<StoreCase> cases = {
      {"not found", StoreError::not_found("记录", "itm_0"), ErrorCode::NotFound, "找不到记录：itm_0"},
      {"wrong prefix", StoreError::WrongPrefix{"fld_1", "project_id", "prj_"}, ErrorCode::InvalidInput,
       "project_id 只接受 prj_ 开头的 id，收到 fld_1"},
      {"not allowed", StoreError::not_allowed("笔记", "提醒"), ErrorCode::InvalidInput, "笔记 不能有 提醒"},
      {"time", StoreError(store::TimeError::unrecognised("明天")), ErrorCode::InvalidInput, "时间格式不认识：明天"},
      {"unreadable", StoreError(store::UnreadableValue::make("status", "Paused")), ErrorCode::DataCorrupted,
       "库里存着认不出的 status：Paused"},
      {"sqlite", StoreError(sqlite_error(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: tag.name")),
       ErrorCode::Db, "数据库出错：UNIQUE constraint failed: tag.name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AppError e = commands::to_app_error(c.error);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.message, c.message);
    // Comparing with the error's own message() shows the conversion adds no wording of its own to
    // any variant.
    EXPECT_EQ(e.message, c.error.message());
    // No variant here is retryable, the unique-constraint SQLite error included.
    EXPECT_FALSE(e.retryable);
  }
}

TEST(AppErrorFromStore, RetryableOnlyWhenSqliteWasBusyOrLocked) {
  struct Case {
    int extended_code;
    bool retryable;
  };
  // Every busy and locked extended code is listed as retryable, against a spread of other primary
  // and extended codes that must not be. The primary codes are covered too, because sqlite_error
  // masks them to themselves.
  const std::vector<Case> cases = {
      {SQLITE_BUSY, true},
      {SQLITE_BUSY_RECOVERY, true},
      {SQLITE_BUSY_SNAPSHOT, true},
      {SQLITE_BUSY_TIMEOUT, true},
      {SQLITE_LOCKED, true},
      {SQLITE_LOCKED_SHAREDCACHE, true},
      {SQLITE_LOCKED_VTAB, true},
      {SQLITE_ERROR, false},
      {SQLITE_CONSTRAINT, false},
      {SQLITE_CONSTRAINT_FOREIGNKEY, false},
      {SQLITE_CONSTRAINT_UNIQUE, false},
      {SQLITE_CONSTRAINT_PRIMARYKEY, false},
      {SQLITE_FULL, false},
      {SQLITE_READONLY, false},
      {SQLITE_IOERR, false},
      {SQLITE_IOERR_READ, false},
      {SQLITE_CORRUPT, false},
      {SQLITE_CANTOPEN, false},
      {SQLITE_MISUSE, false},
      {SQLITE_RANGE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extended_code);
    const AppError e = commands::to_app_error(StoreError(sqlite_error(c.extended_code)));
    // The code is Db in every case, so retryable is the only thing that varies with the SQLite
    // result.
    EXPECT_EQ(e.code, ErrorCode::Db);
    EXPECT_EQ(e.retryable, c.retryable);
  }
}

// Misuse and conversion failures come from the db wrapper, not from an SQLite call, so no code
// they carry may make them retryable.
TEST(AppErrorFromStore, ErrorsTheSqliteLayerRaisesItselfAreNeverRetryable) {
  EXPECT_FALSE(commands::to_app_error(StoreError(db::DbError::misuse("wrong parameter count"))).retryable);

  // A conversion failure is the layer's own, whatever code it carries.
  db::DbError conversion = db::DbError::conversion_failure(2, "Integer");
  // Both code fields are forced to SQLITE_BUSY so that the check below shows the kind of error,
  // not its code, decides the result here.
  conversion.code = SQLITE_BUSY;
  conversion.extended_code = SQLITE_BUSY;
  const AppError e = commands::to_app_error(StoreError(conversion));
  EXPECT_EQ(e.code, ErrorCode::Db);
  EXPECT_FALSE(e.retryable);
}

// Only the primary code is set here, so is_busy_or_locked must look at code when extended_code
// gives no answer.
TEST(AppErrorFromStore, PlainCodeCountsWhenNoExtendedCodeIsSet) {
  db::DbError e;
  e.code = SQLITE_LOCKED;
  e.message = "locked";
  EXPECT_TRUE(commands::is_busy_or_locked(e));
}

// Every open() makes a new connection to the same t.db in the fixture's temporary directory, so
// two connections in one test share one file and its locks. Foreign keys are switched on so that
// REFERENCES clauses are enforced.
class RealDatabase : public ::testing::Test {
 protected:
  db::Connection open() {
    auto conn = db::Connection::open_default((dir_ / "t.db").string());
    EXPECT_TRUE(conn) << conn.error().message;
    EXPECT_TRUE(conn->exec("PRAGMA foreign_keys=ON"));
    return std::move(*conn);
  }
  tolvik::testing::TempDir dir_;
};

TEST_F(RealDatabase, AWriteAgainstAnotherConnectionsLockIsRetryable) {
  db::Connection holder = open();
  ASSERT_TRUE(holder.exec("CREATE TABLE t (x)"));
  // BEGIN IMMEDIATE takes the write lock at once and holds it until ROLLBACK, so the second
  // connection's insert below fails against a live lock.
  ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE; INSERT INTO t VALUES (1)"));

  db::Connection other = open();
  auto write = other.exec("INSERT INTO t VALUES (2)");
  ASSERT_FALSE(write);
  const AppError e = commands::to_app_error(StoreError(write.error()));
  EXPECT_EQ(e.code, ErrorCode::Db);
  EXPECT_TRUE(e.retryable);
  // Ends the holder's transaction so the lock it took does not outlive the test.
  ASSERT_TRUE(holder.exec("ROLLBACK"));
}

TEST_F(RealDatabase, ConstraintViolationsAreNotRetryable) {
  db::Connection conn = open();
  ASSERT_TRUE(conn.exec(
      "CREATE TABLE p (id TEXT PRIMARY KEY); CREATE TABLE c (p TEXT REFERENCES p(id));"
      "INSERT INTO p VALUES ('a')"));
  // The first insert breaks the foreign key, since no parent 'missing' exists. The second repeats
  // the primary key 'a'. Both must come out as a non-retryable Db error with some text.
  for (const char* sql : {"INSERT INTO c VALUES ('missing')", "INSERT INTO p VALUES ('a')"}) {
    SCOPED_TRACE(sql);
    auto r = conn.exec(sql);
    ASSERT_FALSE(r);
    const AppError e = commands::to_app_error(StoreError(r.error()));
    EXPECT_EQ(e.code, ErrorCode::Db);
    EXPECT_FALSE(e.retryable);
    EXPECT_FALSE(e.message.empty());
  }
}

TEST(AppErrorFromFile, IsIoWithTheSystemText) {
  const AppError from_code = AppError::from(std::make_error_code(std::errc::no_such_file_or_directory));
  // AppError is compared whole, so code, message and retryable must all match.
  EXPECT_EQ(from_code, AppError({ErrorCode::Io, "No such file or directory", false}));
  EXPECT_EQ(AppError::from_errno(EACCES), AppError({ErrorCode::Io, "Permission denied", false}));
}

// Each direct constructor must set its own code, keep the text exactly as given and leave
// retryable false.
TEST(AppErrorDirect, CarriesItsCodeAndTextAndIsNeverRetryable) {
  struct Case {
    AppError error;
    ErrorCode code;
  };
  const std::vector<Case> cases = {
      {AppError::not_found("a"), ErrorCode::NotFound},
      {AppError::invalid_input("a"), ErrorCode::InvalidInput},
      {AppError::io("a"), ErrorCode::Io},
      {AppError::internal("a"), ErrorCode::Internal},
      {AppError::make(ErrorCode::Db, "a"), ErrorCode::Db},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.code, c.code);
    EXPECT_EQ(c.error.message, "a");
    EXPECT_FALSE(c.error.retryable);
  }
}

TEST(AppErrorDisplay, IsTheMessageAlone) {
  EXPECT_EQ(to_string(AppError::internal("the main thread did not answer")), "the main thread did not answer");
}

TEST(AppErrorJson, HasExactlyThreeKeysInOrder) {
  const AppError e{ErrorCode::Db, "数据库出错：database is locked", true};
  // ordered_json keeps keys in insertion order, so this exact string pins both the key order
  // (code, message, retryable) and the wire word for Db.
  EXPECT_EQ(to_json(e).dump(), R"({"code":"db","message":"数据库出错：database is locked","retryable":true})");

  // Assigning an AppError to ordered_json goes through the to_json overload found by
  // argument-dependent lookup, and must give the same shape as calling it directly.
  nlohmann::ordered_json via_adl = AppError::not_found("找不到记录：itm_0");
  EXPECT_EQ(via_adl.dump(), R"({"code":"notFound","message":"找不到记录：itm_0","retryable":false})");
}

TEST(ErrorCodeJson, EveryCodeHasItsWireWord) {
  const std::vector<std::string> words = {"notFound", "invalidInput", "dataCorrupted", "db", "io", "internal"};
  // The counts are compared first, so the index loop below cannot read past either list.
  ASSERT_EQ(kErrorCodes.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(to_wire(kErrorCodes[i]), words[i]);
    // The ErrorCode alone must serialise to the same word as to_wire, and so must the code key
    // inside a whole AppError.
    nlohmann::ordered_json j = kErrorCodes[i];
    EXPECT_EQ(j, words[i]);
    EXPECT_EQ(to_json(AppError::make(kErrorCodes[i], "m"))["code"], words[i]);
  }
}

// The catalogue must describe AppError with its three keys in JSON order. It must also list
// ErrorCode variants in kErrorCodes order with the same wire words, so the description cannot
// drift from what is sent.
TEST(ErrorDescriptions, MatchTheWireForm) {
  const auto types = commands::error_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].name, "AppError");
  ASSERT_EQ(types[0].fields.size(), 3u);
  EXPECT_EQ(types[0].fields[0].key, "code");
  EXPECT_EQ(types[0].fields[0].type, model::desc::named("ErrorCode"));
  EXPECT_EQ(types[0].fields[1].key, "message");
  EXPECT_EQ(types[0].fields[2].key, "retryable");
  EXPECT_EQ(types[0].fields[2].type, model::desc::kBoolean);

  EXPECT_EQ(types[1].name, "ErrorCode");
  ASSERT_EQ(types[1].variants.size(), kErrorCodes.size());
  for (std::size_t i = 0; i < kErrorCodes.size(); ++i) {
    EXPECT_EQ(types[1].variants[i].wire, to_wire(kErrorCodes[i]));
    // Each variant's doc text is compared for a leading space only, not for its content.
    EXPECT_TRUE(types[1].variants[i].doc.starts_with(" "));
  }
}

}  // namespace
}  // namespace tolvik::shared::error

/*
 * Keeps the event queue and a small key/value table in SQLite. An event is inserted as new, marked
 * in flight when TakeBatch copies it into a request body, and then either removed by Delete or
 * made new again by Release. Open has to succeed before the other calls do anything; it prepares
 * the statements they share. _count mirrors the number of rows in the table, so each insert or
 * removal must adjust it, and failures leave their text in _lastError.
 */
#include "platform/services/analytics/EventStore.h"

#include <sqlite3.h>

#include <system_error>

namespace Engine::Analytics {

namespace {

// Table events: status 0 = new, 1 = in flight. Table state: the persistent values, as text.
constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 50;  // only another copy of the game on the same data directory waits here

// An empty view may have no data pointer, which SQLite would store as NULL rather than as ''.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC stores only the pointer, so the text must stay alive and unchanged until the
  // statement has run.
  sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

// Binds a first and a last id, steps once and resets; returns the number of rows changed or -1.
int RunOnRange(sqlite3* db, sqlite3_stmt* statement, int64_t firstId, int64_t lastId) {
  sqlite3_bind_int64(statement, 1, firstId);
  sqlite3_bind_int64(statement, 2, lastId);
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  // The change count is read only after success, since a failed step could leave the number of an
  // earlier statement. A result of 0 means that no row matched, which is not an error.
  return rc == SQLITE_DONE ? sqlite3_changes(db) : -1;
}

}  // namespace

EventStore::~EventStore() {
  Close();
}

EventStore::OpenResult EventStore::Open(const std::filesystem::path& file) {
  Close();
  if (TryOpen(file)) return OpenResult::Opened;

  // A file that SQLite cannot read as our queue is worth nothing; start over with an empty one.
  const std::string firstError = _lastError;
  // The connection has to be closed before its files are removed. Close leaves _lastError alone,
  // and the copy taken above survives a second TryOpen, so a Replaced result still tells why the
  // first attempt failed.
  Close();
  std::error_code ignored;
  // The side files go too: a leftover journal or WAL belongs to the old database and must not be
  // applied to the new one.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(file.string() + suffix, ignored);
  }
  if (TryOpen(file)) {
    _lastError = firstError;
    return OpenResult::Replaced;
  }
  Close();
  return OpenResult::Failed;
}

bool EventStore::TryOpen(const std::filesystem::path& file) {
  const int rc =
      sqlite3_open_v2(file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails, which is where Fail gets its
  // message. TryOpen does not clean up after itself; Open calls Close after each failure.
  if (rc != SQLITE_OK) return Fail("cannot open the analytics queue");
  sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);

  // WAL with normal sync: a commit costs no fsync, and a crash loses at most the last few events.
  if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=NORMAL") ||
      !Execute(
          "CREATE TABLE IF NOT EXISTS events("
          "id INTEGER PRIMARY KEY AUTOINCREMENT, status INTEGER NOT NULL DEFAULT 0, event TEXT NOT NULL)") ||
      !Execute("CREATE TABLE IF NOT EXISTS state(key TEXT PRIMARY KEY, value TEXT NOT NULL)") ||
      !Execute(("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str())) {
    return false;
  }

  // Preparing resolves table names, so these come after the tables are created.
  _insert = Prepare("INSERT INTO events(status, event) VALUES(0, ?1)");
  // Picks the lowest ids whatever their status, so rows in flight can be dropped as well.
  _dropOldest = Prepare("DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
  _selectNew = Prepare("SELECT id, event FROM events WHERE status = 0 ORDER BY id LIMIT ?1");
  _markInFlight = Prepare("UPDATE events SET status = 1 WHERE status = 0 AND id BETWEEN ?1 AND ?2");
  // The status test spares new rows, and AUTOINCREMENT never reuses an id, so a later event cannot
  // land inside the range of a batch that is out.
  _delete = Prepare("DELETE FROM events WHERE status = 1 AND id BETWEEN ?1 AND ?2");
  _release = Prepare("UPDATE events SET status = 0 WHERE status = 1 AND id BETWEEN ?1 AND ?2");
  if (!_insert || !_dropOldest || !_selectNew || !_markInFlight || !_delete || !_release) return false;

  sqlite3_stmt* count = Prepare("SELECT COUNT(*) FROM events");
  if (!count) return false;
  const bool counted = sqlite3_step(count) == SQLITE_ROW;
  // Includes rows left in flight by an earlier run.
  if (counted) _count = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  return counted || Fail("cannot count the analytics queue");
}

void EventStore::Close() {
  // Statements are finalized first because sqlite3_close refuses to close a connection that still
  // has some. Finalizing null does nothing, so this also works after a partial open or a second
  // Close.
  for (sqlite3_stmt** statement :
       {&_insert, &_dropOldest, &_selectNew, &_markInFlight, &_delete, &_release}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (_db) sqlite3_close(_db);
  _db = nullptr;
  _count = 0;
}

bool EventStore::Execute(const char* sql) {
  return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ||
         Fail("analytics queue setup failed");
}

sqlite3_stmt* EventStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Fail("analytics queue statement failed");
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool EventStore::Fail(std::string_view what) {
  _lastError.assign(what);
  // The message describes the latest failure on the connection, so call Fail before running
  // another statement. It returns false so that callers can return it directly.
  if (_db) _lastError.append(": ").append(sqlite3_errmsg(_db));
  return false;
}

// TakeBatch selects only new rows, so without this reset, rows left in flight would never be sent.
// Calling it while a batch is out would let the same events be taken twice.
int EventStore::ResetInFlight() {
  if (!_db) return 0;
  if (sqlite3_exec(_db, "UPDATE events SET status = 0 WHERE status = 1", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    Fail("cannot reset in-flight analytics events");
    return 0;
  }
  return sqlite3_changes(_db);
}

bool EventStore::Insert(std::string_view event, int64_t maxRows, int64_t& dropped) {
  if (!_db) return false;
  // SQLITE_STATIC: the text is only read during the step, so SQLite need not copy it first.
  BindText(_insert, 1, event);
  const int rc = sqlite3_step(_insert);
  sqlite3_reset(_insert);
  // Drops the pointer to the caller's text, which may be overwritten once this returns.
  sqlite3_clear_bindings(_insert);
  if (rc != SQLITE_DONE) return Fail("cannot queue an analytics event");
  ++_count;

  if (_count > maxRows) {
    // Removes the whole excess at once: with 12001 rows and a limit of 10000, the oldest 2001 go.
    sqlite3_bind_int64(_dropOldest, 1, _count - maxRows);
    const bool done = sqlite3_step(_dropOldest) == SQLITE_DONE;
    sqlite3_reset(_dropOldest);
    // If the removal fails, the new event still counts as queued, and the next Insert works out
    // the excess again. dropped is added to, not set, so the caller can keep a running total.
    if (done) {
      const int removed = sqlite3_changes(_db);
      _count -= removed;
      dropped += removed;
    }
  }
  return true;
}

StoredBatch EventStore::TakeBatch(int maxEvents, size_t maxBytes, std::string& body) {
  StoredBatch batch;
  body.assign(1, '[');
  if (!_db || maxEvents <= 0) return batch;

  sqlite3_bind_int(_selectNew, 1, maxEvents);
  while (sqlite3_step(_selectNew) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(_selectNew, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_selectNew, 1));
    const auto length = static_cast<size_t>(sqlite3_column_bytes(_selectNew, 1));
    const size_t separator = batch.Empty() ? 0 : 1;
    // The first event is taken whatever its size, so an oversized one travels alone instead of
    // blocking the queue. For later ones, with a limit of 1000 and 598 bytes in the body, a
    // 400-byte event fits exactly (598 + 1 + 400 + 1) and a 401-byte one waits.
    if (!batch.Empty() && body.size() + separator + length + 1 > maxBytes) break;  // +1: the closing ']'
    if (separator) body.push_back(',');
    if (text) body.append(text, length);
    if (batch.Empty()) batch.FirstId = id;
    batch.LastId = id;
    ++batch.Count;
  }
  // Ends the read before the same rows are updated.
  sqlite3_reset(_selectNew);
  body.push_back(']');

  // Rows were read in id order, so every new row between the first and last id is in the body. If
  // ids 7, 8 and 10 were taken because 9 is gone, the range 7 to 10 marks just those three.
  if (!batch.Empty() && RunOnRange(_db, _markInFlight, batch.FirstId, batch.LastId) < 0) {
    Fail("cannot mark analytics events in flight");
    // The rows are still new, so handing out no batch lets a later call take them again.
    body.assign("[]");
    return {};
  }
  return batch;
}

void EventStore::Delete(const StoredBatch& batch) {
  if (!_db || batch.Empty()) return;
  // Rows dropped from a full queue while the batch was out are simply not there any more.
  const int removed = RunOnRange(_db, _delete, batch.FirstId, batch.LastId);
  // After a failure the rows stay in flight and counted, and are not selected again until
  // ResetInFlight or Release.
  if (removed < 0) {
    Fail("cannot delete sent analytics events");
    return;
  }
  _count -= removed;
}

void EventStore::Release(const StoredBatch& batch) {
  if (!_db || batch.Empty()) return;
  // Rows keep their ids, so they go out again ahead of newer events.
  if (RunOnRange(_db, _release, batch.FirstId, batch.LastId) < 0) Fail("cannot put analytics events back");
}

std::optional<std::string> EventStore::GetValue(std::string_view key) {
  if (!_db) return std::nullopt;
  sqlite3_stmt* statement = Prepare("SELECT value FROM state WHERE key = ?1");
  if (!statement) return std::nullopt;
  BindText(statement, 1, key);
  std::optional<std::string> value;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Copied here because finalizing the statement frees SQLite's text. A stored empty value comes
    // back as an empty string, distinct from nullopt for a missing key or a failure.
    value.emplace(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  sqlite3_finalize(statement);
  return value;
}

bool EventStore::SetValue(std::string_view key, std::string_view value) {
  if (!_db) return false;
  // The primary key on key makes this overwrite an existing value instead of adding a second row.
  sqlite3_stmt* statement = Prepare("INSERT OR REPLACE INTO state(key, value) VALUES(?1, ?2)");
  if (!statement) return false;
  BindText(statement, 1, key);
  BindText(statement, 2, value);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done || Fail("cannot store an analytics value");
}

}  // namespace Engine::Analytics

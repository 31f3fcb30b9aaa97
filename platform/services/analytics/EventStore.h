#pragma once
// The client's SQLite database: the queue of encoded events and a few persistent values (user id, session
// count). Rows are "new" until a batch takes them "in flight"; a batch is then deleted (answered) or put back
// (no answer). The queue is bounded: past the limit the oldest rows are dropped.
//
// Used from one thread only (the client's, which is the game's main thread). Not part of the public API: the
// client holds it; sqlite3 appears here as an opaque type only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Analytics {

// A run of rows taken in flight, by id (ids only grow, so a run is an id range).
struct StoredBatch {
  int64_t FirstId = 0;
  int64_t LastId = 0;
  int Count = 0;
  bool Empty() const { return Count == 0; }
};

class EventStore {
 public:
  enum class OpenResult { Opened, Replaced, Failed };  // Replaced: the old file was damaged and is gone

  EventStore() = default;
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  OpenResult Open(const std::filesystem::path& file);
  bool IsOpen() const { return _db != nullptr; }
  const std::string& LastError() const { return _lastError; }

  int ResetInFlight();                      // in-flight rows become new again; returns how many
  int64_t Count() const { return _count; }  // every row, new or in flight

  // Appends an event; when the queue then holds more than maxRows, the oldest rows are deleted and their
  // number is added to dropped.
  bool Insert(std::string_view event, int64_t maxRows, int64_t& dropped);

  // Takes the oldest new rows in flight, at most maxEvents of them and as many as fit in maxBytes as a JSON
  // array, which is written into body. The first row is always taken, whatever its size, so a row that can
  // never fit is refused by the collector and dropped instead of blocking the queue.
  StoredBatch TakeBatch(int maxEvents, size_t maxBytes, std::string& body);
  void Delete(const StoredBatch& batch);   // the collector answered
  void Release(const StoredBatch& batch);  // no answer: the rows are new again

  std::optional<std::string> GetValue(std::string_view key);
  bool SetValue(std::string_view key, std::string_view value);

 private:
  bool TryOpen(const std::filesystem::path& file);
  void Close();
  bool Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  bool Fail(std::string_view what);

  sqlite3* _db = nullptr;
  sqlite3_stmt* _insert = nullptr;
  sqlite3_stmt* _dropOldest = nullptr;
  sqlite3_stmt* _selectNew = nullptr;
  sqlite3_stmt* _markInFlight = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _release = nullptr;
  int64_t _count = 0;
  std::string _lastError;
};

}  // namespace Engine::Analytics

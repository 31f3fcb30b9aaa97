/*
 * Drives AnalyticsClient from start to upload against a collector on the loopback whose handler
 * scripts the answers. The fixture's config points the client's clock, log and event sink back at
 * fixture members, so a test moves time by changing now and reads logs and sunk afterwards. Events
 * go from the Add calls into a database file in the data directory, and Tick, Flush or EndSession
 * hands them to an upload. After Start the init call has to come first and event batches follow,
 * which is why many tests tick twice. What was sent is judged from the requests the collector
 * recorded.
 */
#include "platform/services/analytics/AnalyticsClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/services/analytics/Hmac.h"
#include "tests/platform/analytics/TestCollector.h"

namespace Engine::Analytics {
namespace {

using nlohmann::json;
using Testing::CollectorReply;
using Testing::RecordedRequest;
using Testing::TestCollector;

constexpr int64_t START_TIME = 1700000000;
constexpr int64_t SERVER_OFFSET = 100;            // the test collector's clock runs this far ahead
constexpr std::chrono::milliseconds WAIT{10000};  // a bound for waits on the loopback, never reached
// Made-up keys in the collector's format.
const std::string GAME_KEY = "5c6bcb5402204249437fb5a7a80a4959";
const std::string SECRET_KEY = "16cc472e91296c839529e85491535e7e48899a1d";
// The fixed 4 is the version digit of a random UUID and [89ab] its variant digit; upper-case hex
// does not match.
const std::regex UUID_FORM("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Owns its text, because the log callback is handed only a string_view.
struct LogLine {
  LogKind Kind;
  std::string Text;
};

// An owning copy of what the sink was given, so that it can be compared after the callback has
// returned. The optionals keep an absent number apart from a zero.
struct SunkEvent {
  std::string Category;
  std::string EventId;
  std::optional<int64_t> Score;
  std::optional<double> Value;
  std::optional<int64_t> LengthSeconds;
  // Lets a whole vector of sunk events be compared in one EXPECT_EQ, order included.
  bool operator==(const SunkEvent&) const = default;
};

// Each test gets its own temporary directory, collector and clock. The clients hold callbacks that
// capture the fixture, so they are locals of the test bodies: they are gone before TearDown
// deletes their files and before the members they write to.
class AnalyticsClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a mutable string.
    // The name it picks is unique, which keeps parallel runs apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-analytics-XXXXXX").string();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty root.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _root = pattern;
    collector.SetHandler(TestCollector::DefaultHandler(START_TIME + SERVER_OFFSET));
  }

  // Besides cleaning up, this adds a check to every test of the fixture: no line in logs at the
  // end may contain either key.
  void TearDown() override {
    for (const LogLine& line : logs) {
      EXPECT_EQ(line.Text.find(GAME_KEY), std::string::npos) << line.Text;
      EXPECT_EQ(line.Text.find(SECRET_KEY), std::string::npos) << line.Text;
    }
    // The overload with an error code does not throw for a file that can't be removed, so cleanup
    // can't fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }

  // A data directory of its own for each name.
  std::filesystem::path DataDirectory(const std::string& name = "data") const { return _root / name; }

  // Server and directory are parameters so that a test looping over cases can give each one a
  // fresh collector and an empty queue. Without keys both key fields stay at their defaults.
  AnalyticsConfig Config(const TestCollector& server, const std::filesystem::path& directory,
                         bool keys = true) {
    AnalyticsConfig config;
    config.DataDirectory = directory;
    config.BaseUrl = server.BaseUrl();
    if (keys) {
      config.GameKey = GAME_KEY;
      config.SecretKey = SECRET_KEY;
    }
    config.Build = "0.1.0";
    // Reads the member at every call, so adding to now in a test takes effect in a client that is
    // already running.
    config.Clock = [this] { return now; };
    config.Log = [this](LogKind kind, std::string_view text) { logs.push_back({kind, std::string(text)}); };
    config.EventSink = [this](const EventRecord& e) {
      sunk.push_back({std::string(e.Category), std::string(e.EventId), e.Score, e.Value, e.LengthSeconds});
    };
    return config;
  }
  // Two clients made from this overload in one test share a data directory, so the second carries
  // on with the file the first one left.
  AnalyticsConfig Config(bool keys = true) { return Config(collector, DataDirectory(), keys); }

  // Matches a part of the text, so the rest of a message can change freely. Loops clear logs
  // before each case, or a line from an earlier case would satisfy the check.
  bool Logged(LogKind kind, const std::string& part) const {
    for (const LogLine& line : logs) {
      if (line.Kind == kind && line.Text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  static void ExpectSigned(const RecordedRequest& request) {
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Headers.at("content-type"), "application/json");
    // The signature is computed again over the body bytes as received. Parsing and writing the
    // JSON anew could change those bytes and with them the signature.
    EXPECT_EQ(request.Headers.at("authorization"), SignBody(SECRET_KEY, request.Body));
  }

  // The batches the server collected (answered with 200), each checked for its signature.
  static std::vector<json> CollectedBatches(const TestCollector& server) {
    std::vector<json> batches;
    for (const RecordedRequest& request : server.RequestsTo("/events")) {
      EXPECT_EQ(request.Path, "/v2/" + GAME_KEY + "/events");
      ExpectSigned(request);
      // Uploads that were refused or left unanswered have passed the signature check by now but
      // are left out, since counting them would list events twice after a retry.
      if (request.AnsweredStatus != 200) continue;
      // With exceptions turned off a bad body gives a discarded value, which is not an array, so
      // the next check fails and prints the body.
      json batch = json::parse(request.Body, nullptr, false);
      EXPECT_TRUE(batch.is_array()) << request.Body;
      batches.push_back(std::move(batch));
    }
    return batches;
  }

  // Joins the batches in the order the requests came in, so the result shows the order of the
  // queue across batch borders.
  static std::vector<json> CollectedEvents(const TestCollector& server) {
    std::vector<json> events;
    for (const json& batch : CollectedBatches(server))
      events.insert(events.end(), batch.begin(), batch.end());
    return events;
  }

  // "user", "session_end" or the event id, in the order collected.
  static std::vector<std::string> Names(const std::vector<json>& events) {
    std::vector<std::string> names;
    for (const json& e : events)
      names.push_back(e.contains("event_id") ? e["event_id"] : e["category"]);
    return names;
  }

  // Ticks and waits for the request each tick hands over.
  static void TickAndWait(AnalyticsClient& client, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
      // Tick only hands a request over. Waiting before the next tick keeps the requests in step
      // with the loop, so tests can count them exactly.
      client.Tick();
      // Also true when the tick had nothing to send, as in the interval test. A failed ASSERT
      // leaves this helper only, not the test that called it.
      ASSERT_TRUE(client.WaitForUpload(WAIT));
    }
  }

  TestCollector collector;
  int64_t now = START_TIME;
  std::vector<LogLine> logs;
  std::vector<SunkEvent> sunk;

 private:
  std::filesystem::path _root;
};

// Looks into the queue file through a second connection, since the tests need the rows' stored
// state and not the client's view of it. Status 1 marks rows handed to an upload. A failed open or
// query gives -1, which can't be mistaken for an empty result.
int64_t InFlightRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int64_t count = -1;
  // Read-only without the create flag: a missing file is an error here and is not created by the
  // check itself.
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events WHERE status = 1", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int64(statement, 0);
    }
    // The statement has to go before the connection, because sqlite3_close refuses while one is
    // left. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
  }
  // SQLite usually hands out a handle even when opening fails, so the close is needed on both
  // paths.
  sqlite3_close(db);
  return count;
}

// The range is half open: from 71 to 120 gives 49 names, the last ending in 119.
std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i < to; ++i)
    names.push_back(prefix + std::to_string(i));
  return names;
}

TEST_F(AnalyticsClientTest, InitCallIsSignedAndDescribesThePlatform) {
  AnalyticsClient client(Config());
  ASSERT_TRUE(client.Start());
  // A single tick makes the init call and nothing more, although the session start is already
  // queued. That is why exactly one request is expected.
  TickAndWait(client);

  const std::vector<RecordedRequest> requests = collector.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path, "/v2/" + GAME_KEY + "/init");
  ExpectSigned(requests[0]);
  const json body = json::parse(requests[0].Body);
  EXPECT_EQ(body.at("platform"), "linux");
  EXPECT_EQ(body.at("sdk_version"), "rest api v2");
  EXPECT_TRUE(
      std::regex_match(body.at("os_version").get<std::string>(), std::regex(R"(linux \d+(\.\d+){0,2})")));
  // The offset is the server's time minus the local one: 1700000100 - 1700000000 = 100.
  EXPECT_EQ(client.ClockOffsetSeconds(), SERVER_OFFSET);
  EXPECT_TRUE(client.IsSendingEnabled());
}

TEST_F(AnalyticsClientTest, EventsCarrySharedFieldsAndTheCorrectedClock) {
  AnalyticsClient client(Config());
  ASSERT_TRUE(client.Start());  // the session start is stamped before the init answer: no offset yet
  TickAndWait(client);
  // Moves the clock after the init answer, so the two events below show both the elapsed 5 seconds
  // and the offset of 100.
  now += 5;
  ASSERT_TRUE(client.AddProgressionEvent(ProgressionStatus::Complete, "level_03", "checkpoint_02", "", 120));
  ASSERT_TRUE(client.AddDesignEvent("open_menu:menu_shop"));
  ASSERT_TRUE(client.Flush(WAIT));

  const std::vector<json> events = CollectedEvents(collector);
  // Empty progression parts leave no trace in the id: the unused third part adds no trailing
  // colon.
  ASSERT_EQ(Names(events),
            (std::vector<std::string>{"user", "Complete:level_03:checkpoint_02", "open_menu:menu_shop"}));
  EXPECT_TRUE(std::regex_match(client.UserId(), UUID_FORM)) << client.UserId();
  EXPECT_TRUE(std::regex_match(client.SessionId(), UUID_FORM)) << client.SessionId();
  for (const json& e : events) {
    SCOPED_TRACE(e.dump());
    EXPECT_EQ(e.at("v"), 2);
    EXPECT_EQ(e.at("user_id"), client.UserId());
    EXPECT_EQ(e.at("session_id"), client.SessionId());
    EXPECT_EQ(e.at("session_num"), 1);
    EXPECT_EQ(e.at("sdk_version"), "rest api v2");
    EXPECT_EQ(e.at("platform"), "linux");
    EXPECT_EQ(e.at("manufacturer"), "unknown");
    EXPECT_EQ(e.at("device"), "unknown");
    EXPECT_EQ(e.at("build"), "0.1.0");
    EXPECT_TRUE(e.at("os_version").get<std::string>().starts_with("linux "));
  }
  // Stamps are fixed when an event is queued. The session start keeps 1700000000 although it is
  // sent after the offset is known, while the later events get 1700000000 + 5 + 100 = 1700000105.
  EXPECT_EQ(events[0].at("client_ts"), START_TIME);
  EXPECT_EQ(events[1].at("client_ts"), START_TIME + 5 + SERVER_OFFSET);
  EXPECT_EQ(events[1].at("score"), 120);
  EXPECT_EQ(events[2].at("client_ts"), START_TIME + 5 + SERVER_OFFSET);
  // An absent value means no field at all, not a null.
  EXPECT_FALSE(events[2].contains("value"));
  EXPECT_EQ(client.QueuedEventCount(), 0);
}

TEST_F(AnalyticsClientTest, BatchesArriveInOrderWithinTheLimits) {
  struct Case {
    const char* Name;
    int MaxEvents;
    size_t MaxBytes;
    int DesignEvents;
    std::vector<size_t> BatchSizes;  // empty: not checked
  };
  // The session start counts too: 1 + 1200 events split into 500, 500 and 201. In the byte case
  // the sizes depend on the length of the fields, so only the limit and the fact of a split are
  // checked.
  const Case cases[] = {
      {"event limit", 500, 1000000, 1200, {500, 500, 201}},
      {"byte limit", 500, 4096, 60, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestCollector server;
    server.SetHandler(TestCollector::DefaultHandler(START_TIME));
    AnalyticsConfig config = Config(server, DataDirectory(c.Name));
    config.MaxBatchEvents = c.MaxEvents;
    config.MaxBatchBytes = c.MaxBytes;
    AnalyticsClient client(config);
    ASSERT_TRUE(client.Start());
    for (int i = 0; i < c.DesignEvents; ++i)
      ASSERT_TRUE(client.AddDesignEvent("batch:event_" + std::to_string(i)));
    ASSERT_TRUE(client.Flush(WAIT));

    std::vector<size_t> sizes;
    for (const RecordedRequest& request : server.RequestsTo("/events")) {
      // The byte limit covers the whole request body, with the array's brackets and commas.
      EXPECT_LE(request.Body.size(), c.MaxBytes);
      sizes.push_back(json::parse(request.Body).size());
      EXPECT_LE(sizes.back(), static_cast<size_t>(c.MaxEvents));
    }
    if (!c.BatchSizes.empty()) {
      EXPECT_EQ(sizes, c.BatchSizes);
    }
    // Without this a client that put everything into one small batch would pass the byte case.
    EXPECT_GT(sizes.size(), 1u);

    // Compared over all batches together, so an event lost, doubled or moved at a batch border
    // shows up.
    std::vector<std::string> expected = {"user"};
    const std::vector<std::string> design = Numbered("batch:event_", 0, c.DesignEvents);
    expected.insert(expected.end(), design.begin(), design.end());
    EXPECT_EQ(Names(CollectedEvents(server)), expected);
    EXPECT_EQ(client.QueuedEventCount(), 0);
  }
}

// The interval counts from the last upload and its end is inclusive: nothing goes out at 7 of 8
// seconds, and at 8 the next batch does.
TEST_F(AnalyticsClientTest, TickUploadsAtMostOncePerInterval) {
  AnalyticsConfig config = Config();
  config.UploadIntervalSeconds = 8;
  AnalyticsClient client(config);
  ASSERT_TRUE(client.Start());
  TickAndWait(client, 2);  // the init call, then at once the events queued so far
  ASSERT_EQ(CollectedBatches(collector).size(), 1u);

  ASSERT_TRUE(client.AddDesignEvent("tick:a"));
  now += 7;
  // Several ticks at the same time show that the clock decides and not the number of calls.
  TickAndWait(client, 3);
  EXPECT_EQ(CollectedBatches(collector).size(), 1u) << "sent before the interval was over";

  now += 1;
  // The first of these ticks uploads and the other two must add nothing, hence exactly two batches
  // in total.
  TickAndWait(client, 3);
  const std::vector<json> batches = CollectedBatches(collector);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(Names(batches[1]), std::vector<std::string>{"tick:a"});
}

TEST_F(AnalyticsClientTest, NothingIsSentWithoutKeysAndTheQueueStaysBounded) {
  AnalyticsConfig config = Config(/*keys=*/false);
  config.MaxQueuedEvents = 50;
  {
    AnalyticsClient client(config);
    ASSERT_TRUE(client.Start());
    for (int i = 0; i < 120; ++i) {
      ASSERT_TRUE(client.AddDesignEvent("bounded:event_" + std::to_string(i)));
      // Each step is longer than the upload interval, so every tick would be free to send if there
      // were keys.
      now += 10;
      client.Tick();
    }
    // The session start and 120 events make 121, so the oldest 71 are dropped and bounded:event_70
    // to bounded:event_119 remain.
    EXPECT_EQ(client.QueuedEventCount(), 50);
    EXPECT_FALSE(client.IsSendingEnabled());
    // Flush reports failure when sending is impossible.
    EXPECT_FALSE(client.Flush(WAIT));
    EXPECT_TRUE(collector.Requests().empty());
    EXPECT_TRUE(Logged(LogKind::Warning, "oldest are dropped"));
  }

  // The newest events were kept: a later launch with keys sends them (its own session start pushes one more
  // out).
  config.GameKey = GAME_KEY;
  config.SecretKey = SECRET_KEY;
  AnalyticsClient client(config);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.Flush(WAIT));
  // The new session start would be number 51, so bounded:event_70 goes. That leaves 71 to 119,
  // which is 49 events, with the session start behind them.
  std::vector<std::string> expected = Numbered("bounded:event_", 71, 120);
  expected.push_back("user");
  EXPECT_EQ(Names(CollectedEvents(collector)), expected);
}

// An upload without any answer leaves its events in the queue for another attempt, in contrast to
// one that was answered with an error status.
TEST_F(AnalyticsClientTest, FailedUploadIsRetriedWithoutLoss) {
  enum class Fault { ServerDown, NoAnswer };
  struct Case {
    const char* Name;
    Fault Failure;
    bool DuringInit;  // fail the init call rather than an upload
  };
  const Case cases[] = {
      {"server down during an upload", Fault::ServerDown, false},
      {"no answer to an upload", Fault::NoAnswer, false},
      {"server down at the init call", Fault::ServerDown, true},
      {"no answer to the init call", Fault::NoAnswer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    logs.clear();
    TestCollector server;
    std::atomic<bool> failing = false;
    server.SetHandler(
        [&failing, fallback = TestCollector::DefaultHandler(START_TIME)](const RecordedRequest& r) {
          // Takes the request and closes without a reply, so the client can't tell whether it
          // arrived. A stopped server refuses the connection instead.
          if (failing) return CollectorReply{.HangUp = true};
          return fallback(r);
        });
    // Switches the case's fault on or off, so the steps below are the same for both kinds.
    auto fail = [&](bool on) {
      if (c.Failure == Fault::NoAnswer)
        failing = on;
      else if (on)
        server.Stop();
      else
        server.Restart();
    };

    AnalyticsClient client(Config(server, DataDirectory(c.Name)));
    ASSERT_TRUE(client.Start());
    // Set before the first tick, so that the init call itself meets the fault.
    if (c.DuringInit) fail(true);
    TickAndWait(client, 2);  // the init call and the first upload
    if (!c.DuringInit) fail(true);
    for (const char* id : {"retry:a", "retry:b", "retry:c"})
      ASSERT_TRUE(client.AddDesignEvent(id));
    // Makes the next attempt due; the first upload was made at the start time.
    now += 8;
    TickAndWait(client);

    // If init failed, the session start is still waiting along with the three new events, which
    // makes 4. Otherwise the first upload has taken it and 3 are left.
    EXPECT_EQ(client.QueuedEventCount(), c.DuringInit ? 4 : 3);
    EXPECT_TRUE(Logged(LogKind::Warning, "got no answer"));
    fail(false);
    // The clock has not moved since the failure, so Flush has to send without waiting for another
    // interval.
    ASSERT_TRUE(client.Flush(WAIT));
    // Each event once and in its old order: a failed attempt neither doubles nor reorders the
    // queue.
    std::vector<std::string> expected = {"user", "retry:a", "retry:b", "retry:c"};
    EXPECT_EQ(Names(CollectedEvents(server)), expected);
    EXPECT_EQ(client.QueuedEventCount(), 0);
  }
}

// Once the collector has answered, the batch is finished even if the status is an error, 500
// included. A batch that is refused every time would otherwise block the events behind it.
TEST_F(AnalyticsClientTest, OtherAnswersDropTheBatch) {
  for (const int status : {400, 401, 413, 500}) {
    SCOPED_TRACE(status);
    logs.clear();
    TestCollector server;
    std::atomic<int> uploads = 0;
    server.SetHandler([&uploads, status,
                       fallback = TestCollector::DefaultHandler(START_TIME)](const RecordedRequest& r) {
      // The path is tested first, so the init call does not use up the count. Only the first
      // upload is refused and later ones get the normal answer.
      if (r.Path.ends_with("/events") && uploads++ == 0) {
        // The answer names the key; the warning that quotes the answer must not.
        return CollectorReply{.Status = status, .Body = R"({"errors":["game )" + GAME_KEY + R"( refused"]})"};
      }
      return fallback(r);
    });
    AnalyticsClient client(Config(server, DataDirectory("status_" + std::to_string(status))));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.AddDesignEvent("dropped:event"));
    TickAndWait(client, 2);  // the init call, then the refused upload

    // The refused batch held the session start and the design event, and both are gone.
    EXPECT_EQ(client.QueuedEventCount(), 0);
    EXPECT_TRUE(Logged(LogKind::Warning, "status " + std::to_string(status))) << "no warning with the status";
    ASSERT_TRUE(client.AddDesignEvent("after:refusal"));
    ASSERT_TRUE(client.Flush(WAIT));
    // The refusal costs one batch only: sending stays on and the next event arrives.
    EXPECT_EQ(Names(CollectedEvents(server)), std::vector<std::string>{"after:refusal"});
  }
}

// Either answer settles the matter for this client: it makes no second init call and no upload,
// but it goes on queueing.
TEST_F(AnalyticsClientTest, InitAnswerCanStopSending) {
  struct Case {
    const char* Name;
    CollectorReply Init;
    const char* Warning;  // nullptr: none expected
  };
  const Case cases[] = {
      {"disabled", {.Body = R"({"enabled":false,"server_ts":1700000000})"}, nullptr},
      {"wrong keys", {.Status = 401, .Body = "{}"}, "status 401"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestCollector server;
    // The same answer goes to every path, so an upload sent by mistake would still be recorded and
    // found below.
    server.SetHandler([&c](const RecordedRequest&) { return c.Init; });
    AnalyticsClient client(Config(server, DataDirectory(c.Name)));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.AddDesignEvent("kept:event"));
    // Three rounds, each 8 seconds apart, give the client the chance to repeat the init call; the
    // count below must stay at one.
    for (int i = 0; i < 3; ++i) {
      TickAndWait(client);
      now += 8;
    }
    EXPECT_FALSE(client.IsSendingEnabled());
    EXPECT_FALSE(client.Flush(WAIT));
    EXPECT_EQ(server.RequestsTo("/init").size(), 1u);
    EXPECT_TRUE(server.RequestsTo("/events").empty());
    // The two are the session start and kept:event.
    EXPECT_EQ(client.QueuedEventCount(), 2) << "events are kept for a later launch";
    if (c.Warning) {
      EXPECT_TRUE(Logged(LogKind::Warning, c.Warning));
    }
  }
}

// The user id and the session count live in the data directory, so they outlast the client object,
// while the session id is new for each session. Without keys no network is involved.
TEST_F(AnalyticsClientTest, UserAndSessionCountPersistAcrossLaunches) {
  std::string userId;
  std::string firstSession;
  {
    AnalyticsClient client(Config(/*keys=*/false));
    ASSERT_TRUE(client.Start());
    userId = client.UserId();
    firstSession = client.SessionId();
    EXPECT_EQ(client.SessionNum(), 1);
    client.EndSession();
  }
  AnalyticsClient client(Config(/*keys=*/false));
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(std::regex_match(userId, UUID_FORM)) << userId;
  EXPECT_EQ(client.UserId(), userId);
  EXPECT_EQ(client.SessionNum(), 2);
  EXPECT_NE(client.SessionId(), firstSession);
  EXPECT_TRUE(std::regex_match(client.SessionId(), UUID_FORM)) << client.SessionId();
  client.EndSession();
  // A session started within the same launch counts like one from a new launch: 2 becomes 3.
  client.StartSession();
  EXPECT_EQ(client.SessionNum(), 3);
  EXPECT_EQ(client.UserId(), userId);
}

// Rows marked as handed over would stay in the file for good if the program quit before the
// answer, because nothing would pick them up again. Start therefore returns them to the queue.
TEST_F(AnalyticsClientTest, InFlightRowsAreResetAtStart) {
  collector.SetHandler([fallback = TestCollector::DefaultHandler(START_TIME)](const RecordedRequest& r) {
    if (r.Path.ends_with("/events")) return CollectorReply{.Stall = true};
    return fallback(r);
  });
  const std::filesystem::path file = DataDirectory() / "analytics.db";
  {
    AnalyticsClient client(Config());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.AddDesignEvent("first:a"));
    ASSERT_TRUE(client.AddDesignEvent("first:b"));
    TickAndWait(client);  // the init call
    // A plain Tick, since waiting for this upload could only run into the time limit.
    client.Tick();        // the upload, which the server holds unanswered
    // The rows are counted only after the request has reached the server, when they are sure to be
    // marked: the session start and two design events.
    ASSERT_TRUE(collector.WaitUntilStalled(WAIT));
    EXPECT_EQ(InFlightRows(file), 3);
  }  // quits with the upload out: it is abandoned
  // Destroying the client leaves the marks in the file, so the reset seen below is the work of the
  // next Start.
  EXPECT_EQ(InFlightRows(file), 3);
  collector.ReleaseStalled();
  collector.SetHandler(TestCollector::DefaultHandler(START_TIME));

  AnalyticsClient client(Config());
  ASSERT_TRUE(client.Start());
  EXPECT_EQ(InFlightRows(file), 0);
  EXPECT_TRUE(Logged(LogKind::Info, "3 events of an unfinished upload"));
  ASSERT_TRUE(client.Flush(WAIT));
  // The recovered events keep their place ahead of the second launch's session start.
  EXPECT_EQ(Names(CollectedEvents(collector)),
            (std::vector<std::string>{"user", "first:a", "first:b", "user"}));
}

TEST_F(AnalyticsClientTest, DamagedQueueFileIsReplaced) {
  std::filesystem::create_directories(DataDirectory());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // client opens the file.
  std::ofstream(DataDirectory() / "analytics.db")
      << "this is not a database, just some text that is long enough";
  AnalyticsClient client(Config(/*keys=*/false));
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(Logged(LogKind::Warning, "damaged"));
  // The old count is lost with the file, so numbering starts again at 1 and the queue holds just
  // the new session start.
  EXPECT_EQ(client.SessionNum(), 1);
  EXPECT_EQ(client.QueuedEventCount(), 1);
  EXPECT_TRUE(client.AddDesignEvent("after:repair"));
  EXPECT_EQ(client.QueuedEventCount(), 2);
}

// A failed Start must leave an object that can still be called: the other methods return false or
// do nothing. The game can then run without analytics.
TEST_F(AnalyticsClientTest, StartFailsSoftWithoutAUsableDataDirectory) {
  std::filesystem::create_directories(DataDirectory());
  std::ofstream(DataDirectory() / "plain-file") << "not a directory";
  const std::pair<const char*, std::filesystem::path> cases[] = {
      {"no directory set", {}},
      {"the directory is a file", DataDirectory() / "plain-file"},
  };
  for (const auto& [name, directory] : cases) {
    SCOPED_TRACE(name);
    logs.clear();
    // Keys are given here, so the lack of requests at the end comes from the failed Start and not
    // from missing keys.
    AnalyticsClient client(Config(collector, directory));
    EXPECT_FALSE(client.Start());
    EXPECT_FALSE(logs.empty());
    // Checked before the Add call below, which may log a line of its own.
    EXPECT_EQ(logs.back().Kind, LogKind::Error);
    EXPECT_FALSE(client.AddDesignEvent("never:queued"));
    client.Tick();
    EXPECT_FALSE(client.Flush(WAIT));
  }
  EXPECT_TRUE(collector.Requests().empty());
}

TEST_F(AnalyticsClientTest, InvalidEventsAreLoggedAndNotQueued) {
  AnalyticsClient notStarted(Config(/*keys=*/false));
  EXPECT_FALSE(notStarted.AddDesignEvent("too:early"));
  EXPECT_TRUE(Logged(LogKind::Warning, "not started"));

  AnalyticsClient client(Config(/*keys=*/false));
  ASSERT_TRUE(client.Start());
  // The session start has reached the sink already, so the check at the end compares with this
  // count and not with zero.
  const size_t sunkBefore = sunk.size();
  struct Case {
    const char* Name;
    // Takes the client as an argument, so one table can hold calls to different methods.
    std::function<bool(AnalyticsClient&)> Add;
  };
  const Case cases[] = {
      {"empty design id", [](AnalyticsClient& a) { return a.AddDesignEvent(""); }},
      {"six design parts", [](AnalyticsClient& a) { return a.AddDesignEvent("a:b:c:d:e:f"); }},
      {"empty design part", [](AnalyticsClient& a) { return a.AddDesignEvent("open_menu::shop"); }},
      {"design part too long", [](AnalyticsClient& a) { return a.AddDesignEvent(std::string(65, 'x')); }},
      {"not a number", [](AnalyticsClient& a) { return a.AddDesignEvent("value:nan", std::nan("")); }},
      {"infinite value", [](AnalyticsClient& a) { return a.AddDesignEvent("value:inf", HUGE_VAL); }},
      {"empty progression",
       [](AnalyticsClient& a) { return a.AddProgressionEvent(ProgressionStatus::Start, ""); }},
      {"part3 without part2",
       [](AnalyticsClient& a) {
         // Empty parts are left out of the id, so accepting this would give Fail:level_01:boss,
         // the same as boss in second place.
         return a.AddProgressionEvent(ProgressionStatus::Fail, "level_01", "", "boss");
       }},
      {"bad character",
       [](AnalyticsClient& a) { return a.AddProgressionEvent(ProgressionStatus::Complete, "level/01"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    logs.clear();
    EXPECT_FALSE(c.Add(client));
    EXPECT_TRUE(Logged(LogKind::Warning, "not queued"));
  }
  // Only the session start is queued; the refused events reached neither the queue nor the sink.
  EXPECT_EQ(client.QueuedEventCount(), 1);
  EXPECT_EQ(sunk.size(), sunkBefore);
}

// The sink is called as events are queued, not as they are sent, so it works without keys as well.
TEST_F(AnalyticsClientTest, EventSinkSeesEveryQueuedEvent) {
  AnalyticsClient client(Config(/*keys=*/false));
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.AddProgressionEvent(ProgressionStatus::Start, "level_03", "", "", 120));
  ASSERT_TRUE(client.AddProgressionEvent(ProgressionStatus::Fail, "level_03", "checkpoint_02", "", 7));
  ASSERT_TRUE(client.AddDesignEvent("shop:rewarded_ad_coins:coin", 25.0));
  // Becomes the length of the session that ends on the next line.
  now += 42;
  client.EndSession();
  // With no session open, adding an event starts one first, which is why a second user event comes
  // before this one.
  ASSERT_TRUE(client.AddDesignEvent("open_menu:menu_gallery"));  // after the end: a new session

  const std::vector<SunkEvent> expected = {
      {"user", "", {}, {}, {}},
      {"progression", "Start:level_03", {}, {}, {}},  // a score goes only with Fail and Complete
      {"progression", "Fail:level_03:checkpoint_02", 7, {}, {}},
      {"design", "shop:rewarded_ad_coins:coin", {}, 25.0, {}},
      {"session_end", "", {}, {}, 42},
      {"user", "", {}, {}, {}},
      {"design", "open_menu:menu_gallery", {}, {}, {}},
  };
  EXPECT_EQ(sunk, expected);
  // Nothing can leave the queue without keys, so it holds as many events as the sink saw.
  EXPECT_EQ(client.QueuedEventCount(), 7);
  EXPECT_EQ(client.SessionNum(), 2);
}

TEST_F(AnalyticsClientTest, EndSessionSendsWithoutWaitingForTheInterval) {
  AnalyticsClient client(Config());
  ASSERT_TRUE(client.Start());
  TickAndWait(client, 2);  // the init call and the first upload
  now += 3;                // well inside the interval
  ASSERT_TRUE(client.AddDesignEvent("last:event"));
  // No Tick follows, so EndSession itself has to hand over the upload.
  client.EndSession();
  ASSERT_TRUE(client.WaitForUpload(WAIT));

  const std::vector<json> batches = CollectedBatches(collector);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(Names(batches[1]), (std::vector<std::string>{"last:event", "session_end"}));
  // The session began at the start time and the clock moved by 3 seconds, so the length is 3.
  EXPECT_EQ(batches[1][1].at("length"), 3);
  EXPECT_EQ(client.QueuedEventCount(), 0);
}

}  // namespace
}  // namespace Engine::Analytics

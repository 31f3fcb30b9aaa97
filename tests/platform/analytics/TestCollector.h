#pragma once
// A small HTTP/1.1 collector for the analytics tests: plain HTTP on 127.0.0.1 at an ephemeral port, one
// thread, one request per connection. It records every request and answers through a handler the test sets;
// an answer can also be no answer at all (hang up, or stall until released).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Analytics::Testing {

struct RecordedRequest {
  std::string Method;
  std::string Path;
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  int AnsweredStatus = 0;  // the status answered; 0 when the connection was closed without an answer
};

struct CollectorReply {
  int Status = 200;
  std::string Body = "{}";
  bool HangUp = false;  // close the connection without answering
  bool Stall = false;   // hold the connection unanswered until ReleaseStalled or Stop, then hang up
};

class TestCollector {
 public:
  using Handler = std::function<CollectorReply(const RecordedRequest&)>;

  TestCollector();  // listening, with DefaultHandler
  ~TestCollector();
  TestCollector(const TestCollector&) = delete;
  TestCollector& operator=(const TestCollector&) = delete;

  // Init: enabled, server_ts = serverTs. Events: 200 "{}".
  static Handler DefaultHandler(int64_t serverTs);

  std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
  void SetHandler(Handler handler);
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& pathSuffix) const;
  bool WaitUntilStalled(std::chrono::milliseconds timeout);  // true once a connection is being held

  void Stop();     // the server is down: connections to the port are refused
  void Restart();  // listens again on the same port
  void ReleaseStalled();

 private:
  void Listen(uint16_t port);
  void Run();
  void Serve(int connection);

  uint16_t _port = 0;
  int _listener = -1;
  int _wakePipe[2] = {-1, -1};
  std::thread _thread;

  mutable std::mutex _mutex;
  std::condition_variable _released;
  std::condition_variable _stallChanged;
  Handler _handler;
  std::vector<RecordedRequest> _requests;
  size_t _stalled = 0;
  uint64_t _releaseCount = 0;
  bool _stopping = false;
};

}  // namespace Engine::Analytics::Testing

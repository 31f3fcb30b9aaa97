#pragma once
// One background thread that posts request bodies to the collector, one request at a time. The client's
// thread hands over a URL and a body and later takes the answer; the worker signs the body, posts it with
// libcurl and never touches the queue, the clock or the log. Not part of the public API.
//
// Shutdown: the destructor wakes a request in progress, abandons it and joins the thread; the rows of an
// abandoned batch stay "in flight" in the queue and are reset to new at the next start.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Engine::Analytics {

struct HttpAnswer {
  bool Answered = false;  // false: a network failure, no HTTP answer at all
  long Status = 0;        // the HTTP status when answered
  std::string Body;       // the first MAX_ANSWER_BYTES of the answer's body
  std::string Error;      // why there was no answer; a generic text that never holds the URL or a key
};

class UploadWorker {
 public:
  static constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;

  struct Settings {
    std::string SecretKey;  // signs every body; kept in memory only
    long ConnectTimeoutSeconds = 5;
    long RequestTimeoutSeconds = 15;  // the whole request, connect included
  };

  explicit UploadWorker(Settings settings);
  ~UploadWorker();
  UploadWorker(const UploadWorker&) = delete;
  UploadWorker& operator=(const UploadWorker&) = delete;

  bool Busy() const;  // a request was handed over and its answer has not been taken yet

  // Hands a request over; the worker posts it at once. Only while not Busy().
  void Submit(std::string url, std::string body);

  // The answer of the request handed over, once there is one; it is taken only once.
  std::optional<HttpAnswer> TakeAnswer();
  std::optional<HttpAnswer> WaitAnswer(std::chrono::steady_clock::time_point deadline);

 private:
  enum class State { Idle, Requested, Running, Answered };
  struct Curl;  // libcurl's handles, defined in the .cpp so no libcurl type shows here

  void Run();
  HttpAnswer Post(const std::string& url, const std::string& body);

  const Settings _settings;
  std::unique_ptr<Curl> _curl;        // used by the worker thread; only its wake-up is called from outside
  std::atomic<bool> _abandon{false};  // set once, at shutdown: give up the request in progress

  mutable std::mutex _mutex;  // guards everything below but the thread
  std::condition_variable _changed;
  State _state = State::Idle;
  bool _stopping = false;
  std::string _url;
  std::string _body;
  HttpAnswer _answer;

  std::thread _thread;  // last: starts once everything above is ready
};

}  // namespace Engine::Analytics

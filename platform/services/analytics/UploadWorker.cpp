/*
 * Passes each upload through four states guarded by one mutex. Submit stores the request as
 * Requested, the worker's loop marks it Running and posts it with the mutex released, then stores
 * the result as Answered, and TakeAnswer or WaitAnswer returns the state to Idle. One condition
 * variable serves both directions: it wakes the worker for a request or shutdown, and a waiting
 * caller for an answer.
 */
#include "platform/services/analytics/UploadWorker.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/assert/Assert.h"
#include "platform/services/analytics/Hmac.h"

namespace Engine::Analytics {

namespace {

constexpr int POLL_MS = 1000;  // longest sleep between transfer steps; a wake-up or socket activity ends it

// libcurl may deliver the body in many pieces, and returning less than a piece's size would fail
// the transfer. With 60000 bytes stored and 16384 arriving, room is 5536: that many are appended,
// yet 16384 is returned.
size_t StoreAnswer(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  const size_t room = UploadWorker::MAX_ANSWER_BYTES - std::min(body->size(), UploadWorker::MAX_ANSWER_BYTES);
  body->append(data, std::min(bytes, room));
  return bytes;  // keep reading: the rest is only not stored
}

}  // namespace

struct UploadWorker::Curl {
  CURL* Easy = nullptr;    // kept across requests, so its connection to the collector is reused
  CURLM* Multi = nullptr;  // drives the transfer, so the destructor can wake it

  Curl() : Easy(curl_easy_init()), Multi(curl_multi_init()) {}
  ~Curl() {
    if (Multi) curl_multi_cleanup(Multi);
    if (Easy) curl_easy_cleanup(Easy);
  }
  Curl(const Curl&) = delete;
  Curl& operator=(const Curl&) = delete;
};

UploadWorker::UploadWorker(Settings settings) : _settings(std::move(settings)) {
  // libcurl's global set-up runs once per process, however many workers are made, and before the
  // first handle exists.
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  _curl = std::make_unique<Curl>();
  _thread = std::thread([this] { Run(); });
}

UploadWorker::~UploadWorker() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  // _stopping ends the loop in Run, but a worker inside Post does not look at it; _abandon is what
  // ends the transfer there. It is set before the wake-up so that the woken poll finds it true.
  _abandon.store(true);
  _changed.notify_all();
  if (_curl->Multi) curl_multi_wakeup(_curl->Multi);  // safe from any thread
  _thread.join();
}

bool UploadWorker::Busy() const {
  std::lock_guard lock(_mutex);
  return _state != State::Idle;
}

void UploadWorker::Submit(std::string url, std::string body) {
  {
    std::lock_guard lock(_mutex);
    KEL_ASSERT(_state == State::Idle, "Submit waits until the previous upload finished");
    _url = std::move(url);
    _body = std::move(body);
    _state = State::Requested;
  }
  _changed.notify_all();
}

std::optional<HttpAnswer> UploadWorker::TakeAnswer() {
  std::lock_guard lock(_mutex);
  if (_state != State::Answered) return std::nullopt;
  _state = State::Idle;
  return std::move(_answer);
}

std::optional<HttpAnswer> UploadWorker::WaitAnswer(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(_mutex);
  // Idle also ends the wait, since with nothing handed over no answer would come. After a timeout
  // the state is untouched, so the answer can still be taken later.
  _changed.wait_until(lock, deadline, [this] { return _state == State::Answered || _state == State::Idle; });
  if (_state != State::Answered) return std::nullopt;
  _state = State::Idle;
  return std::move(_answer);
}

void UploadWorker::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [this] { return _stopping || _state == State::Requested; });
    // Checked before the request is taken, so one still waiting at shutdown is never posted.
    if (_stopping) return;
    _state = State::Running;
    const std::string url = std::move(_url);
    const std::string body = std::move(_body);
    // Released for the whole transfer, so Busy and TakeAnswer do not block on the network.
    lock.unlock();
    HttpAnswer answer = Post(url, body);
    lock.lock();
    _answer = std::move(answer);
    _state = State::Answered;
    _changed.notify_all();
  }
}

HttpAnswer UploadWorker::Post(const std::string& url, const std::string& body) {
  HttpAnswer answer;
  CURL* easy = _curl->Easy;
  CURLM* multi = _curl->Multi;
  if (!easy || !multi) {
    answer.Error = "libcurl could not be set up";
    return answer;
  }

  const std::string authorization = "Authorization: " + SignBody(_settings.SecretKey, body);
  curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip before the body

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // required with threads: no SIGALRM for name look-ups
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, _settings.ConnectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, _settings.RequestTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "kel-analytics");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying the bytes, so body must outlive the transfer. The
  // explicit size below lets it hold zero bytes.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, StoreAnswer);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.Body);

  bool abandoned = false;
  CURLMcode step = curl_multi_add_handle(multi, easy);
  while (step == CURLM_OK) {
    int running = 0;
    step = curl_multi_perform(multi, &running);
    if (step != CURLM_OK || running == 0) break;
    step = curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
    // A wake-up sent while no poll is running makes the next poll return at once, so a shutdown
    // during the perform step is noticed here without waiting out POLL_MS.
    if (_abandon.load()) {
      abandoned = true;
      break;
    }
  }

  bool finished = false;
  CURLcode result = CURLE_OK;
  int left = 0;
  // Read before the handle is removed, because removal invalidates its messages; the result is
  // copied out for that reason.
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
      finished = true;
      result = message->data.result;
    }
  }
  curl_multi_remove_handle(multi, easy);
  // The handle outlives this call, so it must let go of the list before the list is freed.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  if (abandoned) {
    answer.Body.clear();
    answer.Error = "abandoned at shutdown";
  } else if (!finished) {
    answer.Error = curl_multi_strerror(step);
  } else if (result != CURLE_OK) {
    answer.Error = curl_easy_strerror(result);  // the generic text: curl's detailed buffer may hold the URL
  } else {
    // Any HTTP status counts as answered: a 500 gives Answered true with Status 500.
    answer.Answered = true;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.Status);
  }
  // A transfer that broke off midway may have stored part of a body.
  if (!answer.Answered) answer.Body.clear();
  return answer;
}

}  // namespace Engine::Analytics

/*
 * Runs a loopback HTTP server on its own thread, so that tests can see what a client sent and
 * choose what it gets back. Listen opens the socket and starts Run, which accepts one connection
 * at a time and hands it to Serve; Serve parses the request, asks the handler for a reply, records
 * the request and then answers, hangs up or stalls. The test thread and the server thread share
 * the handler, the recorded requests and the stall counters under one mutex. A pipe wakes the
 * server thread out of poll when Stop is called.
 */
#include "tests/platform/analytics/TestCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Engine::Analytics::Testing {

namespace {

constexpr size_t MAX_REQUEST_BYTES = 4 * 1024 * 1024;

std::string Lower(std::string text) {
  // The parameter is unsigned because tolower is undefined for negative values, which a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  // The end also drops a carriage return. Text of blanks alone has no first character to keep and
  // gives an empty string.
  const size_t end = text.find_last_not_of(" \t\r");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

bool SendAll(int socket, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the peer into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one request; false when the peer closed or sent something we do not understand.
bool ReadRequest(int socket, RecordedRequest& request) {
  std::string data;
  char chunk[16384];
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  // Each pass parses the head once its blank line has arrived, returns if the body is complete,
  // and otherwise reads another chunk. A request may therefore arrive split at any byte.
  for (;;) {
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space1 = requestLine.find(' ');
        const size_t space2 = requestLine.find(' ', space1 + 1);
        if (space1 == std::string::npos || space2 == std::string::npos) return false;
        request.Method = requestLine.substr(0, space1);
        request.Path = requestLine.substr(space1 + 1, space2 - space1 - 1);
        // lineEnd stands on the line break before the next header, so each header starts two
        // characters later. A head with no headers leaves it at npos and skips the loop.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
          const size_t next = head.find("\r\n", lineEnd + 2);
          const std::string line =
              head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
          const size_t colon = line.find(':');
          if (colon != std::string::npos) {
            // Lower-case names make the content-length lookup below work however the client spells
            // it. A repeated header keeps its last value.
            request.Headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
          }
          lineEnd = next;
        }
        if (const auto it = request.Headers.find("content-length"); it != request.Headers.end()) {
          contentLength = std::stoul(it->second);
        }
      }
    }
    // The 4 is the length of the blank-line separator. Without a Content-Length the body counts as
    // empty and the request is complete at the end of its head.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
      request.Body = data.substr(headerEnd + 4, contentLength);
      return true;
    }
    if (data.size() > MAX_REQUEST_BYTES) return false;
    const ssize_t n = recv(socket, chunk, sizeof(chunk), 0);
    if (n <= 0) return false;
    data.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

TestCollector::Handler TestCollector::DefaultHandler(int64_t serverTs) {
  return [serverTs](const RecordedRequest& request) {
    CollectorReply reply;
    if (request.Path.ends_with("/init")) {
      reply.Body = "{\"enabled\":true,\"server_ts\":" + std::to_string(serverTs) + ",\"flags\":[]}";
    }
    return reply;
  };
}

TestCollector::TestCollector() : _handler(DefaultHandler(0)) {
  // The pipe has to exist before Listen, because the thread started there polls it at once.
  if (pipe(_wakePipe) != 0) throw std::runtime_error("pipe failed");
  Listen(0);
}

TestCollector::~TestCollector() {
  // The thread must be joined before the pipe it polls is closed.
  Stop();
  close(_wakePipe[0]);
  close(_wakePipe[1]);
}

void TestCollector::Listen(uint16_t port) {
  _listener = socket(AF_INET, SOCK_STREAM, 0);
  if (_listener < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  // Lets Restart bind the same port while connections of the previous run still linger in
  // TIME_WAIT.
  setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(_listener, 16) != 0) {
    throw std::runtime_error("bind or listen failed");
  }
  socklen_t length = sizeof(address);
  // With port 0 the system picks a free port; reading it back gives BaseUrl its number and Restart
  // the port to reuse.
  getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
  {
    std::lock_guard lock(_mutex);
    // Reset before the thread starts; left true after a Stop, it would end every later stall at
    // once.
    _stopping = false;
  }
  _thread = std::thread([this] { Run(); });
}

void TestCollector::Stop() {
  // Makes a second Stop harmless, such as the destructor's after a test has already stopped the
  // server.
  if (!_thread.joinable()) return;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  // The thread can be blocked in two places: the notify ends a stall in Serve, and the byte
  // written to the pipe ends the poll in Run.
  _released.notify_all();
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(_wakePipe[1], &wake, 1);
  _thread.join();
  char drain;
  // Run leaves the wake byte unread. If it stayed in the pipe, the thread started by Restart would
  // return immediately.
  [[maybe_unused]] const ssize_t read1 = read(_wakePipe[0], &drain, 1);
  close(_listener);
  _listener = -1;
}

void TestCollector::Restart() {
  Stop();
  Listen(_port);
}

std::string TestCollector::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(_port);
}

void TestCollector::SetHandler(Handler handler) {
  std::lock_guard lock(_mutex);
  _handler = std::move(handler);
}

std::vector<RecordedRequest> TestCollector::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

std::vector<RecordedRequest> TestCollector::RequestsTo(const std::string& pathSuffix) const {
  std::vector<RecordedRequest> matching;
  // Requests returns a copy, so moving elements out of it leaves the recorded list intact.
  for (RecordedRequest& request : Requests()) {
    if (request.Path.ends_with(pathSuffix)) matching.push_back(std::move(request));
  }
  return matching;
}

bool TestCollector::WaitUntilStalled(std::chrono::milliseconds timeout) {
  std::unique_lock lock(_mutex);
  return _stallChanged.wait_for(lock, timeout, [this] { return _stalled > 0; });
}

void TestCollector::ReleaseStalled() {
  {
    std::lock_guard lock(_mutex);
    // A counter rather than a flag: a release frees the stall held now and does not carry over to
    // one that begins later.
    ++_releaseCount;
  }
  _released.notify_all();
}

void TestCollector::Run() {
  for (;;) {
    pollfd fds[2] = {{_listener, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The wake pipe is checked first, so a stop wins over a connection that is ready at the same
    // time.
    if (fds[1].revents & POLLIN) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int connection = accept(_listener, nullptr, nullptr);
    if (connection < 0) continue;
    Serve(connection);
    close(connection);
  }
}

void TestCollector::Serve(int connection) {
  RecordedRequest request;
  if (!ReadRequest(connection, request)) return;
  Handler handler;
  {
    std::lock_guard lock(_mutex);
    // The handler is copied and then called without the lock, so it may itself call Requests or
    // SetHandler without a deadlock.
    handler = _handler;
  }
  const CollectorReply reply = handler(request);
  const bool answers = !reply.HangUp && !reply.Stall;
  request.AnsweredStatus = answers ? reply.Status : 0;
  {
    // Recorded before the answer goes out, so a client that has its answer finds its request here.
    std::unique_lock lock(_mutex);
    _requests.push_back(request);
    if (reply.Stall) {
      ++_stalled;
      _stallChanged.notify_all();
      // With _releaseCount at 2 this stall waits for 3, so earlier releases do not count. The wait
      // gives up the mutex, which lets ReleaseStalled and Stop get in.
      const uint64_t releaseAt = _releaseCount + 1;
      _released.wait(lock, [&] { return _stopping || _releaseCount >= releaseAt; });
      --_stalled;
    }
  }
  // Run closes the connection right after this, so the client sees it end without a byte of
  // answer.
  if (!answers) return;
  const std::string answer = "HTTP/1.1 " + std::to_string(reply.Status) + " Answer\r\n" +
                             "Content-Type: application/json\r\n" +
                             "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n" +
                             "Connection: close\r\n\r\n" + reply.Body;
  SendAll(connection, answer);
}

}  // namespace Engine::Analytics::Testing

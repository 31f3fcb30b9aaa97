#include "platform/loop/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/object/Component.h"
#include "platform/services/Log.h"

namespace Engine {

RoutineRunner::~RoutineRunner() {
  Clear();
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine, uint64_t frame) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (owner.IsDestroyed() || !owner.GetSceneObject().ActiveInHierarchy()) {
    Log::Error("Cannot start a timed sequence on " + owner.GetSceneObject().Name() +
               ": its scene object is inactive or destroyed");
    h.destroy();
    return {};
  }
  _records.push_back({h, owner.Handle(), ++_nextId, false, false});
  h.promise().wait.frame = frame;
  const uint64_t id = _nextId;
  Resume(_records.size() - 1);
  return {id};
}

void RoutineRunner::Resume(size_t index) {
  Routine::Handle h = _records[index].handle;
  const uint64_t id = _records[index].id;
  _records[index].running = true;
  h.promise().wait.kind = Routine::WaitState::Kind::None;
  h.resume();
  // The routine may have started others: find its record again.
  auto it = std::find_if(_records.begin(), _records.end(), [id](const Record& r) { return r.id == id; });
  it->running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Log::Exception(e.what());
    } catch (...) {
      Log::Exception("unknown exception in a timed sequence");
    }
    it->done = true;
  } else if (h.done()) {
    it->done = true;
  }
}

bool RoutineRunner::ShouldResume(const Record& r, uint64_t frame) const {
  const Routine::WaitState& w = r.handle.promise().wait;
  switch (w.kind) {
    case Routine::WaitState::Kind::None:
      return true;
    case Routine::WaitState::Kind::NextFrame:
      return frame > w.frame;
    case Routine::WaitState::Kind::Query:
      return !w.query.query(w.query.context, w.query.data);
  }
  return true;
}

void RoutineRunner::Run(uint64_t frame) {
  for (size_t i = 0; i < _records.size(); ++i) {
    if (_records[i].done || _records[i].running) continue;
    if (!Object::Find(_records[i].owner)) {
      _records[i].done = true;
      continue;
    }
    // A keep-waiting query is game code: it may throw (that ends its routine, like a throwing
    // step would) and it may start routines, which moves the records, so index them afresh.
    bool resume = false;
    try {
      resume = ShouldResume(_records[i], frame);
    } catch (const std::exception& e) {
      Log::Exception(e.what());
      _records[i].done = true;
      continue;
    } catch (...) {
      Log::Exception("unknown exception in the wait of a timed sequence");
      _records[i].done = true;
      continue;
    }
    if (!resume) continue;
    _records[i].handle.promise().wait.frame = frame;
    Resume(i);
  }
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (Record& r : _records) {
    if (r.id == handle.id) r.done = true;
  }
}

void RoutineRunner::StopAll(const Component& owner) {
  const ObjectHandle h = owner.Handle();
  for (Record& r : _records) {
    if (r.owner == h) r.done = true;
  }
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  return handle && std::any_of(_records.begin(), _records.end(),
                               [&](const Record& r) { return r.id == handle.id && !r.done; });
}

void RoutineRunner::Compact() {
  // A routine that stopped itself is still on the stack; its frame goes on a later pass.
  for (Record& r : _records) {
    if (r.done && !r.running && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
  std::erase_if(_records, [](const Record& r) { return !r.handle; });
}

void RoutineRunner::Clear() {
  for (Record& r : _records) {
    if (r.handle && !r.running) r.handle.destroy();
  }
  _records.clear();
}

int RoutineRunner::Count() const {
  return static_cast<int>(
      std::count_if(_records.begin(), _records.end(), [](const Record& r) { return !r.done; }));
}

}  // namespace Engine

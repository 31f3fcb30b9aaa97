/*
 * Keeps the started coroutines in one vector of records and resumes those whose wait is over.
 * Start and Run both step a routine through Resume, which sets Running around the step and turns a
 * return or an exception into Done. Stop and StopAll only set Done; Compact destroys the frames
 * later, so a routine can be stopped from inside its own step. A step may start further routines
 * and reallocate the vector, so records are found again by index or id after a resume, not kept by
 * reference.
 */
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
  // Ids count up from 1, so 0 stays free for the empty handle and the id of a finished routine
  // matches no later one.
  _records.push_back({h, owner.Handle(), ++_nextId, false, false});
  // Noted before the first step: a routine started in frame 10 that awaits NextFrame fails 10 > 10
  // in that frame's Run and goes on in frame 11.
  h.promise().Wait.Frame = frame;
  const uint64_t id = _nextId;
  Resume(_records.size() - 1);
  return {id};
}

void RoutineRunner::Resume(size_t index) {
  Routine::Handle h = _records[index].Handle;
  const uint64_t id = _records[index].Id;
  _records[index].Running = true;
  // Reset so that the next await sets the wait anew and an answered query does not linger.
  h.promise().Wait.Kind = Routine::WaitState::Kind::None;
  h.resume();
  // The routine may have started others: find its record again.
  auto it = std::find_if(_records.begin(), _records.end(), [id](const Record& r) { return r.Id == id; });
  it->Running = false;
  // unhandled_exception parked the error in the promise, so it surfaces here and not out of
  // resume(); rethrowing it gives access to its text.
  if (h.promise().Error) {
    try {
      std::rethrow_exception(h.promise().Error);
    } catch (const std::exception& e) {
      Log::Exception(e.what());
    } catch (...) {
      Log::Exception("unknown exception in a timed sequence");
    }
    it->Done = true;
  } else if (h.done()) {
    it->Done = true;
  }
}

bool RoutineRunner::ShouldResume(const Record& r, uint64_t frame) const {
  const Routine::WaitState& w = r.Handle.promise().Wait;
  switch (w.Kind) {
    case Routine::WaitState::Kind::None:
      return true;
    case Routine::WaitState::Kind::NextFrame:
      return frame > w.Frame;
    case Routine::WaitState::Kind::Query:
      return !w.Query.Query(w.Query.Context, w.Query.Data);
  }
  return true;
}

void RoutineRunner::Run(uint64_t frame) {
  for (size_t i = 0; i < _records.size(); ++i) {
    if (_records[i].Done || _records[i].Running) continue;
    // Looked up before the wait is checked, so a routine whose owner is gone ends without its
    // query being asked.
    if (!Object::Find(_records[i].Owner)) {
      _records[i].Done = true;
      continue;
    }
    // A keep-waiting query is game code: it may throw (that ends its routine, like a throwing
    // step would) and it may start routines, which moves the records, so index them afresh.
    bool resume = false;
    try {
      resume = ShouldResume(_records[i], frame);
    } catch (const std::exception& e) {
      Log::Exception(e.what());
      _records[i].Done = true;
      continue;
    } catch (...) {
      Log::Exception("unknown exception in the wait of a timed sequence");
      _records[i].Done = true;
      continue;
    }
    if (!resume) continue;
    _records[i].Handle.promise().Wait.Frame = frame;
    Resume(i);
  }
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (Record& r : _records) {
    if (r.Id == handle.Id) r.Done = true;
  }
}

void RoutineRunner::StopAll(const Component& owner) {
  const ObjectHandle h = owner.Handle();
  for (Record& r : _records) {
    if (r.Owner == h) r.Done = true;
  }
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  return handle && std::any_of(_records.begin(), _records.end(),
                               [&](const Record& r) { return r.Id == handle.Id && !r.Done; });
}

void RoutineRunner::Compact() {
  // A routine that stopped itself is still on the stack; its frame goes on a later pass.
  for (Record& r : _records) {
    if (r.Done && !r.Running && r.Handle) {
      r.Handle.destroy();
      r.Handle = {};
    }
  }
  std::erase_if(_records, [](const Record& r) { return !r.Handle; });
}

void RoutineRunner::Clear() {
  for (Record& r : _records) {
    if (r.Handle && !r.Running) r.Handle.destroy();
  }
  _records.clear();
}

int RoutineRunner::Count() const {
  return static_cast<int>(
      std::count_if(_records.begin(), _records.end(), [](const Record& r) { return !r.Done; }));
}

}  // namespace Engine

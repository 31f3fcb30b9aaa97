#pragma once
// Runs the timed sequences of every component. Owned by the world; the loop calls Run() once per
// frame in its timed-sequence phase.

#include <cstdint>
#include <vector>

#include "platform/loop/Routine.h"
#include "platform/object/Object.h"

namespace Engine {

class Component;

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Starts a routine owned by `owner` and runs it up to its first wait, inside this call.
  RoutineHandle Start(Component& owner, Routine routine, uint64_t frame);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Resumes every routine whose wait is over. Routines started during the pass are looked at too
  // (a one-frame wait still waits for the next frame).
  void Run(uint64_t frame);
  // Frees the frames of stopped and finished routines.
  void Compact();
  void Clear();

  int Count() const;

 private:
  struct Record {
    Routine::Handle Handle;
    ObjectHandle Owner;
    uint64_t Id = 0;
    bool Running = false;  // inside resume(): destruction must wait
    bool Done = false;
  };

  void Resume(size_t index);
  bool ShouldResume(const Record& r, uint64_t frame) const;

  std::vector<Record> _records;
  uint64_t _nextId = 0;
};

}  // namespace Engine

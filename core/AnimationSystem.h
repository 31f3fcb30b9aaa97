#pragma once
// The one pooled system of a job class T. Jobs are never freed: a finished or stopped job is
// cleared and goes back to the pool, so running jobs cost no allocation in steady state.

#include <memory>
#include <utility>
#include <vector>

#include "core/AnimationModule.h"
#include "core/IAnimationJob.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

template <class T>
class AnimationSystem final : public IAnimationSystem {
 public:
  static constexpr int DEFAULT_INITIAL_CAPACITY = 4;

  // A running job for the caller to initialise in the same frame. It is not advanced before the
  // next pass of the module.
  static T* NewAnimation() {
    if (!instance) Create(DEFAULT_INITIAL_CAPACITY, 1.0f);
    AnimationSystem& s = *instance;
    std::unique_ptr<T> job;
    if (!s.animationsPool.empty()) {
      job = std::move(s.animationsPool.back());
      s.animationsPool.pop_back();
    } else {
      job = std::make_unique<T>();
    }
    T* raw = job.get();
    s.animations.push_back({std::move(job), false});
    return raw;
  }

  // Removes every running job on that object; with completeAnimations a still valid job finishes first.
  static void StopAnimation(const void* animatedObject, bool completeAnimations = true) {
    if (!instance) return;
    AnimationSystem& s = *instance;
    for (size_t i = s.animations.size(); i-- > 0;) {
      if (i < s.animations.size() && !s.animations[i].stopped &&
          s.animations[i].job->CheckAnimatedObject(animatedObject)) {
        s.Remove(i, completeAnimations);
      }
    }
    if (!s._executing) s.ReleaseStopped();
  }

  static void StopAllAnimations(bool completeAnimations = true) {
    if (instance) instance->Clear(false, completeAnimations);
  }

  // Prepares the system ahead of use, or tops its pool up and sets its speed.
  static void Initialize(int initialCapacity, float animationSpeed = 1.0f) {
    const int capacity = initialCapacity < 0 ? 0 : initialCapacity;
    if (!instance) {
      Create(capacity, animationSpeed);
      return;
    }
    while (static_cast<int>(instance->animationsPool.size()) < capacity) {
      instance->animationsPool.push_back(std::make_unique<T>());
    }
    instance->animationSpeed = animationSpeed;
  }

  // Unregisters and forgets the system; its running jobs simply stop being advanced.
  static void Kill() {
    if (!instance) return;
    if (AnimationModule* module = KelTemplate::Animation()) module->UnregisterAnimationSystem(instance.get());
    Retired().push_back(std::move(instance));
  }

  static AnimationSystem* Instance() { return instance.get(); }
  int RunningCount() const {
    int n = 0;
    for (const Running& r : animations)
      n += !r.stopped;
    return n;
  }
  int PooledCount() const { return static_cast<int>(animationsPool.size()); }
  float AnimationSpeed() const { return animationSpeed; }

  void Execute(float deltaTime) override {
    const float step = animationSpeed * deltaTime;
    // From the end; jobs added during the pass wait for the next one. Jobs that end or are stopped
    // during the pass are only marked, and leave the list once the pass is over, so no job moves
    // while the pass walks the list and none is advanced twice.
    _executing = true;
    for (size_t i = animations.size(); i-- > 0;) {
      if (i >= animations.size() || animations[i].stopped) continue;
      T* job = animations[i].job.get();
      if (!job->Execute(step)) MarkEnded(i, job);
    }
    _executing = false;
    ReleaseStopped();
  }

  void Clear(bool invalidAnimationsOnly, bool completeAnimations = true) override {
    if (invalidAnimationsOnly) {
      for (size_t i = animations.size(); i-- > 0;) {
        if (i < animations.size() && !animations[i].stopped && !animations[i].job->IsValid()) {
          Remove(i, completeAnimations);
        }
      }
      if (!_executing) ReleaseStopped();
      return;
    }
    // The list is swapped out first: finishing steps may start or stop jobs of this class.
    std::swap(animations, _clearing);
    _stoppedCount = 0;
    for (Running& r : _clearing) {
      if (!r.stopped && completeAnimations && r.job->IsValid()) r.job->Execute(IAnimationJob::FINISH_NOW);
    }
    for (Running& r : _clearing) {
      r.job->Clear();
      animationsPool.push_back(std::move(r.job));
    }
    _clearing.clear();
  }

 private:
  struct Running {
    std::unique_ptr<T> job;
    bool stopped = false;  // ended or stopped during a pass; leaves the list after it
  };

  AnimationSystem(int initialCapacity, float speed) : animationSpeed(speed) {
    const int capacity = initialCapacity < 0 ? 0 : initialCapacity;
    animations.reserve(static_cast<size_t>(capacity));
    _clearing.reserve(static_cast<size_t>(capacity));
    animationsPool.reserve(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i)
      animationsPool.push_back(std::make_unique<T>());
  }

  static void Create(int capacity, float speed) {
    instance.reset(new AnimationSystem(capacity, speed));
    if (AnimationModule* module = KelTemplate::Animation()) {
      module->RegisterAnimationSystem(instance.get());
    } else {
      Engine::Log::Error("An animation job system was created before the animation module was published");
    }
    // Class-wide state ends with the world.
    Engine::World::Current().AddShutdownHook([] {
      instance.reset();
      Retired().clear();
    });
  }

  static std::vector<std::unique_ptr<AnimationSystem>>& Retired() {
    static std::vector<std::unique_ptr<AnimationSystem>> retired;
    return retired;
  }

  // A job that returned false; its slot is looked up again, a stop it made may have moved it.
  void MarkEnded(size_t i, T* job) {
    if (i >= animations.size() || animations[i].job.get() != job) {
      for (i = 0; i < animations.size() && animations[i].job.get() != job; ++i) {
      }
      if (i == animations.size()) return;
    }
    animations[i].stopped = true;
    ++_stoppedCount;
  }

  // Marks the job in slot i stopped (the caller pools it); a valid job finishes first when asked.
  void Remove(size_t i, bool complete) {
    if (i >= animations.size() || animations[i].stopped) return;
    T* job = animations[i].job.get();
    animations[i].stopped = true;
    ++_stoppedCount;
    if (complete && job->IsValid()) job->Execute(IAnimationJob::FINISH_NOW);
  }

  // Pools every stopped job: cleared, then swapped out of the list (order carries no meaning).
  void ReleaseStopped() {
    if (_stoppedCount == 0) return;
    _stoppedCount = 0;
    for (size_t i = animations.size(); i-- > 0;) {
      if (i >= animations.size() || !animations[i].stopped) continue;
      animations[i].job->Clear();
      animationsPool.push_back(std::move(animations[i].job));
      if (i + 1 != animations.size()) animations[i] = std::move(animations.back());
      animations.pop_back();
    }
  }

  static inline std::unique_ptr<AnimationSystem> instance;
  std::vector<Running> animations;
  std::vector<Running> _clearing;  // the list being cleared; kept for its capacity
  std::vector<std::unique_ptr<T>> animationsPool;
  float animationSpeed = 1.0f;
  bool _executing = false;
  size_t _stoppedCount = 0;  // marked stopped since the last release
};

}  // namespace KelTemplateNamespace

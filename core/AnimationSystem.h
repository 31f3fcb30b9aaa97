#pragma once
// The one pooled system of a job class T. Jobs are never freed: a finished or stopped job is
// cleared and goes back to the pool, so running jobs cost no allocation in steady state.

#include <memory>
#include <utility>
#include <vector>

#include "core/AnimationModule.h"
#include "core/IAnimationJob.h"
#include "platform/loop/World.h"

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
    const Walk walk(s);
    for (size_t i = s.animations.size(); i-- > 0;) {
      if (s.IsRunning(i) && s.animations[i].Job->CheckAnimatedObject(animatedObject)) {
        s.Remove(i, completeAnimations);
      }
    }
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
    AnimationModule::UnregisterFromPublishedModule(instance.get());
    Retired().push_back(std::move(instance));
  }

  static AnimationSystem* Instance() { return instance.get(); }
  int RunningCount() const {
    int n = 0;
    for (size_t i = 0; i < animations.size(); ++i)
      n += IsRunning(i);
    return n;
  }
  int PooledCount() const { return static_cast<int>(animationsPool.size()); }
  float AnimationSpeed() const { return animationSpeed; }

  // From the last job to the first; jobs added during the pass wait for the next one.
  void Execute(float deltaTime) override {
    const float step = animationSpeed * deltaTime;
    const Walk walk(*this);
    for (size_t i = animations.size(); i-- > 0;) {
      if (!IsRunning(i)) continue;
      T* job = animations[i].Job.get();
      // A job stopped during its own step has been pooled already.
      if (!job->Execute(step) && IsRunning(i)) Release(i);
    }
  }

  // From the last job to the first, each one finished (when asked and valid), cleared and pooled
  // before the next; a finishing step that stops a job still waiting for its turn finishes it there.
  // Jobs started by finishing steps keep running.
  void Clear(bool invalidAnimationsOnly, bool completeAnimations = true) override {
    const Walk walk(*this);
    for (size_t i = animations.size(); i-- > 0;) {
      if (IsRunning(i) && (!invalidAnimationsOnly || !animations[i].Job->IsValid())) {
        Remove(i, completeAnimations);
      }
    }
  }

 private:
  // A slot of the running list. A job that leaves goes back to the pool at once, where a later
  // NewAnimation may take it, but its slot stays, empty, until the outermost walk of the list is over:
  // while a pass, a stop or a clear walks the list, no job moves, so none is advanced twice.
  struct Running {
    std::unique_ptr<T> Job;  // null once pooled
    bool Leaving = false;    // its finishing step runs; a nested stop or clear must not repeat it
  };

  // Marks a walk of the running list; the empty slots go when the outermost walk ends.
  class Walk {
   public:
    explicit Walk(AnimationSystem& system) : _system(system) { ++_system._walks; }
    ~Walk() {
      if (--_system._walks == 0) _system.DropEmptySlots();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    AnimationSystem& _system;
  };

  AnimationSystem(int initialCapacity, float speed) : animationSpeed(speed) {
    const int capacity = initialCapacity < 0 ? 0 : initialCapacity;
    animations.reserve(static_cast<size_t>(capacity));
    animationsPool.reserve(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i)
      animationsPool.push_back(std::make_unique<T>());
  }

  static void Create(int capacity, float speed) {
    instance.reset(new AnimationSystem(capacity, speed));
    AnimationModule::RegisterWithPublishedModule(instance.get());
    // Class-wide state ends with the world.
    Engine::World::Current().AddShutdownHook([] {
      AnimationModule::UnregisterFromPublishedModule(instance.get());
      instance.reset();
      Retired().clear();
    });
  }

  static std::vector<std::unique_ptr<AnimationSystem>>& Retired() {
    static std::vector<std::unique_ptr<AnimationSystem>> retired;
    return retired;
  }

  bool IsRunning(size_t i) const { return animations[i].Job && !animations[i].Leaving; }

  // Takes the job in slot i out; a valid job finishes first when asked.
  void Remove(size_t i, bool complete) {
    animations[i].Leaving = true;
    T* job = animations[i].Job.get();
    if (complete && job->IsValid()) job->Execute(IAnimationJob::FINISH_NOW);
    Release(i);
  }

  // Clears the job in slot i and pools it; the slot stays, empty, until the walk is over.
  void Release(size_t i) {
    Running& slot = animations[i];
    slot.Job->Clear();
    animationsPool.push_back(std::move(slot.Job));
    ++_emptySlots;
  }

  // Swap removal from the end: the order of running jobs carries no meaning.
  void DropEmptySlots() {
    if (_emptySlots == 0) return;
    _emptySlots = 0;
    for (size_t i = animations.size(); i-- > 0;) {
      if (animations[i].Job) continue;
      if (i + 1 != animations.size()) animations[i] = std::move(animations.back());
      animations.pop_back();
    }
  }

  static inline std::unique_ptr<AnimationSystem> instance;
  std::vector<Running> animations;
  std::vector<std::unique_ptr<T>> animationsPool;
  float animationSpeed = 1.0f;
  int _walks = 0;          // walks of the running list under way (a job's step may stop or clear)
  size_t _emptySlots = 0;  // slots emptied since the last drop
};

}  // namespace KelTemplateNamespace

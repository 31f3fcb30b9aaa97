#pragma once
// A short job advanced every frame in unscaled time: a fade, a delayed switch, a wait for a clip.
// Job classes are default-constructible and get their target through an Initialize(...) of their own.

#include <limits>

namespace KelTemplateNamespace {

class IAnimationJob {
 public:
  // Execute with this step finishes the job at once: it applies its final state and returns false.
  static constexpr float FINISH_NOW = std::numeric_limits<float>::infinity();

  virtual ~IAnimationJob() = default;
  // Advances by deltaTime seconds (already multiplied by the system's speed); false once finished.
  virtual bool Execute(float deltaTime) = 0;
  // True when this job animates that object (identity).
  virtual bool CheckAnimatedObject(const void* animatedObject) const = 0;
  // True while every engine object the job refers to still exists.
  virtual bool IsValid() const = 0;
  // Drops the references to the job's targets.
  virtual void Clear() = 0;
};

class IAnimationSystem {
 public:
  virtual ~IAnimationSystem() = default;
  virtual void Execute(float deltaTime) = 0;
  virtual void Clear(bool invalidAnimationsOnly, bool completeAnimations) = 0;
};

}  // namespace KelTemplateNamespace

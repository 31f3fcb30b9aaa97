#pragma once
// A class-wide single instance per derived class T. The first instance created while Instance is
// empty (never set, or destroyed) takes it; a second live copy destroys its own component.

#include "core/KelBehaviour.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

template <class T>
class SingletonBehaviour : public KelBehaviour {
 public:
  // Null when never set or when the instance was destroyed.
  static T* Instance() { return _instance.Get(); }

 protected:
  void Awake() override {
    if (!_instance) {
      _instance = static_cast<T*>(this);
      KelBehaviour::Awake();
    } else if (_instance.Get() != this) {
      Engine::Object::Destroy(this);
    }
  }

 private:
  static inline Engine::Ref<T> _instance;
};

}  // namespace KelTemplateNamespace

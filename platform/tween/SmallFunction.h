#pragma once
// A move-only callable with inline storage, for callbacks kept in pooled records.
//
// Callables up to CAPACITY bytes (a lambda capturing a few pointers, a Ref, a std::function) live
// inside the object, so storing one never allocates. Larger ones, and ones that cannot be moved
// without throwing, are kept on the heap: one allocation, which a benchmark will show.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature, std::size_t CAPACITY = 32>
class SmallFunction;

template <class R, class... Args, std::size_t CAPACITY>
class SmallFunction<R(Args...), CAPACITY> {
 public:
  static constexpr std::size_t STORAGE_ALIGN = alignof(void*) > alignof(double) ? alignof(void*)
                                                                                : alignof(double);

  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> && std::is_invocable_r_v<R, F&, Args...>)
      SmallFunction(F&& f) {  // NOLINT(google-explicit-constructor)
    Emplace(std::forward<F>(f));
  }
  SmallFunction(SmallFunction&& other) noexcept { MoveFrom(other); }
  SmallFunction& operator=(SmallFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  // Replaces the stored callable. An empty std::function or a null function pointer stores nothing.
  template <class F>
  void Emplace(F&& f) {
    using T = std::decay_t<F>;
    Reset();
    if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
      if (f == nullptr) return;
    } else if constexpr (std::is_same_v<T, std::function<R(Args...)>>) {
      if (!f) return;
    }
    if constexpr (FitsInline<T>()) {
      ::new (static_cast<void*>(_storage)) T(std::forward<F>(f));
      _ops = &InlineOps<T>::OPS;
    } else {
      *reinterpret_cast<T**>(_storage) = new T(std::forward<F>(f));
      _ops = &HeapOps<T>::OPS;
    }
  }

  void Reset() {
    if (_ops) {
      _ops->Destroy(_storage);
      _ops = nullptr;
    }
  }

  explicit operator bool() const { return _ops != nullptr; }
  // Calling an empty function is a programming mistake; it returns a value-initialized R.
  R operator()(Args... args) {
    if (!_ops) return R();
    return _ops->Invoke(_storage, std::forward<Args>(args)...);
  }

  // True when a callable of type F is stored without allocating.
  template <class F>
  static constexpr bool FitsInline() {
    return sizeof(F) <= CAPACITY && alignof(F) <= STORAGE_ALIGN && std::is_nothrow_move_constructible_v<F>;
  }

 private:
  struct Ops {
    R (*Invoke)(void* storage, Args&&... args);
    void (*Move)(void* from, void* to) noexcept;  // move-constructs into `to` and destroys `from`
    void (*Destroy)(void* storage) noexcept;
  };

  template <class T>
  struct InlineOps {
    static T& Get(void* s) { return *std::launder(reinterpret_cast<T*>(s)); }
    static R Invoke(void* s, Args&&... args) { return std::invoke(Get(s), std::forward<Args>(args)...); }
    static void Move(void* from, void* to) noexcept {
      ::new (to) T(std::move(Get(from)));
      Get(from).~T();
    }
    static void Destroy(void* s) noexcept { Get(s).~T(); }
    static constexpr Ops OPS{&Invoke, &Move, &Destroy};
  };

  template <class T>
  struct HeapOps {
    static T*& Get(void* s) { return *std::launder(reinterpret_cast<T**>(s)); }
    static R Invoke(void* s, Args&&... args) { return std::invoke(*Get(s), std::forward<Args>(args)...); }
    static void Move(void* from, void* to) noexcept { ::new (to) T*(std::exchange(Get(from), nullptr)); }
    static void Destroy(void* s) noexcept { delete Get(s); }
    static constexpr Ops OPS{&Invoke, &Move, &Destroy};
  };

  void MoveFrom(SmallFunction& other) noexcept {
    if (!other._ops) return;
    other._ops->Move(other._storage, _storage);
    _ops = std::exchange(other._ops, nullptr);
  }

  alignas(STORAGE_ALIGN) unsigned char _storage[CAPACITY < sizeof(void*) ? sizeof(void*) : CAPACITY];
  const Ops* _ops = nullptr;
};

}  // namespace Engine

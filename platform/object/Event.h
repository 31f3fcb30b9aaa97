#pragma once
// Multicast events with delegate semantics: handlers run in order of subscription, the same handler
// may be added twice, removing takes the last-added occurrence away, and a call walks the handler
// list as it was when the call began, so adding or removing during a call is safe and takes effect
// from the next call on.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = uint64_t;

  // A free handler; remove it with the returned id.
  HandlerId Add(Handler handler) { return Insert(std::move(handler), {}); }

  // A member function of an object; remove it with the same pair.
  template <class C>
  HandlerId Add(C* object, void (C::*method)(Args...)) {
    return Insert([object, method](Args... args) { (object->*method)(args...); }, MakeKey(object, method));
  }

  bool Remove(HandlerId id) {
    return RemoveWhere([id](const Entry& e) { return e.Id == id; });
  }
  template <class C>
  bool Remove(C* object, void (C::*method)(Args...)) {
    const Key key = MakeKey(object, method);
    return RemoveWhere([&key](const Entry& e) { return e.Key.Set && e.Key == key; });
  }
  void Clear() { _entries.reset(); }

  int Count() const { return _entries ? static_cast<int>(_entries->size()) : 0; }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) const {
    // Holding the list keeps it alive even when a handler replaces it.
    const std::shared_ptr<const std::vector<Entry>> entries = _entries;
    if (!entries) return;
    for (const Entry& e : *entries)
      e.Handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Key {
    bool Set = false;
    const void* Object = nullptr;
    unsigned char Method[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const {
      return Object == o.Object && std::memcmp(Method, o.Method, sizeof(Method)) == 0;
    }
  };
  struct Entry {
    HandlerId Id;
    Event::Key Key;
    Event::Handler Handler;
  };

  template <class C, class M>
  static Key MakeKey(C* object, M method) {
    static_assert(sizeof(M) <= sizeof(Key::Method), "member pointer too large");
    Key key;
    key.Set = true;
    key.Object = object;
    std::memcpy(key.Method, &method, sizeof(M));
    return key;
  }

  HandlerId Insert(Handler handler, Key key) {
    auto next =
        _entries ? std::make_shared<std::vector<Entry>>(*_entries) : std::make_shared<std::vector<Entry>>();
    const HandlerId id = ++_nextId;
    next->push_back({id, key, std::move(handler)});
    _entries = std::move(next);
    return id;
  }

  template <class Pred>
  bool RemoveWhere(Pred pred) {
    if (!_entries) return false;
    for (size_t i = _entries->size(); i-- > 0;) {
      if (pred((*_entries)[i])) {
        auto next = std::make_shared<std::vector<Entry>>(*_entries);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        _entries = next->empty() ? nullptr : std::move(next);
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<const std::vector<Entry>> _entries;
  HandlerId _nextId = 0;
};

}  // namespace Engine

#pragma once
// How each kind of field is read from data and copied between objects. Every component, asset
// and record type declares its fields once in the type registry; the codecs do the rest.
//
// Data forms:
//   numbers, bools, strings            as in JSON
//   enumerations                       by name ("Positive") or by number (1)
//   Vector2 / Vector3 / Color          [x, y], [x, y, z], [r, g, b] or [r, g, b, a]
//   Quaternion                         Euler degrees [x, y, z]
//   Curve                              [[time, value, inTangent, outTangent], ...]
//   BezierSpline                       [[x, y, z], ...]
//   records, arrays, lists             objects and arrays
//   Ref to an object of the same file  {"ref": id} (a scene object's id gives its component)
//   Ref to a node below such an object {"ref": id, "path": "Armature/Hips/Neck"} (a model's nodes)
//   Ref to an asset or template        {"asset": "resource name"}

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/math/BezierSpline.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/DataNode.h"
#include "platform/scene/LoadContext.h"

namespace Engine {

template <class T, class Enable = void>
struct FieldCodec;

// Class types read field by field through the registry, unless they have a codec of their own.
template <class T>
struct IsRecord : std::bool_constant<std::is_class_v<T> && !std::is_base_of_v<Object, T>> {};
template <class T>
struct IsRecord<std::vector<T>> : std::false_type {};
template <class T, size_t N>
struct IsRecord<std::array<T, N>> : std::false_type {};
template <class T>
struct IsRecord<Ref<T>> : std::false_type {};
template <>
struct IsRecord<std::string> : std::false_type {};
template <>
struct IsRecord<Vector2> : std::false_type {};
template <>
struct IsRecord<Vector3> : std::false_type {};
template <>
struct IsRecord<Quaternion> : std::false_type {};
template <>
struct IsRecord<Color> : std::false_type {};
template <>
struct IsRecord<Rect> : std::false_type {};
template <>
struct IsRecord<Curve> : std::false_type {};
template <>
struct IsRecord<BezierSpline> : std::false_type {};

// Enumerations and records are looked up in the registry by type at run time.
namespace FieldCodecDetail {
bool ReadEnum(std::type_index type, int64_t& out, DataNode node, LoadContext& ctx);
bool ReadRecord(std::type_index type, void* record, DataNode node, LoadContext& ctx);
void CopyRecord(std::type_index type, void* dst, const void* src, CloneContext& ctx);
bool ReadFloats(DataNode node, float* out, size_t minCount, size_t maxCount, LoadContext& ctx);
}  // namespace FieldCodecDetail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& field, DataNode node, LoadContext& ctx) {
    if (!node.IsNumber()) return ctx.Error("expected a number, found " + node.Dump());
    if constexpr (std::is_integral_v<T>) {
      const double d = node.AsNumber();
      if (!node.IsInteger() && d != std::floor(d))
        return ctx.Error("expected a whole number, found " + node.Dump());
      const int64_t v = node.AsInt();
      if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
          d > static_cast<double>(std::numeric_limits<T>::max()) || (std::is_unsigned_v<T> && v < 0)) {
        return ctx.Error("the number " + node.Dump() + " is out of range");
      }
      field = static_cast<T>(v);
    } else {
      const double d = node.AsNumber();
      if (std::is_same_v<T, float> && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return ctx.Error("the number " + node.Dump() + " is out of range");
      }
      field = static_cast<T>(d);
    }
  }
  static void Copy(T& dst, const T& src, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
  static void Read(bool& field, DataNode node, LoadContext& ctx) {
    if (!node.IsBool() && !node.IsNumber()) return ctx.Error("expected true or false, found " + node.Dump());
    field = node.AsBool();
  }
  static void Copy(bool& dst, const bool& src, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& field, DataNode node, LoadContext& ctx) {
    if (node.IsNull()) return field.clear();
    if (!node.IsString()) return ctx.Error("expected a string, found " + node.Dump());
    field = node.AsString();
  }
  static void Copy(std::string& dst, const std::string& src, CloneContext&) { dst = src; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& field, DataNode node, LoadContext& ctx) {
    int64_t v = 0;
    if (FieldCodecDetail::ReadEnum(std::type_index(typeid(T)), v, node, ctx)) field = static_cast<T>(v);
  }
  static void Copy(T& dst, const T& src, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(Vector2& f, DataNode n, LoadContext& ctx) {
    float v[2] = {};
    if (FieldCodecDetail::ReadFloats(n, v, 2, 2, ctx)) f = {v[0], v[1]};
  }
  static void Copy(Vector2& d, const Vector2& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(Vector3& f, DataNode n, LoadContext& ctx) {
    float v[3] = {};
    if (FieldCodecDetail::ReadFloats(n, v, 3, 3, ctx)) f = {v[0], v[1], v[2]};
  }
  static void Copy(Vector3& d, const Vector3& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Quaternion> {
  static void Read(Quaternion& f, DataNode n, LoadContext& ctx) {
    float v[3] = {};
    if (FieldCodecDetail::ReadFloats(n, v, 3, 3, ctx)) f = Quaternion::Euler(v[0], v[1], v[2]);
  }
  static void Copy(Quaternion& d, const Quaternion& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
  static void Read(Color& f, DataNode n, LoadContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    if (FieldCodecDetail::ReadFloats(n, v, 3, 4, ctx)) f = {v[0], v[1], v[2], v[3]};
  }
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Rect> {
  static void Read(Rect& f, DataNode n, LoadContext& ctx) {
    float v[4] = {};
    if (FieldCodecDetail::ReadFloats(n, v, 4, 4, ctx)) f = {v[0], v[1], v[2], v[3]};
  }
  static void Copy(Rect& d, const Rect& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Curve> {
  static void Read(Curve& f, DataNode n, LoadContext& ctx) {
    if (!n.IsArray()) return ctx.Error("expected a list of curve keys, found " + n.Dump());
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < n.Size(); ++i) {
      float v[4] = {};
      if (!FieldCodecDetail::ReadFloats(n.At(i), v, 2, 4, ctx)) return;
      keys.push_back({v[0], v[1], v[2], v[3]});
    }
    f = Curve(std::move(keys));
  }
  static void Copy(Curve& d, const Curve& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<BezierSpline> {
  static void Read(BezierSpline& f, DataNode n, LoadContext& ctx) {
    if (!n.IsArray()) return ctx.Error("expected a list of points, found " + n.Dump());
    f.Points.clear();
    for (size_t i = 0; i < n.Size(); ++i) {
      Vector3 p;
      FieldCodec<Vector3>::Read(p, n.At(i), ctx);
      f.Points.push_back(p);
    }
  }
  static void Copy(BezierSpline& d, const BezierSpline& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& f, DataNode n, LoadContext& ctx) {
    if (n.IsNull()) return f.clear();
    if (!n.IsArray()) return ctx.Error("expected a list, found " + n.Dump());
    // Sized first: deferred references point into the elements.
    f.clear();
    f.resize(n.Size());
    for (size_t i = 0; i < n.Size(); ++i)
      FieldCodec<T>::Read(f[i], n.At(i), ctx);
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
      FieldCodec<T>::Copy(d[i], s[i], ctx);
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(std::array<T, N>& f, DataNode n, LoadContext& ctx) {
    if (!n.IsArray() || n.Size() > N) {
      return ctx.Error("expected a list of at most " + std::to_string(N) + " entries, found " + n.Dump());
    }
    for (size_t i = 0; i < n.Size(); ++i)
      FieldCodec<T>::Read(f[i], n.At(i), ctx);
  }
  static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CloneContext& ctx) {
    for (size_t i = 0; i < N; ++i)
      FieldCodec<T>::Copy(d[i], s[i], ctx);
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& f, DataNode n, LoadContext& ctx) {
    f.Reset();
    if (n.IsNull()) return;
    if (n.IsObject() && n.Has("ref")) {
      Ref<T>* target = &f;
      const int64_t id = n.Get("ref").AsInt();
      std::string path = n.Has("path") ? n.Get("path").AsString() : std::string();
      ctx.DeferLocalReference(id, [target, id, path = std::move(path), context = &ctx](Object& o) {
        Object* at = path.empty() ? &o : FindByPath(o, path);
        if (!at) {
          // Reported here, where the path is known; true keeps the type error from following.
          context->Error("no node '" + path + "' under the object with local id " + std::to_string(id));
          return true;
        }
        T* t = Resolve(*at);
        *target = t;
        return t != nullptr;
      });
      return;
    }
    if (n.IsObject() && n.Has("asset")) {
      const std::string name = n.Get("asset").AsString();
      Object* o = ctx.LoadResource(name);
      T* t = o ? Resolve(*o) : nullptr;
      if (!t) return ctx.Error("no resource '" + name + "' of the field's type");
      f = t;
      return;
    }
    ctx.Error("expected {\"ref\": id} or {\"asset\": name}, found " + n.Dump());
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
    Object* mapped = ctx.Lookup(s.Handle());
    d = mapped ? static_cast<T*>(mapped) : s.Get();
  }
  // The scene object at a path of names below an object (or below a component's object).
  static Object* FindByPath(Object& o, const std::string& path) {
    SceneObject* so = dynamic_cast<SceneObject*>(&o);
    if (auto* c = dynamic_cast<Component*>(&o)) so = &c->GetSceneObject();
    Node* node = so ? so->GetNode().Find(path) : nullptr;
    return node ? &node->GetSceneObject() : nullptr;
  }
  // A scene object stands for its component of the field's type, and a component for its object.
  static T* Resolve(Object& o) {
    if (T* t = dynamic_cast<T*>(&o)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* so = dynamic_cast<SceneObject*>(&o)) return so->GetComponent<T>();
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto* c = dynamic_cast<Component*>(&o)) return &c->GetSceneObject();
    }
    return nullptr;
  }
};

// Plain records (like a scored zone) registered with TypeRegistry::Record<T>().
template <class T>
struct FieldCodec<T, std::enable_if_t<IsRecord<T>::value>> {
  static void Read(T& f, DataNode n, LoadContext& ctx) {
    FieldCodecDetail::ReadRecord(std::type_index(typeid(T)), &f, n, ctx);
  }
  static void Copy(T& d, const T& s, CloneContext& ctx) {
    FieldCodecDetail::CopyRecord(std::type_index(typeid(T)), &d, &s, ctx);
  }
};

}  // namespace Engine

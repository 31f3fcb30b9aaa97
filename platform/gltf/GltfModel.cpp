/*
 * Loads a .glb or .gltf file with tinygltf and rebuilds its images, materials, meshes, skins and
 * nodes in the engine's own structures and axes. ReadModel parses the file, then Convert walks the
 * parsed model one kind at a time; mesh and skin data come through Reader, which decodes accessors
 * into flat arrays. Geometry, rotations and matrices are mirrored as they are read, so the output
 * needs no further change of axes. The first failure puts its reason into the caller's error
 * string and returns false all the way up, which can leave the output partly filled.
 */
#include "platform/gltf/GltfModel.h"

#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

namespace Engine::Gltf {

namespace {

// glTF is right-handed; the engine is left-handed. Mirroring x is the change of basis S = diag(-1,
// 1, 1): points and directions negate x, rotations keep their x axis part and negate y and z, and
// a mirrored triangle turns the other way round, so its winding is swapped to stay front-facing.
Vector3 ToEngine(Vector3 v) {
  return {-v.x, v.y, v.z};
}
Quaternion ToEngine(Quaternion q) {
  return {q.x, -q.y, -q.z, q.w};
}
Matrix4x4 ToEngine(const Matrix4x4& m) {
  Matrix4x4 r = m;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // S * M * S negates an entry once for row 0 and once for column 0. The corner (0, 0) is
      // negated twice and so stays, while the x translation at (0, 3) flips.
      if ((row == 0) != (column == 0)) r.At(row, column) = -m.At(row, column);
    }
  }
  return r;
}

float LinearToSrgb(float c) {
  // The sRGB transfer curve: a straight line near black, a power curve above it. Linear 0.5
  // becomes about 0.735, and 0 and 1 map to themselves.
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Decodes accessors of one model into flat arrays, element after element. It only keeps
// references, so the model and the error string must outlive it.
class Reader {
 public:
  Reader(const tinygltf::Model& model, std::string& error) : _model(model), _error(error) {}

  // The accessor's elements as `components` floats each; normalized integers map to 0..1 (or
  // -1..1). False, with the error set, when the accessor is not one this reader takes.
  bool Floats(int accessorIndex, int components, std::vector<float>& out, const char* what) {
    const tinygltf::Accessor* accessor = Find(accessorIndex, what);
    if (!accessor) return false;
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor->type)) != components)
      return Fail(std::string(what) + " does not have " + std::to_string(components) +
                  " components per element");
    // The zero fill is the result itself when the accessor has no buffer view, because Each then
    // returns true without visiting an element.
    out.assign(accessor->count * static_cast<size_t>(components), 0.0f);
    return Each(*accessor, what, [&](size_t element, const unsigned char* at) {
      for (int c = 0; c < components; ++c)
        out[element * static_cast<size_t>(components) + static_cast<size_t>(c)] =
            Component(at, accessor->componentType, accessor->normalized, c);
    });
  }

  // Unsigned integer elements (indices, joints), `components` each.
  bool Integers(int accessorIndex, int components, std::vector<uint32_t>& out, const char* what) {
    const tinygltf::Accessor* accessor = Find(accessorIndex, what);
    if (!accessor) return false;
    // Signed and float types are refused because these values serve as indices. The three widths
    // accepted are all widened to 32 bits, so callers handle one type.
    const int type = accessor->componentType;
    if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail(std::string(what) + " is not unsigned integers");
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor->type)) != components)
      return Fail(std::string(what) + " does not have " + std::to_string(components) +
                  " components per element");
    out.assign(accessor->count * static_cast<size_t>(components), 0);
    return Each(*accessor, what, [&](size_t element, const unsigned char* at) {
      for (int c = 0; c < components; ++c) {
        uint32_t v = 0;
        if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) v = at[c];
        if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) v = Load<uint16_t>(at + 2 * c);
        if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) v = Load<uint32_t>(at + 4 * c);
        out[element * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
      }
    });
  }

  // Gives 0 for an index that names no accessor, so it can be asked before Floats or Integers has
  // checked the index.
  size_t Count(int accessorIndex) const {
    return accessorIndex >= 0 && static_cast<size_t>(accessorIndex) < _model.accessors.size()
               ? _model.accessors[static_cast<size_t>(accessorIndex)].count
               : 0;
  }

  // Returns false so that a caller can record the reason and leave in one statement.
  bool Fail(const std::string& message) {
    _error = message;
    return false;
  }

 private:
  template <class T>
  static T Load(const unsigned char* at) {
    T v;
    // Copied byte by byte because the address comes from file offsets and need not be aligned for
    // T.
    std::memcpy(&v, at, sizeof v);
    return v;
  }

  static float Component(const unsigned char* at, int type, bool normalized, int c) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return Load<float>(at + 4 * c);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? at[c] / 255.0f : at[c];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return normalized ? Load<uint16_t>(at + 2 * c) / 65535.0f : Load<uint16_t>(at + 2 * c);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<float>(static_cast<int8_t>(at[c]));
        // The signed range has one more negative step than positive ones: -128 / 127 is about
        // -1.008, so the result is held at -1. The 16-bit case below does the same for -32768.
        return normalized ? std::fmax(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        const auto v = static_cast<float>(Load<int16_t>(at + 2 * c));
        return normalized ? std::fmax(v / 32767.0f, -1.0f) : v;
      }
      default:
        return 0;
    }
  }

  const tinygltf::Accessor* Find(int index, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= _model.accessors.size()) {
      Fail(std::string(what) + " names no accessor");
      return nullptr;
    }
    const tinygltf::Accessor& accessor = _model.accessors[static_cast<size_t>(index)];
    // A sparse accessor keeps replacement values apart from its base data; reading the base alone
    // would give wrong elements without any error.
    if (accessor.sparse.isSparse) {
      Fail(std::string(what) + " is a sparse accessor, which this reader does not take");
      return nullptr;
    }
    return &accessor;
  }

  // Calls `visit(element, bytes)` for every element, checking that the buffer holds them all.
  template <class Visit>
  bool Each(const tinygltf::Accessor& accessor, const char* what, Visit visit) {
    if (accessor.bufferView < 0) return true;  // all zeros, as the format says
    const tinygltf::BufferView& view = _model.bufferViews.at(static_cast<size_t>(accessor.bufferView));
    const tinygltf::Buffer& buffer = _model.buffers.at(static_cast<size_t>(view.buffer));
    // A view without a stride of its own is tightly packed, and tinygltf then returns the element
    // size. A stride that does not suit the component type comes back as -1.
    const int stride = accessor.ByteStride(view);
    if (stride <= 0) return Fail(std::string(what) + " has an invalid stride");
    const size_t elementSize =
        static_cast<size_t>(
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType))) *
        static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type)));
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
    // stride 32 need 2 * 32 + 12 = 76 bytes. The test for a count above 0 keeps count - 1 from
    // wrapping round.
    if (accessor.count > 0 &&
        start + (accessor.count - 1) * static_cast<size_t>(stride) + elementSize > buffer.data.size())
      return Fail(std::string(what) + " runs past the end of its buffer");
    for (size_t i = 0; i < accessor.count; ++i)
      visit(i, buffer.data.data() + start + i * static_cast<size_t>(stride));
    return true;
  }

  const tinygltf::Model& _model;
  std::string& _error;
};

// Reads morph target names from the mesh's extras, where exporters commonly put them. An entry
// that is not a string becomes an empty name instead of being skipped, so that names stay in step
// with target indices; a value that is not an array gives no names.
std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh) {
  std::vector<std::string> names;
  if (!mesh.extras.Has("targetNames")) return names;
  const tinygltf::Value& list = mesh.extras.Get("targetNames");
  for (size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i)
    names.push_back(
        list.Get(static_cast<int>(i)).IsString() ? list.Get(static_cast<int>(i)).Get<std::string>() : "");
  return names;
}

// Appends one primitive to the mesh as a submesh. All primitives share the mesh's vertex arrays,
// which run parallel to Positions, so an attribute that earlier primitives lacked is first padded
// up to this one's starting vertex.
bool ReadPrimitive(Reader& reader, const tinygltf::Primitive& primitive, MeshData& mesh) {
  if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return reader.Fail("only triangle primitives are taken");
  const auto attribute = [&](const char* name) {
    const auto it = primitive.attributes.find(name);
    return it == primitive.attributes.end() ? -1 : it->second;
  };
  const int position = attribute("POSITION");
  if (position < 0) return reader.Fail("a primitive has no POSITION");
  // Taken before any vertex is added: this is where the primitive's vertices start, and both the
  // padding and the index shift below depend on it.
  const auto base = static_cast<uint32_t>(mesh.Positions.size());
  const size_t count = reader.Count(position);

  std::vector<float> f;
  if (!reader.Floats(position, 3, f, "POSITION")) return false;
  for (size_t i = 0; i < count; ++i)
    mesh.Positions.push_back(ToEngine(Vector3{f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
  if (const int normal = attribute("NORMAL"); normal >= 0) {
    if (!reader.Floats(normal, 3, f, "NORMAL")) return false;
    for (size_t i = 0; i < count; ++i)
      mesh.Normals.push_back(ToEngine(Vector3{f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
  }
  // Runs for every primitive, so Normals ends up as long as Positions each time; vertices without
  // a normal get the up vector.
  mesh.Normals.resize(mesh.Positions.size(), Vector3::Up());
  if (const int uv = attribute("TEXCOORD_0"); uv >= 0) {
    if (!reader.Floats(uv, 2, f, "TEXCOORD_0")) return false;
    // If a first primitive has 100 vertices and no UVs, this fills entries 0 to 99, and the second
    // primitive's first UV lands at 100, beside its position.
    mesh.Uvs.resize(base);
    for (size_t i = 0; i < count; ++i)
      mesh.Uvs.push_back({f[i * 2], f[i * 2 + 1]});
  }
  if (const int tangent = attribute("TANGENT"); tangent >= 0) {
    if (!reader.Floats(tangent, 4, f, "TANGENT")) return false;
    mesh.Tangents.resize(base);
    // The mirror flips x like any direction. It also reverses the sign of a cross product, so w,
    // the sign that the bitangent is built with, is negated as well.
    for (size_t i = 0; i < count; ++i)
      mesh.Tangents.push_back({-f[i * 4], f[i * 4 + 1], f[i * 4 + 2], -f[i * 4 + 3]});
  }
  if (const int joints = attribute("JOINTS_0"); joints >= 0) {
    std::vector<uint32_t> j;
    // Joints are useless without weights: when WEIGHTS_0 is absent the lookup gives -1, which
    // Floats reports as an error.
    if (!reader.Integers(joints, 4, j, "JOINTS_0") ||
        !reader.Floats(attribute("WEIGHTS_0"), 4, f, "WEIGHTS_0"))
      return false;
    mesh.Joints.resize(base);
    mesh.Weights.resize(base);
    for (size_t i = 0; i < count; ++i) {
      mesh.Joints.push_back({static_cast<uint16_t>(j[i * 4]), static_cast<uint16_t>(j[i * 4 + 1]),
                             static_cast<uint16_t>(j[i * 4 + 2]), static_cast<uint16_t>(j[i * 4 + 3])});
      mesh.Weights.push_back({f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]});
    }
  }
  for (size_t t = 0; t < primitive.targets.size(); ++t) {
    // Targets are matched across primitives by their index. One that first appears in a later
    // primitive is created here under a stand-by name, which ReadMesh replaces when the file has a
    // better one.
    if (mesh.Targets.size() <= t) mesh.Targets.push_back({"Key " + std::to_string(t), {}, {}});
    MorphTargetData& target = mesh.Targets[t];
    target.Positions.resize(base);
    const auto& attributes = primitive.targets[t];
    const auto read = [&](const char* name, std::vector<Vector3>& into) {
      const auto it = attributes.find(name);
      // A target that leaves this attribute out still gets an entry for each vertex of the
      // primitive, so its arrays keep matching the mesh's vertices. The comma expression resizes
      // and then returns true.
      if (it == attributes.end()) return into.resize(base + count), true;
      if (!reader.Floats(it->second, 3, f, name)) return false;
      into.resize(base);
      for (size_t i = 0; i < count; ++i)
        into.push_back(ToEngine(Vector3{f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
      return true;
    };
    if (!read("POSITION", target.Positions) || !read("NORMAL", target.Normals)) return false;
  }

  std::vector<uint32_t> indices;
  if (primitive.indices >= 0) {
    if (!reader.Integers(primitive.indices, 1, indices, "indices")) return false;
  } else {
    // Without an index accessor the vertices are drawn in their stored order, three to a triangle.
    for (uint32_t i = 0; i < count; ++i)
      indices.push_back(i);
  }
  if (indices.size() % 3 != 0) return reader.Fail("a primitive's index count is not a multiple of 3");
  // The submesh starts at the present end of the mesh's indices, so it has to be built before the
  // loop below appends to them.
  SubMeshData sub{static_cast<uint32_t>(mesh.Indices.size()), static_cast<uint32_t>(indices.size()),
                  primitive.material};
  for (size_t i = 0; i < indices.size(); i += 3) {
    // Checked against this primitive's own count, before the shift: afterwards an index too large
    // could point at another primitive's vertex and go unnoticed.
    if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count)
      return reader.Fail("a primitive's index is past its vertices");
    // With base 100, the triangle 0, 1, 2 is stored as 100, 102, 101.
    mesh.Indices.push_back(base + indices[i]);
    mesh.Indices.push_back(base + indices[i + 2]);  // the winding swaps with the mirror
    mesh.Indices.push_back(base + indices[i + 1]);
  }
  mesh.SubMeshes.push_back(sub);
  return true;
}

bool ReadMesh(Reader& reader, const tinygltf::Mesh& source, MeshData& mesh) {
  mesh.Name = source.name;
  for (const tinygltf::Primitive& primitive : source.primitives) {
    if (!ReadPrimitive(reader, primitive, mesh)) return false;
  }
  // Arrays that only some primitives fill are padded for the others.
  const size_t count = mesh.Positions.size();
  // ReadPrimitive pads only for the primitives before it; this covers those after the last one
  // that had the attribute. An array still empty means that no vertex has the attribute, and it
  // stays empty.
  if (!mesh.Uvs.empty()) mesh.Uvs.resize(count);
  if (!mesh.Tangents.empty()) mesh.Tangents.resize(count, {1, 0, 0, 1});
  if (!mesh.Joints.empty()) mesh.Joints.resize(count), mesh.Weights.resize(count);
  const std::vector<std::string> names = TargetNames(source);
  for (size_t t = 0; t < mesh.Targets.size(); ++t) {
    MorphTargetData& target = mesh.Targets[t];
    target.Positions.resize(count);
    if (!target.Normals.empty()) target.Normals.resize(count);
    if (t < names.size() && !names[t].empty()) target.Name = names[t];
    // One weight is pushed for each target, 0 where the file gives none, so the two lists have the
    // same length.
    mesh.DefaultWeights.push_back(t < source.weights.size() ? static_cast<float>(source.weights[t]) : 0.0f);
  }
  return true;
}

Quaternion RotationOf(const Matrix4x4& m, Vector3 scale) {
  // The rotation part of an unskewed matrix, columns divided by their scale.
  const auto at = [&](int row, int column) { return m.At(row, column) / scale[column]; };
  // For a rotation matrix the trace is 4w² - 1, so s below equals 4w; the identity has trace 3,
  // giving s = 4 and w = 1. When the trace is not positive, w may be near 0 and unfit to divide
  // by, so the largest of x, y and z takes its place. A half turn about y has the diagonal -1, 1,
  // -1 and takes the third branch, with s = 4 and y = 1.
  const float trace = at(0, 0) + at(1, 1) + at(2, 2);
  Quaternion q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(at(2, 1) - at(1, 2)) / s, (at(0, 2) - at(2, 0)) / s, (at(1, 0) - at(0, 1)) / s, s / 4};
  } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
    const float s = std::sqrt(1 + at(0, 0) - at(1, 1) - at(2, 2)) * 2;
    q = {s / 4, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s, (at(2, 1) - at(1, 2)) / s};
  } else if (at(1, 1) > at(2, 2)) {
    const float s = std::sqrt(1 + at(1, 1) - at(0, 0) - at(2, 2)) * 2;
    q = {(at(0, 1) + at(1, 0)) / s, s / 4, (at(1, 2) + at(2, 1)) / s, (at(0, 2) - at(2, 0)) / s};
  } else {
    const float s = std::sqrt(1 + at(2, 2) - at(0, 0) - at(1, 1)) * 2;
    q = {(at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, s / 4, (at(1, 0) - at(0, 1)) / s};
  }
  return q.Normalized();
}

void ReadNode(const tinygltf::Node& source, NodeData& node) {
  node.Name = source.name;
  node.Mesh = source.mesh;
  node.Skin = source.skin;
  node.Children = source.children;
  // A node gives either a matrix or separate parts. glTF stores matrices column by column, so i /
  // 4 is the column and i % 4 the row; values 12 to 14, the translation, are read back as column
  // 3.
  if (source.matrix.size() == 16) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
      m.m[i / 4][i % 4] = static_cast<float>(source.matrix[static_cast<size_t>(i)]);
    // Mirrored before it is taken apart, so that position, scale and rotation all come out in
    // engine axes and need no flips of their own.
    m = ToEngine(m);
    node.Position = {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
    // The length of a column is the scale along that axis; RotationOf then divides it out.
    for (int c = 0; c < 3; ++c)
      node.Scale[c] = Vector3{m.At(0, c), m.At(1, c), m.At(2, c)}.Magnitude();
    node.Rotation = RotationOf(m, node.Scale);
    return;
  }
  const auto& t = source.translation;
  const auto& r = source.rotation;
  const auto& s = source.scale;
  if (t.size() == 3)
    node.Position =
        ToEngine(Vector3{static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])});
  if (r.size() == 4)
    node.Rotation = ToEngine(Quaternion{static_cast<float>(r[0]), static_cast<float>(r[1]),
                                        static_cast<float>(r[2]), static_cast<float>(r[3])})
                        .Normalized();
  // Scale is not mirrored: a diagonal matrix is unchanged by S on both sides. Parts that the file
  // leaves out keep NodeData's defaults.
  if (s.size() == 3)
    node.Scale = {static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2])};
}

bool ReadSkin(Reader& reader, const tinygltf::Skin& source, SkinData& skin) {
  skin.Name = source.name;
  skin.Joints = source.joints;
  skin.Skeleton = source.skeleton;
  // Identity is the format's meaning for a skin without bind matrices, so the early return below
  // leaves a complete skin.
  skin.InverseBindMatrices.assign(skin.Joints.size(), Matrix4x4::Identity());
  if (source.inverseBindMatrices < 0) return true;
  std::vector<float> f;
  if (!reader.Floats(source.inverseBindMatrices, 16, f, "inverseBindMatrices")) return false;
  // More matrices than joints are accepted and the surplus is ignored.
  if (f.size() / 16 < skin.Joints.size()) return reader.Fail("a skin has fewer bind matrices than joints");
  for (size_t j = 0; j < skin.Joints.size(); ++j) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
      m.m[i / 4][i % 4] = f[j * 16 + static_cast<size_t>(i)];
    // Bind matrices get the same change of basis as the nodes, so products of the two stay right:
    // S*A*S times S*B*S is S*(A*B)*S.
    skin.InverseBindMatrices[j] = ToEngine(m);
  }
  return true;
}

void ReadMaterial(const tinygltf::Model& model, const tinygltf::Material& source, MaterialData& material) {
  material.Name = source.name;
  const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
  if (factor.size() == 4) {
    // glTF gives the colour factor in linear light and the engine's colour is stored sRGB-encoded.
    // Alpha is not a light value and passes unchanged.
    material.BaseColor = {LinearToSrgb(static_cast<float>(factor[0])),
                          LinearToSrgb(static_cast<float>(factor[1])),
                          LinearToSrgb(static_cast<float>(factor[2])), static_cast<float>(factor[3])};
  }
  const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
  // A material names a texture, and the texture names the image. The stored number is the image's
  // index, which also fits ModelData's Images, as Convert keeps their order.
  if (texture >= 0 && static_cast<size_t>(texture) < model.textures.size())
    material.BaseColorImage = model.textures[static_cast<size_t>(texture)].source;
}

bool ReadImage(const tinygltf::Image& source, ImageData& image, std::string& error) {
  image.Name = source.name.empty() ? source.uri : source.name;
  // Later code can count on four bytes a pixel; an image that decoded to nothing or to 16 bits a
  // channel stops the whole load.
  if (source.image.empty() || source.component != 4 || source.bits != 8) {
    error = "the image '" + image.Name + "' is not 8-bit RGBA after decoding";
    return false;
  }
  image.Pixels.Width = source.width;
  image.Pixels.Height = source.height;
  image.Pixels.Channels = 4;
  image.Pixels.Pixels = source.image;
  return true;
}

// Each output array has the length and order of the model's own, so the indices by which nodes,
// skins and submeshes refer to other items carry over as they are.
bool Convert(const tinygltf::Model& model, ModelData& out, std::string& error) {
  Reader reader(model, error);
  out.Images.resize(model.images.size());
  for (size_t i = 0; i < model.images.size(); ++i) {
    if (!ReadImage(model.images[i], out.Images[i], error)) return false;
  }
  out.Materials.resize(model.materials.size());
  for (size_t i = 0; i < model.materials.size(); ++i)
    ReadMaterial(model, model.materials[i], out.Materials[i]);
  out.Meshes.resize(model.meshes.size());
  for (size_t i = 0; i < model.meshes.size(); ++i) {
    if (!ReadMesh(reader, model.meshes[i], out.Meshes[i])) return false;
  }
  out.Skins.resize(model.skins.size());
  for (size_t i = 0; i < model.skins.size(); ++i) {
    if (!ReadSkin(reader, model.skins[i], out.Skins[i])) return false;
  }
  out.Nodes.resize(model.nodes.size());
  for (size_t i = 0; i < model.nodes.size(); ++i)
    ReadNode(model.nodes[i], out.Nodes[i]);
  const auto valid = [&](int node) { return node >= 0 && static_cast<size_t>(node) < out.Nodes.size(); };
  // Done only after all nodes are read, since a node may name a child that comes later in the
  // array.
  for (const NodeData& node : out.Nodes) {
    for (int child : node.Children) {
      if (!valid(child)) return reader.Fail("a node names a child that does not exist");
    }
  }
  if (!model.scenes.empty()) {
    // No default scene, or one past the end, falls back to the first scene. A file without scenes
    // leaves Roots empty.
    const size_t scene = model.defaultScene >= 0 ? static_cast<size_t>(model.defaultScene) : 0;
    out.Roots = model.scenes.at(scene < model.scenes.size() ? scene : 0).nodes;
  }
  for (int root : out.Roots) {
    if (!valid(root)) return reader.Fail("the scene names a node that does not exist");
  }
  return true;
}

}  // namespace

bool ReadModel(const std::filesystem::path& file, ModelData& out, std::string& error) {
  // Clears what an earlier load left, as the mesh readers append to their arrays.
  out = {};
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string warning;
  const std::string extension = file.extension().string();
  bool ok = false;
  if (extension == ".glb") {
    ok = loader.LoadBinaryFromFile(&model, &error, &warning, file.string());
  } else if (extension == ".gltf") {
    ok = loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
  } else {
    error = "not a .glb or .gltf file";
    return false;
  }
  if (!ok) {
    // The loader's error comes first, then its warning, then a fixed text, so a failed load never
    // leaves the reason empty.
    if (error.empty()) error = warning.empty() ? "cannot read the file" : warning;
    return false;
  }
  // Whatever the loader wrote on a successful parse is dropped, so the string is empty when the
  // conversion succeeds too.
  error.clear();
  return Convert(model, out, error);
}

}  // namespace Engine::Gltf

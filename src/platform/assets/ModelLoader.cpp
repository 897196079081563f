/*
 * Turns glTF data, from a file or from memory, into a Model in the game's axes. Both entry points
 * empty the output, let tinygltf parse, and pass the result to convert, which runs a Reader over
 * pictures, materials, meshes and nodes and then links parents and refuses cycles. Reader's
 * methods return false and leave the reason in its error text, which convert puts behind the path.
 * The model is built in a local and moved out only at the end, so a failure part way leaves the
 * caller's model empty.
 */
#include "platform/assets/ModelLoader.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/assets/TinyGltf.h"

namespace nh {

namespace {

// glTF's axes to the game's: the mirror of X.
Vec3 mirroredPoint(Vec3 v) {
  // Serves normals as well as points, since flipping one axis acts on both alike. Scales are not
  // passed through it: a scale along the axes is the same in the mirror.
  return {-v.x, v.y, v.z};
}
// The same turn seen in the mirror: about the mirrored axis, the other way round.
Quat mirroredTurn(Quat q) {
  // Turns about X stay as they are, while those about Y and Z reverse: a quarter turn about Y,
  // (0.707, 0, 0.707, 0) with w first, becomes (0.707, 0, -0.707, 0).
  return {q.w, q.x, -q.y, -q.z};
}

// Converts one tinygltf element per call. It only refers to the parsed model, which must outlive
// it, and its error text stays empty until the first failure, which primitive relies on to choose
// its messages.
struct Reader {
  const tinygltf::Model& gm;
  std::string error;

  // The bytes of accessor `index` as `count` elements of `comps` floats (or integers).
  bool floats(int index, int comps, std::vector<float>& out) {
    if (!valid(index)) return false;
    const tinygltf::Accessor& a = gm.accessors[static_cast<std::size_t>(index)];
    // Only true floats pass, so texture coordinates stored as normalized integers are refused
    // rather than misread.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != comps) {
      return fail("accessor " + std::to_string(index) + " is not " + std::to_string(comps) +
                  " floats");
    }
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    if (!locate(a, static_cast<std::size_t>(comps) * 4, base, stride)) return false;
    // The old contents are replaced, so a caller can reuse one vector for several accessors and
    // take the element count from its new size.
    out.resize(a.count * static_cast<std::size_t>(comps));
    for (std::size_t i = 0; i < a.count; ++i) {
      std::memcpy(&out[i * static_cast<std::size_t>(comps)], base + i * stride,
                  static_cast<std::size_t>(comps) * 4);
    }
    return true;
  }

  // Widens 8, 16 or 32 bit indices to 32 bits. Whether they point at real vertices is checked by
  // primitive, which knows the vertex count.
  bool indices(int index, std::vector<std::uint32_t>& out) {
    if (!valid(index)) return false;
    const tinygltf::Accessor& a = gm.accessors[static_cast<std::size_t>(index)];
    std::size_t size = 0;
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        size = 1;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        size = 2;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        size = 4;
        break;
      default:
        return fail("accessor " + std::to_string(index) + " is not of indices");
    }
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    if (!locate(a, size, base, stride)) return false;
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = base + i * stride;
      std::uint32_t v = 0;
      if (size == 1) {
        v = p[0];
      } else if (size == 2) {
        std::uint16_t s = 0;
        // Copied rather than read through a cast pointer, as the bytes need not be aligned for a
        // 16-bit value.
        std::memcpy(&s, p, 2);
        v = s;
      } else {
        std::memcpy(&v, p, 4);
      }
      out[i] = v;
    }
    return true;
  }

  bool valid(int index) {
    if (index < 0 || index >= static_cast<int>(gm.accessors.size())) {
      return fail("no accessor " + std::to_string(index));
    }
    return true;
  }

  // Where the accessor's elements start and how far apart they are, checked against its buffer.
  bool locate(const tinygltf::Accessor& a, std::size_t element, const unsigned char*& base,
              std::size_t& stride) {
    if (a.sparse.isSparse) return fail("sparse accessors are not read");
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gm.bufferViews.size())) {
      return fail("an accessor has no buffer view");
    }
    const tinygltf::BufferView& v = gm.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(gm.buffers.size())) {
      return fail("a buffer view has no buffer");
    }
    const auto& data = gm.buffers[static_cast<std::size_t>(v.buffer)].data;
    // A view without a stride is tightly packed, so the step is the element's own size.
    stride = v.byteStride ? v.byteStride : element;
    const std::size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: three 12-byte positions at
    // stride 32 take 2 * 32 + 12 = 76 bytes.
    const std::size_t need = a.count == 0 ? 0 : (a.count - 1) * stride + element;
    // The limit is the end of the view, not of the buffer, so an accessor cannot run on into a
    // neighbouring view's data. A stride below the element size would make elements overlap.
    if (stride < element || start + need > v.byteOffset + v.byteLength ||
        v.byteOffset + v.byteLength > data.size()) {
      return fail("an accessor runs past its buffer");
    }
    base = data.data() + start;
    return true;
  }

  // Returns false every time, so a caller can record the reason and leave in one statement.
  bool fail(std::string what) {
    error = std::move(what);
    return false;
  }

  bool primitive(const tinygltf::Primitive& src, ModelPrimitive& out) {
    // tinygltf's -1 is a mode left unset, and glTF's default is triangles.
    if (src.mode != TINYGLTF_MODE_TRIANGLES && src.mode != -1) {
      return fail("a primitive is not made of triangles");
    }
    auto pos = src.attributes.find("POSITION");
    if (pos == src.attributes.end()) return fail("a primitive has no positions");
    // Scratch space for positions, normals and texture coordinates in turn, so the vertex count is
    // taken before the next read overwrites it.
    std::vector<float> f;
    if (!floats(pos->second, 3, f)) return false;
    const std::size_t n = f.size() / 3;
    out.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      out.positions[i] = mirroredPoint({f[3 * i], f[3 * i + 1], f[3 * i + 2]});
    if (src.indices >= 0) {
      if (!indices(src.indices, out.indices)) return false;
    } else {
      // Without indices the vertices are used in order, three to a triangle: 0, 1, 2, then 3, 4,
      // 5.
      out.indices.resize(n);
      for (std::size_t i = 0; i < n; ++i) out.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (out.indices.size() % 3 != 0) return fail("a primitive's indices are not whole triangles");
    // Must come before smoothNormals, which looks positions up by these indices without a check.
    for (std::uint32_t i : out.indices) {
      if (i >= n) return fail("a primitive's index " + std::to_string(i) + " is past its vertices");
    }
    // The mirror turns every triangle inside out: wind it back.
    for (std::size_t t = 0; t < out.indices.size(); t += 3)
      std::swap(out.indices[t + 1], out.indices[t + 2]);
    if (auto it = src.attributes.find("NORMAL"); it != src.attributes.end()) {
      // An empty error here means the read itself worked and only the count differs; otherwise the
      // reader's own reason is kept.
      if (!floats(it->second, 3, f) || f.size() != 3 * n)
        return fail(error.empty() ? "normals do not match the positions" : error);
      out.normals.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        out.normals[i] = mirroredPoint({f[3 * i], f[3 * i + 1], f[3 * i + 2]});
    } else {
      // Relies on the winding having been turned back above; with the file's order the mirrored
      // faces would give normals pointing inwards.
      smoothNormals(out);
    }
    if (auto it = src.attributes.find("TEXCOORD_0"); it != src.attributes.end()) {
      if (!floats(it->second, 2, f) || f.size() != 2 * n)
        return fail(error.empty() ? "texture coordinates do not match the positions" : error);
      out.uvs.resize(n);
      for (std::size_t i = 0; i < n; ++i) out.uvs[i] = {f[2 * i], f[2 * i + 1]};
    }
    // A material of -1 means none and passes the check below.
    out.material = src.material;
    if (out.material >= static_cast<int>(gm.materials.size()))
      return fail("a primitive names no material");
    // The bounds are in the node's own space, after the mirror. A primitive without vertices keeps
    // the default ones.
    if (n > 0) {
      out.boundsMin = out.boundsMax = out.positions[0];
      for (Vec3 p : out.positions) {
        out.boundsMin = {std::min(out.boundsMin.x, p.x), std::min(out.boundsMin.y, p.y),
                         std::min(out.boundsMin.z, p.z)};
        out.boundsMax = {std::max(out.boundsMax.x, p.x), std::max(out.boundsMax.y, p.y),
                         std::max(out.boundsMax.z, p.z)};
      }
    }
    return true;
  }

  // Normals for a primitive that has none: each vertex the area-weighted mean of its faces'.
  static void smoothNormals(ModelPrimitive& p) {
    p.normals.assign(p.positions.size(), Vec3{});
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      const Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                 c = p.positions[p.indices[t + 2]];
      // Left unnormalized on purpose: its length is twice the triangle's area, which gives the
      // weighting. Right-angled legs of 1 and 1 add a vector of length 1, legs of 2 and 2 one of
      // length 4.
      const Vec3 n = cross(b - a, c - a);
      for (std::size_t k = 0; k < 3; ++k) p.normals[p.indices[t + k]] += n;
    }
    for (Vec3& n : p.normals) n = n.normalized();
  }

  bool material(const tinygltf::Material& src, ModelMaterial& out) {
    out.name = src.name;
    const auto& pbr = src.pbrMetallicRoughness;
    // A factor of any other length leaves the default white, opaque colour in place.
    if (pbr.baseColorFactor.size() == 4) {
      out.baseColor = {static_cast<float>(pbr.baseColorFactor[0]),
                       static_cast<float>(pbr.baseColorFactor[1]),
                       static_cast<float>(pbr.baseColorFactor[2])};
      out.alpha = static_cast<float>(pbr.baseColorFactor[3]);
    }
    if (pbr.baseColorTexture.index >= 0) {
      if (pbr.baseColorTexture.index >= static_cast<int>(gm.textures.size()))
        return fail("material \"" + src.name + "\" names no texture");
      // Skips glTF's texture level and stores the picture's index, which fits Model::textures
      // because convert adds one entry per picture in the same order. A source of -1 stays as no
      // texture.
      out.baseColorTexture =
          gm.textures[static_cast<std::size_t>(pbr.baseColorTexture.index)].source;
      if (out.baseColorTexture >= static_cast<int>(gm.images.size()))
        return fail("material \"" + src.name + "\" names no picture");
    }
    if (src.emissiveFactor.size() == 3) {
      out.emissive = {static_cast<float>(src.emissiveFactor[0]),
                      static_cast<float>(src.emissiveFactor[1]),
                      static_cast<float>(src.emissiveFactor[2])};
    }
    out.metallic = static_cast<float>(pbr.metallicFactor);
    out.roughness = static_cast<float>(pbr.roughnessFactor);
    // Other alpha modes, cut-out "MASK" among them, count as not blended.
    out.blended = src.alphaMode == "BLEND";
    out.doubleSided = src.doubleSided;
    return true;
  }

  bool texture(const tinygltf::Image& src, ModelTexture& out) {
    out.name = src.name;
    out.width = src.width;
    out.height = src.height;
    if (src.width <= 0 || src.height <= 0 || src.component < 1 || src.component > 4 ||
        (src.bits != 8 && src.bits != 16)) {
      return fail("picture \"" + src.name + "\" could not be decoded");
    }
    const std::size_t pixels =
        static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height);
    const std::size_t bytes = static_cast<std::size_t>(src.bits / 8);
    const auto comps = static_cast<std::size_t>(src.component);
    // Checked before the loop below, which indexes the bytes directly.
    if (src.image.size() < pixels * comps * bytes)
      return fail("picture \"" + src.name + "\" is short");
    out.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
      // Channels the picture lacks keep these values, so an RGB picture comes out opaque.
      std::uint8_t c[4] = {0, 0, 0, 255};
      // With two 16-bit channels, channel 1 of pixel 3 is read from byte (3 * 2 + 1) * 2 + 1 = 15.
      for (std::size_t k = 0; k < comps; ++k) {
        // 16-bit channels keep their high byte (little-endian, as tinygltf stores them).
        c[k] = src.image[(i * comps + k) * bytes + bytes - 1];
      }
      if (comps <= 2) {  // grey, or grey and alpha
        // Alpha has to move out of the second channel before grey is spread over it: {200, 128}
        // becomes {200, 200, 200, 128}.
        c[3] = comps == 2 ? c[1] : 255;
        c[1] = c[2] = c[0];
      }
      std::memcpy(&out.rgba[i * 4], c, 4);
    }
    return true;
  }

  // Fills in everything but the parent, which glTF gives only through the children lists; convert
  // derives it once all nodes are read.
  bool node(int index, ModelNode& out) {
    const tinygltf::Node& src = gm.nodes[static_cast<std::size_t>(index)];
    out.name = src.name;
    out.mesh = src.mesh;
    if (out.mesh >= static_cast<int>(gm.meshes.size()))
      return fail("node \"" + src.name + "\" names no mesh");
    for (int c : src.children) {
      if (c < 0 || c >= static_cast<int>(gm.nodes.size()))
        return fail("node \"" + src.name + "\" names no child " + std::to_string(c));
      out.children.push_back(c);
    }
    // glTF gives a node either a matrix or separate parts. A matrix is split here so that the rest
    // of the game sees only translation, rotation and scale.
    if (src.matrix.size() == 16) {
      // Column-major: translation in the last column, scaled rotation in the others.
      const auto& m = src.matrix;
      Vec3 cols[3];
      for (int c = 0; c < 3; ++c) {
        cols[c] = {static_cast<float>(m[static_cast<std::size_t>(c * 4)]),
                   static_cast<float>(m[static_cast<std::size_t>(c * 4 + 1)]),
                   static_cast<float>(m[static_cast<std::size_t>(c * 4 + 2)])};
      }
      const Vec3 scale{cols[0].length(), cols[1].length(), cols[2].length()};
      // Guards the divisions below; written as a negated test so that a NaN length fails too.
      if (!(scale.x > 0 && scale.y > 0 && scale.z > 0))
        return fail("node \"" + src.name + "\" has a flat matrix");
      // Dividing out the lengths leaves the unit axes that fromBasis expects.
      const Vec3 x = cols[0] / scale.x, y = cols[1] / scale.y, z = cols[2] / scale.z;
      out.translation = mirroredPoint(
          {static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])});
      out.scale = scale;
      // The quaternion is made in glTF's right-handed axes first and mirrored afterwards, as
      // fromBasis works on a right-handed basis.
      out.rotation = mirroredTurn(fromBasis(x, y, z));
    } else {
      if (src.translation.size() == 3) {
        out.translation = mirroredPoint({static_cast<float>(src.translation[0]),
                                         static_cast<float>(src.translation[1]),
                                         static_cast<float>(src.translation[2])});
      }
      if (src.rotation.size() == 4) {
        // glTF stores x, y, z, w, while Quat takes w first.
        out.rotation = mirroredTurn(
            Quat{static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                 static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2])}
                .normalized());
      }
      if (src.scale.size() == 3) {
        out.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                     static_cast<float>(src.scale[2])};
      }
    }
    return true;
  }

  // The rotation whose columns are the unit axes x, y, z (a right-handed basis).
  static Quat fromBasis(Vec3 x, Vec3 y, Vec3 z) {
    // Each branch first finds a component known to be large and divides the others by s, four
    // times that component, so s never comes near zero. A half turn about Y has a trace of -1 and
    // y.y = 1, takes the third branch with s = 4, and gives (0, 0, 1, 0) with w first.
    const float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0) {
      const float s = std::sqrt(trace + 1) * 2;
      q = {s / 4, (y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s};
    } else if (x.x > y.y && x.x > z.z) {
      const float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
      q = {(y.z - z.y) / s, s / 4, (y.x + x.y) / s, (z.x + x.z) / s};
    } else if (y.y > z.z) {
      const float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
      q = {(z.x - x.z) / s, (y.x + x.y) / s, s / 4, (z.y + y.z) / s};
    } else {
      const float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
      q = {(x.y - y.x) / s, (z.x + x.z) / s, (z.y + y.z) / s, s / 4};
    }
    return q.normalized();
  }
};

}  // namespace

std::string ModelLoader::pathFor(const std::string& assetsDir, std::string_view name) {
  return assetsDir + "/models/" + std::string(name) + ".glb";
}

std::string ModelLoader::load(const std::string& path, Model& out) {
  // Emptied before anything can fail, so an early return never leaves a previous model behind.
  out = Model{};
  std::error_code ec;
  // The error code overload does not throw; a missing file and a directory both end here.
  if (!std::filesystem::is_regular_file(path, ec)) return path + ": cannot be read";
  tinygltf::TinyGLTF gltf;
  tinygltf::Model gm;
  std::string err, warn;
  // Only the exact lower-case ending selects the binary reader; any other path is parsed as JSON
  // text.
  const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? gltf.LoadBinaryFromFile(&gm, &err, &warn, path)
                         : gltf.LoadASCIIFromFile(&gm, &err, &warn, path);
  if (!ok) return notGltf(path, err);
  return convert(gm, path, out);
}

std::string ModelLoader::loadBinary(const std::string& name, const unsigned char* bytes,
                                    std::size_t size, Model& out) {
  out = Model{};
  tinygltf::TinyGLTF gltf;
  tinygltf::Model gm;
  std::string err, warn;
  // tinygltf takes a 32-bit length, so a larger size would be cut short by the cast. When refused
  // here there is no parser message, and notGltf leaves out the brackets.
  if (size > 0xffffffffu ||
      !gltf.LoadBinaryFromMemory(&gm, &err, &warn, bytes, static_cast<unsigned int>(size))) {
    return notGltf(name, err);
  }
  return convert(gm, name, out);
}

std::string ModelLoader::notGltf(const std::string& path, std::string err) {
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
  return path + ": not a glTF 2.0 model" + (err.empty() ? "" : " (" + err + ")");
}

// Each list keeps glTF's order, so the indices between nodes, meshes, materials and pictures carry
// over unchanged.
std::string ModelLoader::convert(const tinygltf::Model& gm, const std::string& path, Model& out) {
  Reader r{gm, {}};
  Model m;
  m.file = path;
  for (const tinygltf::Image& img : gm.images) {
    if (!r.texture(img, m.textures.emplace_back())) return path + ": " + r.error;
  }
  for (const tinygltf::Material& mat : gm.materials) {
    if (!r.material(mat, m.materials.emplace_back())) return path + ": " + r.error;
  }
  for (const tinygltf::Mesh& mesh : gm.meshes) {
    ModelMesh& dst = m.meshes.emplace_back();
    dst.name = mesh.name;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      if (!r.primitive(p, dst.primitives.emplace_back())) {
        return path + ": mesh \"" + mesh.name + "\": " + r.error;
      }
    }
  }
  // Sized up front so that each node keeps its glTF index.
  m.nodes.resize(gm.nodes.size());
  for (std::size_t i = 0; i < gm.nodes.size(); ++i) {
    if (!r.node(static_cast<int>(i), m.nodes[i])) return path + ": " + r.error;
  }
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    for (int c : m.nodes[i].children) {
      ModelNode& child = m.nodes[static_cast<std::size_t>(c)];
      // A parent already set means an earlier listing claimed this node, be it by another node or
      // twice by the same one. A node listing itself is refused here too.
      if (child.parent >= 0 || c == static_cast<int>(i)) {
        return path + ": node \"" + child.name + "\" has two parents";
      }
      child.parent = static_cast<int>(i);
    }
  }
  // A cycle would leave a node whose walk up never reaches a root.
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    int at = static_cast<int>(i);
    for (std::size_t steps = 0; at >= 0; ++steps) {
      // Without a cycle the walk visits each node at most once, so more steps than nodes proves a
      // loop. Two nodes that are each other's child pass the check for two parents but stop here
      // at step 3.
      if (steps > m.nodes.size())
        return path + ": node \"" + m.nodes[i].name + "\" is its own ancestor";
      at = m.nodes[static_cast<std::size_t>(at)].parent;
    }
    // Roots come from the parent links, not from glTF's scenes, so a node that no scene lists is
    // still part of the model.
    if (m.nodes[i].parent < 0) m.roots.push_back(static_cast<int>(i));
  }
  out = std::move(m);
  return {};
}

}  // namespace nh

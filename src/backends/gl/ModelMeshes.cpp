/*
 * Flattens a vehicle model's node tree into a single mesh at rest, then answers per frame how its
 * parts should look. The build bakes node transforms, paint and averaged texture colour into the
 * vertices, and sorts triangles into parts by wheel, lamp and lit state. When drawing, shows picks
 * between a lamp's dark and lit copies, and partTransform turns a wheel using the pivot and radius
 * the build stored in its part. Both work from the part and the vehicle's state alone, so the
 * model is not needed once the mesh exists.
 */
#include "backends/gl/ModelMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string_view>
#include <tuple>

#include "platform/assets/Model.h"
#include "platform/backend/FrameDescription.h"

namespace nh {

namespace {

using Lamp = MeshPart::Lamp;

// The position in this list becomes MeshPart::wheel, and partTransform steers indices below 2, so
// the front pair must stay first.
constexpr std::array<std::string_view, 4> kWheels{"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"};
constexpr float kBrakeLit = 0.05f;  // brake level from which the brake lamps show lit
// Texels averaged into one for a vertex's colour: a vertex samples the texture's broad shading
// (grime, panel shade), not its fine pattern, which would only sparkle between vertices.
constexpr int kTexelBlock = 16;

Vec3 lower(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 upper(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The match is exact, so a material with any other name is ordinary bodywork. Marker lamps share
// the tail group and therefore switch with the headlights.
Lamp lampOf(std::string_view material) {
  if (material == "lamp_head") return Lamp::Head;
  if (material == "lamp_tail" || material == "lamp_marker") return Lamp::Tail;
  if (material == "lamp_brake") return Lamp::Brake;
  if (material == "lamp_indicator_left") return Lamp::IndicatorLeft;
  if (material == "lamp_indicator_right") return Lamp::IndicatorRight;
  if (material == "lamp_reverse") return Lamp::Reverse;
  return Lamp::None;
}

// A texture shrunk to blocks of kTexelBlock texels, in linear colour.
struct Shaded {
  int width = 0, height = 0;
  std::vector<Vec3> texels;

  explicit Shaded(const ModelTexture& t) {
    // A texture without dimensions or with too few bytes leaves texels empty, which at() reads as
    // plain white.
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4)
      return;
    // Sides that are no multiple of the block size stretch the blocks: 40 texels give 40 / 16 = 2
    // cells of 20 each. A side under 16 still gets one cell.
    width = std::max(1, t.width / kTexelBlock);
    height = std::max(1, t.height / kTexelBlock);
    std::array<float, 256> linear{};
    // Texels are made linear through a table before averaging, as a mean of gamma-encoded values
    // would come out too dark.
    for (int i = 0; i < 256; ++i) linear[static_cast<std::size_t>(i)] = std::pow(i / 255.0f, 2.2f);
    texels.assign(static_cast<std::size_t>(width * height), Vec3{});
    std::vector<int> counts(texels.size(), 0);
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                         static_cast<std::size_t>(x)) *
                        4;
        // Scales the texel's position to a cell: with 40 texels and 2 cells, x = 19 gives 38 / 40
        // = 0 and x = 20 gives 40 / 40 = 1.
        const auto cell =
            static_cast<std::size_t>(std::min(y * height / t.height, height - 1) * width +
                                     std::min(x * width / t.width, width - 1));
        texels[cell] += Vec3{linear[t.rgba[at]], linear[t.rgba[at + 1]], linear[t.rgba[at + 2]]};
        ++counts[cell];
      }
    }
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = texels[i] / std::max(1, counts[i]);
  }

  // glTF's texture coordinates: (0, 0) at the picture's top left, repeating.
  Vec3 at(Vec2 uv) const {
    // White leaves the material's base colour unchanged when multiplied in.
    if (texels.empty()) return {1, 1, 1};
    const auto wrap = [](float f, int n) {
      // The remainder of a negative number is negative in C++, hence the correction below: with n
      // = 4, f = -0.25 gives -1 and wraps to 3, while f = 1.25 gives 5 and wraps to 1.
      const int i = static_cast<int>(std::floor(f * static_cast<float>(n))) % n;
      return i < 0 ? i + n : i;
    };
    return texels[static_cast<std::size_t>(wrap(uv.y, height) * width + wrap(uv.x, width))];
  }
};

// A node's point and direction in the model's space, at rest.
Vec3 directionToModel(const Model& m, int node, Vec3 d) {
  // Climbs from the node to its root, applying each node's own transform; a parent index outside
  // the list ends the climb.
  for (int i = node; i >= 0 && i < static_cast<int>(m.nodes.size());) {
    const ModelNode& n = m.nodes[static_cast<std::size_t>(i)];
    // A normal is divided by the scale, not multiplied, to stay perpendicular to a stretched
    // surface: with scale (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0). Translation does not affect a
    // direction, and the length is restored once at the end.
    d = n.rotation.rotate({d.x / n.scale.x, d.y / n.scale.y, d.z / n.scale.z});
    i = n.parent;
  }
  return d.normalized();
}

// The wheel a node belongs to (itself or an ancestor named so), else -1.
int wheelOf(const Model& m, int node) {
  // The search goes upwards, so meshes nested below a wheel node, such as a rim, turn with that
  // wheel.
  for (int i = node; i >= 0 && i < static_cast<int>(m.nodes.size());
       i = m.nodes[static_cast<std::size_t>(i)].parent) {
    const auto& name = m.nodes[static_cast<std::size_t>(i)].name;
    for (std::size_t w = 0; w < kWheels.size(); ++w) {
      if (name == kWheels[w]) return static_cast<int>(w);
    }
  }
  return -1;
}

bool lampOn(Lamp lamp, const VehicleLamps* s) {
  switch (lamp) {
    case Lamp::None:
      return true;
    case Lamp::Head:
    case Lamp::Tail:
      // With no vehicle state, head and tail lamps show lit while the brake, indicator and reverse
      // lamps below stay dark.
      return !s || s->headlights;
    case Lamp::Brake:
      return s && s->brake >= kBrakeLit;
    case Lamp::IndicatorLeft:
      return s && s->indicatorLeft;
    case Lamp::IndicatorRight:
      return s && s->indicatorRight;
    case Lamp::Reverse:
      return s && s->reversing;
  }
  return false;
}

}  // namespace

// A null paint keeps the model's colours; otherwise it replaces the base colour of materials named
// "paint" only. Primitives from different nodes that share a wheel, lamp and lit state are merged,
// so the number of parts does not grow with the number of nodes.
MeshData ModelMeshes::build(const Model& model, const Vec3* paint) {
  std::vector<Shaded> textures;
  textures.reserve(model.textures.size());
  // One entry per model texture, even an unusable one, so baseColorTexture can index this list
  // directly.
  for (const auto& t : model.textures) textures.emplace_back(t);

  // Triangles gathered by the part they go in: (wheel, lamp, lit), the body first.
  using Key = std::tuple<int, int, bool>;
  struct Run {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  // The ordered map puts wheel -1, the body, ahead of the wheels, and a lamp's dark copy just
  // before its lit one.
  std::map<Key, Run> runs;
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    const ModelNode& node = model.nodes[n];
    if (node.mesh < 0 || node.mesh >= static_cast<int>(model.meshes.size())) continue;
    const int wheel = wheelOf(model, static_cast<int>(n));
    for (const ModelPrimitive& p : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      const ModelMaterial* mat =
          p.material >= 0 && p.material < static_cast<int>(model.materials.size())
              ? &model.materials[static_cast<std::size_t>(p.material)]
              : nullptr;
      const Lamp lamp = mat ? lampOf(mat->name) : Lamp::None;
      const Shaded* tex = mat && mat->baseColorTexture >= 0 &&
                                  mat->baseColorTexture < static_cast<int>(textures.size())
                              ? &textures[static_cast<std::size_t>(mat->baseColorTexture)]
                              : nullptr;
      // A primitive without a valid material falls back to mid grey.
      const Vec3 base = paint && mat && mat->name == "paint" ? *paint
                        : mat                                ? mat->baseColor
                                                             : Vec3{0.5f, 0.5f, 0.5f};
      Vec3 glow = mat ? mat->emissive : Vec3{};
      // A lamp with no colour of its own when lit glows in its lens's colour.
      if (lamp != Lamp::None && glow == Vec3{}) glow = base * 2.0f;
      // A lamp is built twice, dark and lit; everything else once, with its own glow.
      for (const bool lit :
           lamp == Lamp::None ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
        Run& run = runs[{wheel, static_cast<int>(lamp), lit}];
        // The primitive's indices count from its own first vertex, so they are shifted past what
        // the run already holds.
        const auto first = static_cast<std::uint32_t>(run.vertices.size());
        for (std::size_t v = 0; v < p.positions.size(); ++v) {
          MeshVertex out;
          out.position = model.toModel(static_cast<int>(n), p.positions[v]);
          out.normal = v < p.normals.size()
                           ? directionToModel(model, static_cast<int>(n), p.normals[v])
                           : Vec3{0, 1, 0};
          const Vec3 shade = tex && v < p.uvs.size() ? tex->at(p.uvs[v]) : Vec3{1, 1, 1};
          out.color = {base.x * shade.x, base.y * shade.y, base.z * shade.z};
          // Only a lamp's dark copy loses its glow; ordinary materials keep theirs although their
          // lit flag is false.
          out.emissive = lamp == Lamp::None || lit ? glow : Vec3{};
          run.vertices.push_back(out);
        }
        for (std::uint32_t i : p.indices) {
          if (i < p.positions.size()) run.indices.push_back(first + i);
        }
      }
    }
  }

  MeshData mesh;
  bool any = false;
  for (auto& [key, run] : runs) {
    if (run.indices.empty()) continue;
    MeshPart part;
    part.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    part.indexCount = static_cast<std::uint32_t>(run.indices.size());
    part.wheel = std::get<0>(key);
    part.lamp = static_cast<Lamp>(std::get<1>(key));
    part.lit = std::get<2>(key);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // A run with indices has at least one vertex, because an index is kept only if its position
    // exists, so front() is valid here. Starting from a real vertex keeps the origin out of the
    // bounds.
    part.boundsMin = part.boundsMax = run.vertices.front().position;
    for (const MeshVertex& v : run.vertices) {
      part.boundsMin = lower(part.boundsMin, v.position);
      part.boundsMax = upper(part.boundsMax, v.position);
    }
    // Indices move from run-relative to mesh-relative, so base has to be read before this run's
    // vertices are appended.
    for (std::uint32_t i : run.indices) mesh.indices.push_back(base + i);
    mesh.vertices.insert(mesh.vertices.end(), run.vertices.begin(), run.vertices.end());
    if (part.wheel >= 0) {
      const int node = model.findNode(kWheels[static_cast<std::size_t>(part.wheel)]);
      // The wheel node's origin is preferred as the axle; the middle of the part's box stands in
      // when the node is not found.
      part.pivot = node >= 0 ? model.originOf(node) : (part.boundsMin + part.boundsMax) / 2;
      // Half the part's height at rest, so a wheel 1 m tall gets 0.5. The floor of 0.05 keeps
      // partTransform from dividing by zero.
      part.wheelRadius = std::max(0.05f, (part.boundsMax.y - part.boundsMin.y) / 2);
    }
    // The first part kept sets the mesh's bounds and later ones widen them; merging with the
    // default bounds would draw in the origin.
    mesh.boundsMin = any ? lower(mesh.boundsMin, part.boundsMin) : part.boundsMin;
    mesh.boundsMax = any ? upper(mesh.boundsMax, part.boundsMax) : part.boundsMax;
    any = true;
    mesh.parts.push_back(part);
  }
  return mesh;
}

// Exactly one of a lamp's two copies passes for a given state, so they are never drawn on top of
// each other.
bool ModelMeshes::shows(const MeshPart& part, const VehicleLamps* state) {
  return part.lamp == Lamp::None || lampOn(part.lamp, state) == part.lit;
}

Mat4 ModelMeshes::partTransform(const MeshPart& part, const VehicleLamps* state) {
  // Body parts, and wheels of something without vehicle state, stay as built: the default matrix
  // is the identity.
  if (part.wheel < 0 || !state) return {};
  // Rolled forward, a wheel's top goes forward: a positive turn about its axle (+X).
  const float spin =
      state->rolled / part.wheelRadius * 180.0f / std::numbers::pi_v<float>;  // degrees
  const float steer = part.wheel < 2 ? state->steering : 0.0f;
  // The spin is on the right and so applies first, about the wheel's own axle; steering then
  // swings the spinning wheel about the vertical. Rolling 1 m on a 0.5 m radius is 2 radians,
  // about 114.6 degrees, and fmod drops whole turns, which change nothing visible.
  const Quat turn = Quat::fromAxisAngle({0, 1, 0}, steer) *
                    Quat::fromAxisAngle({1, 0, 0}, std::fmod(spin, 360.0f));
  // Read from right to left: move the pivot to the origin, turn there, move back. Vertices are
  // stored in the mesh's space, so turning them without this would swing the wheel around the
  // vehicle's origin.
  return Mat4::trs(part.pivot, turn, {1, 1, 1}) * Mat4::trs(-1.0f * part.pivot, {}, {1, 1, 1});
}

}  // namespace nh

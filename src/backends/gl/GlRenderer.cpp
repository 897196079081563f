#include "backends/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "backends/gl/ModelMeshes.h"
#include "backends/gl/OpaquePass.h"
#include "backends/gl/TranslucentPass.h"
#include "backends/gl/WorldBatcher.h"

namespace nh {

namespace {

// On a window taller than wide the lens opens upwards and downwards until it shows as much
// across as it shows up and down on a square one: the road and the truck keep their width, with
// more sky and road in view. Degrees.
float uprightFovY(float fovY, float aspect) {
  if (aspect >= 1 || aspect <= 0) return fovY;
  const float half = std::tan(fovY * std::numbers::pi_v<float> / 360.0f) / aspect;
  return std::atan(half) * 360.0f / std::numbers::pi_v<float>;
}

constexpr float kNearClip = 0.3f;  // metres
// Real time a picture away from a drive may spend building programs ahead of use (milliseconds).
constexpr double kWarmBudgetMs = 8;

}  // namespace

GlRenderer::Quality GlRenderer::quality(int level) {
  // The lamps lit per pixel are those of the upright things near the truck: the roads carry
  // every street lamp's pool baked in. Each lamp more costs High about 7 % of its frame on a
  // software rasterizer.
  switch (level) {
    case 0:
      return {0.5f, 2, 0.8f};
    case 1:
      return {0.625f, 3, 0.9f};
    default:
      return {0.75f, 4, 1.0f};
  }
}

GLenum GlRenderer::takeError() {
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

bool GlRenderer::init(GlProgram::Dialect dialect, std::string& error) {
  if (!programs_.init(dialect, error)) return false;
  if (!sky_.init(dialect, error) || !ui_.init(dialect, error) || !upscale_.init(dialect, error) ||
      !signs_.init(dialect, error)) {
    return false;
  }
  drawer_.init();
  meshes_.init(drawer_.instanceBuffer());
  const GLenum e = takeError();
  if (e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

bool GlRenderer::warmPrograms(int qualityLevel, double budgetMs) {
  const int lamps = std::min(quality(qualityLevel).pointLights, kMaxPointLights);
  return programs_.warm(qualityLevel, lamps, budgetMs, *meshes_.sprite(), drawer_.instanceBuffer());
}

void GlRenderer::prepareWorldFrame(const FrameDescription& frame, const Mat4& viewProj, float far,
                                   int lightBudget) {
  WorldFrame& f = worldFrame_;
  const CameraPose& pose = frame.camera;
  const Vec3 focus = frame.focus;
  f.viewProj = viewProj;
  f.camPos = pose.position;
  // Thick enough that the far clip is hidden in haze: 2.2 optical depths at the far plane.
  f.fogDensity = 1.5f / std::max(far, 1.0f);

  // Headlights of the vehicles that have them on (the truck the player drives).
  f.spots = 0;
  f.spotPos = {};
  f.spotDir = {};
  for (const VehicleLamps& v : frame.vehicles) {
    if (!v.headlights || f.spots + 2 > static_cast<int>(f.spotPos.size() / 4)) continue;
    const Quat r = v.rotation;
    const Vec3 dir = r.rotate(Vec3{0, -0.12f, 1}.normalized());
    for (float side : {-0.9f, 0.9f}) {
      const Vec3 p = v.position + r.rotate(Vec3{side, 0.95f, 3.5f});
      const auto i = static_cast<std::size_t>(f.spots) * 4;
      f.spotPos[i] = p.x;
      f.spotPos[i + 1] = p.y;
      f.spotPos[i + 2] = p.z;
      f.spotPos[i + 3] = 1.0f / kHeadlightRange;  // as the shader takes it
      f.spotDir[i] = dir.x;
      f.spotDir[i + 1] = dir.y;
      f.spotDir[i + 2] = dir.z;
      f.spotDir[i + 3] = std::cos(24.0f * std::numbers::pi_v<float> / 180.0f);  // cone edge
      ++f.spots;
    }
  }

  // The street lamps nearest the point of interest, within the draw distance of the camera.
  struct Candidate {
    Lamp lamp;
    float d2;
  };
  std::vector<Candidate> lamps;
  const float reach2 = far * far;
  for (const auto& l : frameLights_) {
    if ((l.position - pose.position).lengthSquared() > reach2) continue;
    lamps.push_back({l, (l.position - focus).lengthSquared()});
  }
  const int n = std::min<int>(lightBudget, static_cast<int>(lamps.size()));
  std::partial_sort(lamps.begin(), lamps.begin() + n, lamps.end(),
                    [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
  f.lamps.clear();
  for (int i = 0; i < n; ++i) f.lamps.push_back(lamps[static_cast<std::size_t>(i)].lamp);
  stats_.pointLights = n;
}

std::string GlRenderer::takeDrawError() {
  if (auto load = meshes_.takeLoadError(); !load.empty()) return load;
  const GLenum e = takeError();
  return e == GL_NO_ERROR ? std::string() : "GL error " + std::to_string(e);
}

void GlRenderer::componentDeactivated(Component& component) {
  // A renderer switched on again looks its mesh up afresh (its name may have changed).
  resolved_.erase(&component);
}

void GlRenderer::componentDestroyed(Component& component) {
  resolved_.erase(&component);
}

void GlRenderer::gather(const FrameDescription& frame, const Frustum& frustum, Vec2& waterOffset) {
  items_.clear();
  frameLights_.clear();
  const void* owner = nullptr;
  auto add = [&](GpuMesh* m, const Mat4& placed, Vec3 scale, const std::array<float, 4>& tint,
                 const VehicleLamps* state = nullptr) {
    const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    for (const auto& part : m->data.parts) {
      // A model's lamps show dark or lit by the vehicle's state; its wheels turn on their own.
      if (!ModelMeshes::shows(part, state)) continue;
      const Mat4 model =
          part.wheel >= 0 ? placed * ModelMeshes::partTransform(part, state) : placed;
      const Vec3 mid = (part.boundsMin + part.boundsMax) / 2;
      const Vec3 half = (part.boundsMax - part.boundsMin) / 2;
      const Vec3 c = model.transformPoint(mid);
      const float r = length(half) * s;
      if (!frustum.sphereVisible(c, r)) continue;
      const LightReach::Box box{c,
                                {model.transformPoint(mid + Vec3{half.x, 0, 0}) - c,
                                 model.transformPoint(mid + Vec3{0, half.y, 0}) - c,
                                 model.transformPoint(mid + Vec3{0, 0, half.z}) - c}};
      items_.push_back({m, &part, {model, {tint[0], tint[1], tint[2], tint[3]}}, box, r, owner});
    }
  };
  // Low quality's drive draws the vehicles from the library's light meshes (a few hundred
  // triangles and one draw each); menus and the garage show the models at every level.
  const bool plain = frame.qualityLevel == 0 && frame.driving;
  for (const DrawItem& d : frame.items) {
    const Mat4 model = Mat4::trs(d.position, d.rotation, d.scale);
    owner = d.key;
    if (d.kind == DrawItem::Kind::Mesh) {
      Resolved& r = resolved_[d.key];
      const auto k = static_cast<std::size_t>(plain ? 1 : 0);
      if (!r.looked[k]) {
        r.mesh[k] = meshes_.find(*d.mesh, d.source, plain);
        r.looked[k] = true;
      }
      GpuMesh* m = r.mesh[k];
      if (!m) continue;
      const VehicleLamps* state =
          d.vehicle >= 0 ? &frame.vehicles[static_cast<std::size_t>(d.vehicle)] : nullptr;
      const float brake = state ? state->brake : 0.0f;
      add(m, model, d.scale, {1, 1, 1, brake}, state);
      for (const auto& l : m->data.lights) {
        frameLights_.push_back({model.transformPoint(l.position), l.color, l.range, m});
      }
      if (m->data.water) waterOffset = d.textureOffset;
      if (!m->data.signs.empty()) signs_.add(m->data.signs, model, frustum, pose_.position);
      if (d.shadow != Vec3{}) {
        // A soft dark patch under the vehicle, on the ground below its origin.
        const Mat4 shadow = Mat4::trs(d.position - Vec3{0, 0.5f, 0}, d.rotation, d.shadow);
        add(meshes_.blob(), shadow, d.shadow, {0, 0, 0, 0.7f});
      }
    } else {
      const bool sign = d.kind == DrawItem::Kind::Sign;
      add(sign ? meshes_.sign() : meshes_.sprite(), model, d.scale,
          {d.color.x, d.color.y, d.color.z, 0});
      if (sign && d.label && !d.label->empty()) {
        // Dark across the sign's face (MeshLibrary::spriteSign, 1.6 m square), whichever side
        // shows.
        const std::vector<MeshSign> label{{{0, 0, 0.035f},
                                           {0, 0, 1},
                                           {0, 1, 0},
                                           1.5f,
                                           0.8f,
                                           {0.01f, 0.03f, 0.015f},
                                           *d.label,
                                           true}};
        signs_.add(label, model, frustum, pose_.position);
      }
    }
  }
}

void GlRenderer::draw(const RenderView& view) {
  stats_ = {};
  worldFrame_.clock += view.dt;
  const int width = std::max(view.width, 1);
  const int height = std::max(view.height, 1);
  // The launch's first picture of a screen with no meshes (the boot screen): the sky's colour and
  // the 2D layer only, which saves the software rasterizer compiling the sky and upscale programs'
  // machine code (about 15 ms) before anything shows; the sky comes with the next picture.
  const bool bootPicture = ++pictures_ == 1 && (!view.world || view.world->items.empty());
  if (!view.world || bootPicture) {
    // Nothing to show yet: the sky's colour and the 2D layer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (view.ui) ui_.draw(*view.ui, width, height, stats_);
    return;
  }
  const FrameDescription& frame = *view.world;
  const Quality q = quality(frame.qualityLevel);
  // The player's scale over the quality level's, at most twice the window's pixels each way.
  const float scale = std::clamp(q.resolutionScale * view.resolutionScale, 0.1f, 2.0f);
  const int w3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  stats_.viewWidth = w3;
  stats_.viewHeight = h3;

  pose_ = frame.camera;
  const float far = std::max(kNearClip * 2, pose_.farClip * q.drawDistance);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  pose_.fovY = uprightFovY(pose_.fovY, aspect);
  const Mat4 viewProj = Mat4::perspective(pose_.fovY, aspect, kNearClip, far) *
                        Mat4::view(pose_.position, pose_.rotation);
  const Frustum frustum(viewProj);

  // What the description's items show this frame.
  Vec2 waterOffset;
  gather(frame, frustum, waterOffset);
  ++worldFrame_.number;
  prepareWorldFrame(frame, viewProj, far, std::min(q.pointLights, kMaxPointLights));
  worldFrame_.waterOffset = waterOffset;

  // Far objects share an unlit draw, and a pixel pays only for the lights that can touch it.
  std::vector<Batch> batches =
      WorldBatcher::batch(items_, worldFrame_, pose_.position, meshes_.blob());
  // Opaque front to back, so the rasterizer skips hidden pixels.
  std::sort(batches.begin(), batches.end(),
            [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });

  upscale_.bindTarget(w3, h3);
  glViewport(0, 0, w3, h3);
  drawer_.upload(batches);
  OpaquePass::draw(drawer_, batches, worldFrame_, meshes_.blob(), programs_, stats_);
  if (pose_.camera) sky_.draw(pose_, aspect, worldFrame_.clock, stats_);
  TranslucentPass::draw(drawer_, batches, worldFrame_, meshes_.blob(), programs_, signs_, stats_);

  // Scale the view up to the window, then the 2D layer at full resolution.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  upscale_.draw(stats_);
  if (view.ui) ui_.draw(*view.ui, width, height, stats_);
  // Between the launch's first picture and the first drive: the programs the drive will use.
  const int level = frame.qualityLevel;
  if (!frame.driving && pictures_ > 1 && !programs_.warmed(level)) {
    warmPrograms(level, kWarmBudgetMs);
    glViewport(0, 0, width, height);
  }
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL counts rows from the bottom.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(rows.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride),
                stride,
                flipped.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
  }
  return flipped;
}

}  // namespace nh

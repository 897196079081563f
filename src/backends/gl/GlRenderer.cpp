#include "backends/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <tuple>

#include "backends/gl/MeshLibrary.h"
#include "backends/gl/TerrainMesh.h"
#include "platform/components/Camera.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/Device.h"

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

constexpr int kMaxPointLights = 8;
constexpr unsigned kHeadlightBit = 1u << kMaxPointLights;  // in a batch's light mask

// GL takes offsets into the bound buffer as pointers; bytes from the buffer's start.
const void* bufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}
constexpr float kNearClip = 0.3f;      // metres
constexpr float kHeadlightRange = 70;  // metres
// Real time a picture away from a drive may spend building programs ahead of use (milliseconds).
constexpr double kWarmBudgetMs = 8;

// World shader: per-vertex colour and emissive, moonlight, ambient, two headlight spots, the
// nearest street lamps, exponential fog. Instanced: the model matrix and a tint per instance.
// What does not change across a triangle's face is worked out per vertex: the tint, the brake
// lamps' glow, and how much of the haze a light source keeps off. (The haze itself stays per
// pixel: a kerb's top is one face from under the truck to 100 m away.)
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aEmissive;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
out vec3 vEmissive;
out float vHaze;
out float vAlpha;
out vec2 vLocal;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(model) * aNormal);
  vColor = aColor * aTint.rgb;
  vec3 emissive = aEmissive * aTint.rgb;
  // Brake lights: the red lamps brighten with the instance's brake amount.
  if (aEmissive.r > 0.5 && aEmissive.g < 0.1) emissive *= 1.0 + 2.5 * aTint.a;
  vEmissive = emissive;
  // Light sources keep some of their glow through the haze.
  vHaze = 1.0 - clamp(max(max(emissive.r, emissive.g), emissive.b), 0.0, 1.0) * 0.5;
  vAlpha = aTint.a;
  vLocal = aPos.xz;
  gl_Position = uViewProj * world;
}
)";

// Bright light rolls off toward white instead of clipping: past the shoulder the brightest
// channel is eased toward 1 and the others keep their share of it, so a wall or a shop window in
// the headlights a few metres ahead keeps its colour and shading, and a lamp its hue.
constexpr const char* kRollOff = R"(
vec3 rollOff(vec3 c) {
  const float shoulder = 0.55;
  float peak = max(max(c.r, c.g), max(c.b, 1e-4));
  float over = max(peak - shoulder, 0.0);
  return c * ((peak - over + over / (1.0 + over / (1.0 - shoulder))) / peak);
}
)";

// Compiled once per variant: MODE (0 lit, 1 blob shadow, 2 water), POINT_LIGHTS (the street lamps
// that reach the batch, 0..8) and SPOT_LIGHTS (0, or 2 when the headlights reach it). A software
// rasterizer runs every branch of a shader for every pixel, so what a batch does not need is left
// out of its program rather than skipped at run time. A light's w is one over its range, and its
// colour comes scaled by its strength, so the falloff needs no division.
constexpr const char* kWorldFragment = R"(
#if MODE == 1
in float vAlpha;
in vec2 vLocal;
#else
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
in vec3 vEmissive;
in float vHaze;
uniform vec3 uCamPos;
uniform float uFogDensity;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
#endif
#if SPOT_LIGHTS > 0
uniform vec4 uSpotPos[SPOT_LIGHTS];
uniform vec4 uSpotDir;
uniform vec3 uSpotColor;
#endif
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
#if MODE == 2
in vec2 vLocal;
uniform vec2 uWaterOffset;
uniform float uTime;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
#if MODE == 1
  float r = length(vLocal) * 2.0;
  float a = vAlpha * (1.0 - smoothstep(0.35, 1.0, r));
  fragColor = vec4(0.0, 0.0, 0.0, a);
#else
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient + uMoonColor * max(dot(n, uMoonDir), 0.0);
#if SPOT_LIGHTS > 0
  for (int i = 0; i < SPOT_LIGHTS; ++i) {
    vec3 d = uSpotPos[i].xyz - vWorld;
    float d2 = max(dot(d, d), 1e-6);
    float inv = inversesqrt(d2);
    vec3 l = d * inv;
    float cone = smoothstep(uSpotDir.w, uSpotDir.w + 0.06, -dot(l, uSpotDir.xyz));
    float fall = clamp(1.0 - d2 * inv * uSpotPos[i].w, 0.0, 1.0);
    // Headlights graze the road: a soft power of the cosine (3/8, by three square roots, which a
    // software rasterizer does far quicker than pow) keeps the lit patch bright far out.
    float c = max(dot(n, l), 0.0);
    light += uSpotColor * (cone * fall * sqrt(sqrt(sqrt(c * c * c))));
  }
#endif
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPos[i].xyz - vWorld;
    float d2 = max(dot(d, d), 1e-6);
    float inv = inversesqrt(d2);
    float fall = clamp(1.0 - d2 * inv * uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i] * (fall * fall * max(dot(n, d), 0.0) * inv);
  }
#endif
  vec3 color = rollOff(vColor * light + vEmissive);
#if MODE == 2
  vec2 uv = vLocal * vec2(60.0, 4.0) + uWaterOffset * 40.0;
  float ripple = sin(uv.x * 6.283 + sin(uv.y * 3.1 + uTime)) * sin(uv.y * 9.0 - uTime * 0.7);
  color += uMoonColor * 0.6 * smoothstep(0.6, 1.0, ripple);
#endif
  float fd = length(vWorld - uCamPos) * uFogDensity;
  fragColor = vec4(mix(color, uFogColor, (1.0 - exp(-fd * fd)) * vHaze), 1.0);
#endif
}
)";

std::string worldFragmentSource(int mode, int points, int spots) {
  return "#define MODE " + std::to_string(mode) + "\n#define POINT_LIGHTS " +
         std::to_string(points) + "\n#define SPOT_LIGHTS " + std::to_string(spots) + "\n" +
         kRollOff + kWorldFragment;
}

// Sign lettering: coverage from the sign text image in the sign's glowing ink (rolled off as the
// world's light is; kRollOff goes before it), hazed as a light source is (it keeps half its glow
// through the fog), blended over the board.
constexpr const char* kSignVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aInk;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec3 vInk;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vInk = aInk;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
constexpr const char* kSignFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec3 vInk;
uniform sampler2D uText;
uniform vec3 uCamPos;
uniform float uFogDensity;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float fd = length(vWorld - uCamPos) * uFogDensity;
  vec3 ink = mix(rollOff(vInk), uFogColor, (1.0 - exp(-fd * fd)) * 0.5);
  fragColor = vec4(ink, texture(uText, vUv).r);
}
)";
// Lettering further than this is not drawn (metres): too small to read, and hazed away.
constexpr float kSignReach = 160;
constexpr int kSignFloats = 8;  // position, uv, ink

// Sky: a full-screen triangle at the far plane; gradient, stars and the moon.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uMoonDir;
uniform float uTime;
layout(location = 0) out vec4 fragColor;
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec3 dir = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
  float h = clamp(dir.y, 0.0, 1.0);
  vec3 horizon = vec3(0.035, 0.045, 0.075);
  vec3 zenith = vec3(0.004, 0.006, 0.018);
  vec3 c = mix(horizon, zenith, sqrt(h));
  vec3 cell = floor(dir * 220.0);
  float s = hash(cell);
  if (s > 0.9965 && dir.y > 0.05) {
    float tw = 0.6 + 0.4 * sin(uTime * 2.0 + s * 400.0);
    c += vec3(0.7, 0.75, 0.9) * tw * smoothstep(0.05, 0.25, dir.y);
  }
  float m = dot(dir, uMoonDir);
  c += vec3(0.9, 0.9, 0.8) * smoothstep(0.9994, 0.9997, m);
  // The moon's halo, m to the 64th by squaring (pow costs far more on a software rasterizer).
  float halo = max(m, 0.0);
  halo *= halo;
  halo *= halo;
  halo *= halo;
  halo *= halo;
  halo *= halo;
  halo *= halo;
  c += vec3(0.10, 0.11, 0.14) * halo;
  fragColor = vec4(c, 1.0);
}
)";

// The 3D view scaled up to the window: a full-screen triangle sampling the offscreen colour with
// linear filtering. A program of our own rather than a framebuffer blit: the driver's blit builds
// its own shaders on first use (about 60 ms on a software rasterizer, every launch), while ours
// lands in the driver's shader disk cache like the others.
constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uView;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uView, vUv).rgb, 1.0);
}
)";

// The 2D layer: quads in window pixels, plain or showing the UI's coverage atlas.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  float coverage = vTextured > 0.5 ? texture(uAtlas, vUv).r : 1.0;
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";
constexpr int kUiFloats = 9;  // per vertex: x, y, u, v, r, g, b, a, textured

// The sky and fog of the night.
constexpr Vec3 kFogColor{0.03f, 0.038f, 0.06f};
constexpr Vec3 kAmbient{0.16f, 0.18f, 0.26f};
constexpr Vec3 kMoonColor{0.22f, 0.24f, 0.34f};
const Vec3 kMoonDir = Vec3{-0.45f, 0.55f, 0.7f}.normalized();
constexpr Vec3 kHeadlightColor{1.0f, 0.95f, 0.82f};
// How strongly the headlights light what they reach, over their colour.
constexpr float kHeadlightStrength = 5.0f;

bool underCanvas(const SceneObject& o) {
  const SceneObject* r = &o;
  while (r->parent()) r = r->parent();
  return r->name() == "Canvas";
}

// Frustum planes (a, b, c, d) of a view-projection matrix, pointing inwards.
std::array<std::array<float, 4>, 6> frustumPlanes(const Mat4& m) {
  std::array<std::array<float, 4>, 6> p{};
  for (int i = 0; i < 3; ++i) {
    for (int s = 0; s < 2; ++s) {
      auto& pl = p[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(s)];
      const float sign = s == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) pl[static_cast<std::size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
      const float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      for (auto& v : pl) v /= len;
    }
  }
  return p;
}

bool sphereVisible(const std::array<std::array<float, 4>, 6>& planes, Vec3 c, float r) {
  for (const auto& p : planes) {
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
  }
  return true;
}

}  // namespace

std::vector<GlRenderer::ShaderSource> GlRenderer::shaderSources() {
  std::vector<ShaderSource> all{{"sky", kSkyVertex, kSkyFragment},
                                {"ui", kUiVertex, kUiFragment},
                                {"upscale", kUpscaleVertex, kUpscaleFragment},
                                {"sign text", kSignVertex, std::string(kRollOff) + kSignFragment},
                                {"world blob", kWorldVertex, worldFragmentSource(1, 0, 0)}};
  for (int mode : {0, 2}) {
    for (int points = 0; points <= kMaxPointLights; ++points) {
      for (int spots : {0, 2}) {
        all.push_back({"world mode " + std::to_string(mode) + ", " + std::to_string(points) +
                           " lamps, " + std::to_string(spots) + " headlights",
                       kWorldVertex, worldFragmentSource(mode, points, spots)});
      }
    }
  }
  return all;
}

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

GlRenderer::~GlRenderer() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  for (auto* m : {sprite_.get(), sign_.get(), blob_.get()}) {
    if (!m) continue;
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
  if (signTex_) glDeleteTextures(1, &signTex_);
  if (signVbo_) glDeleteBuffers(1, &signVbo_);
  if (signVao_) glDeleteVertexArrays(1, &signVao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorTex_) glDeleteTextures(1, &colorTex_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  if (warmFbo_) glDeleteFramebuffers(1, &warmFbo_);
  if (warmColor_) glDeleteTextures(1, &warmColor_);
  if (warmDepth_) glDeleteRenderbuffers(1, &warmDepth_);
}

GLenum GlRenderer::takeError() {
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

bool GlRenderer::init(GlProgram::Dialect dialect, std::string& error) {
  dialect_ = dialect;
  worldPrograms_.clear();
  // The fullest variant proves the shader compiles here; the others are built on first use.
  {
    GlProgram probe;
    if (!probe.build(kWorldVertex, worldFragmentSource(2, kMaxPointLights, 2), dialect, error)) {
      return false;
    }
  }
  if (!sky_.build(kSkyVertex, kSkyFragment, dialect, error)) return false;
  if (!ui_.build(kUiVertex, kUiFragment, dialect, error)) return false;
  if (!upscale_.build(kUpscaleVertex, kUpscaleFragment, dialect, error)) return false;
  if (!signText_.build(kSignVertex, std::string(kRollOff) + kSignFragment, dialect, error)) {
    return false;
  }
  glGenVertexArrays(1, &signVao_);
  glGenBuffers(1, &signVbo_);
  glBindVertexArray(signVao_);
  glBindBuffer(GL_ARRAY_BUFFER, signVbo_);
  const std::array<std::pair<int, int>, 3> signAttribs{{{3, 0}, {2, 3}, {3, 5}}};
  for (GLuint a = 0; a < signAttribs.size(); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(
        a, signAttribs[a].first, GL_FLOAT, GL_FALSE,
        static_cast<GLsizei>(kSignFloats * sizeof(float)),
        bufferOffset(static_cast<std::size_t>(signAttribs[a].second) * sizeof(float)));
  }
  glBindVertexArray(0);
  glGenTextures(1, &signTex_);
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const auto uiStride = static_cast<GLsizei>(kUiFloats * sizeof(float));
  const std::array<std::pair<int, int>, 4> uiAttribs{{{2, 0}, {2, 2}, {4, 4}, {1, 8}}};
  for (GLuint a = 0; a < uiAttribs.size(); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(
        a, uiAttribs[a].first, GL_FLOAT, GL_FALSE, uiStride,
        bufferOffset(static_cast<std::size_t>(uiAttribs[a].second) * sizeof(float)));
  }
  glBindVertexArray(0);
  glGenTextures(1, &atlasTex_);
  sprite_.reset(upload(MeshLibrary::spriteQuad()));
  sign_.reset(upload(MeshLibrary::spriteSign()));
  blob_.reset(upload(MeshLibrary::blobShadow()));
  const GLenum e = takeError();
  if (e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

GlRenderer::GpuMesh* GlRenderer::upload(MeshData data) {
  auto m = std::make_unique<GpuMesh>();
  glGenVertexArrays(1, &m->vao);
  glGenBuffers(1, &m->vbo);
  glGenBuffers(1, &m->ibo);
  glBindVertexArray(m->vao);
  glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(static_cast<std::size_t>(a) * sizeof(Vec3)));
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // The data stays on the CPU only for its parts, bounds and lights.
  data.vertices.clear();
  data.vertices.shrink_to_fit();
  data.indices.clear();
  data.indices.shrink_to_fit();
  for (const auto& p : data.parts) {
    m->partRadius = std::max(m->partRadius, length(p.boundsMax - p.boundsMin) / 2);
  }
  m->data = std::move(data);
  return m.release();
}

GlRenderer::GpuMesh* GlRenderer::mesh(const std::string& name, const SceneObject* owner) {
  // A heightfield's or the city blocks' mesh is built from its object's data: one entry each.
  const std::string key = owner ? MeshLibrary::keyFor(name, *owner) : name;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.get();
  auto built = key != name ? MeshLibrary::buildFor(name, *owner) : MeshLibrary::build(name);
  if (!built) {
    meshes_[key] = nullptr;
    return nullptr;
  }
  GpuMesh* m = upload(std::move(*built));
  m->owned = key != name;
  meshes_[key].reset(m);
  return m;
}

void GlRenderer::ensureTarget(int width, int height) {
  if (fbo_ && width == targetW_ && height == targetH_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTex_);
    glGenRenderbuffers(1, &depthRb_);
  }
  targetW_ = width;
  targetH_ = height;
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The upscale's edge pixels must not blend in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
}

void GlRenderer::prepareWorldFrame(Engine& engine, const Mat4& viewProj, const CameraPose& pose,
                                   float far, int lightBudget, Vec3 focus) {
  WorldFrame& f = worldFrame_;
  f.viewProj = viewProj;
  f.camPos = pose.position;
  // Thick enough that the far clip is hidden in haze: 2.2 optical depths at the far plane.
  f.fogDensity = 1.5f / std::max(far, 1.0f);

  // Headlights of the truck the player drives.
  f.spots = 0;
  f.spotPos = {};
  f.spotDir = {};
  if (const VehicleController* vc = engine.vehicles().current();
      vc && vc->object() && vc->object()->activeInHierarchy()) {
    const SceneObject& t = *vc->object();
    const Quat r = t.rotation();
    const Vec3 dir = r.rotate(Vec3{0, -0.12f, 1}.normalized());
    for (float side : {-0.9f, 0.9f}) {
      const Vec3 p = t.position() + r.rotate(Vec3{side, 0.95f, 3.5f});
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

GlRenderer::WorldProgram* GlRenderer::worldProgram(int mode, int points, int spots) {
  const int key = mode * 100 + points * 10 + spots;
  auto it = worldPrograms_.find(key);
  if (it != worldPrograms_.end()) return it->second.get();
  auto p = std::make_unique<WorldProgram>();
  std::string error;
  if (!p->program.build(kWorldVertex, worldFragmentSource(mode, points, spots), dialect_, error)) {
    p.reset();
  }
  return (worldPrograms_[key] = std::move(p)).get();
}

unsigned GlRenderer::lightsReaching(const LightReach::Box& box, const GpuMesh* bakedFrom) const {
  const WorldFrame& f = worldFrame_;
  unsigned mask = 0;
  for (std::size_t i = 0; i < f.lamps.size(); ++i) {
    if (f.lamps[i].source == bakedFrom) continue;
    if (LightReach::lamp(box, f.lamps[i].position, f.lamps[i].range)) mask |= 1u << i;
  }
  for (int i = 0; i < f.spots; ++i) {
    const auto k = static_cast<std::size_t>(i) * 4;
    const LightReach::Spot spot{{f.spotPos[k], f.spotPos[k + 1], f.spotPos[k + 2]},
                                {f.spotDir[k], f.spotDir[k + 1], f.spotDir[k + 2]},
                                kHeadlightRange,
                                f.spotDir[k + 3]};
    if (LightReach::spot(box, spot)) {
      mask |= kHeadlightBit;
      break;
    }
  }
  return mask;
}

std::vector<GlRenderer::Batch> GlRenderer::batchItems() const {
  std::vector<Batch> batches;
  std::map<std::tuple<GpuMesh*, const MeshPart*, unsigned>, std::size_t> batchOf;
  const Item* previous = nullptr;  // the item the last batch came from or grew by
  for (const Item& it : items_) {
    const unsigned mask = it.mesh == blob_.get()
                              ? 0u
                              : lightsReaching(it.box, it.part->lampsBaked ? it.mesh : nullptr);
    const float nearest = std::max(0.0f, distance(it.box.centre, pose_.position) - it.radius);
    // A mesh drawn once (the city's streets, a terrain tile) is cut in many parts so each is lit
    // by what reaches it; neighbours in its index buffer with the same lights share one draw.
    if (it.mesh->owned && previous && previous->mesh == it.mesh && previous->owner == it.owner &&
        batches.back().lightMask == mask &&
        batches.back().firstIndex + batches.back().indexCount == it.part->firstIndex) {
      batches.back().indexCount += it.part->indexCount;
      batches.back().nearest = std::min(batches.back().nearest, nearest);
      previous = &it;
      continue;
    }
    if (!it.mesh->owned) {
      // Instances of a shared mesh part, with the same lights, are one instanced draw.
      const auto [at, fresh] = batchOf.try_emplace({it.mesh, it.part, mask}, batches.size());
      if (!fresh) {
        Batch& b = batches[at->second];
        b.nearest = std::min(b.nearest, nearest);
        b.instances.push_back(it.instance);
        previous = nullptr;
        continue;
      }
    }
    batches.push_back({it.mesh,
                       it.part->firstIndex,
                       it.part->indexCount,
                       {it.instance},
                       nearest,
                       it.mesh->data.translucent,
                       mask});
    previous = it.mesh->owned ? &it : nullptr;
  }
  return batches;
}

void GlRenderer::drawBatch(const Batch& b) {
  const WorldFrame& f = worldFrame_;
  const bool blob = b.mesh == blob_.get();
  const int mode = blob ? 1 : (b.mesh->data.water ? 2 : 0);
  std::array<float, static_cast<std::size_t>(kMaxPointLights) * 4> pos{};
  std::array<float, static_cast<std::size_t>(kMaxPointLights) * 3> col{};
  int points = 0;
  for (std::size_t i = 0; i < f.lamps.size(); ++i) {
    if (!(b.lightMask & (1u << i))) continue;
    const Lamp& l = f.lamps[i];
    const auto k = static_cast<std::size_t>(points++);
    pos[k * 4] = l.position.x;
    pos[k * 4 + 1] = l.position.y;
    pos[k * 4 + 2] = l.position.z;
    pos[k * 4 + 3] = 1.0f / std::max(l.range, 0.01f);
    col[k * 3] = l.color.x * MeshLight::kStrength;
    col[k * 3 + 1] = l.color.y * MeshLight::kStrength;
    col[k * 3 + 2] = l.color.z * MeshLight::kStrength;
  }
  const int spots = (b.lightMask & kHeadlightBit) ? f.spots : 0;
  markDrawn({mode, points, spots, b.translucent});
  WorldProgram* wp = worldProgram(mode, points, spots);
  if (!wp) return;
  const GlProgram& prog = wp->program;
  prog.use();
  if (wp->frame != frameNumber_) {
    wp->frame = frameNumber_;
    glUniformMatrix4fv(prog.uniform("uViewProj"), 1, GL_FALSE, f.viewProj.data());
    glUniform3f(prog.uniform("uCamPos"), f.camPos.x, f.camPos.y, f.camPos.z);
    glUniform3f(prog.uniform("uMoonDir"), kMoonDir.x, kMoonDir.y, kMoonDir.z);
    glUniform3f(prog.uniform("uMoonColor"), kMoonColor.x, kMoonColor.y, kMoonColor.z);
    glUniform3f(prog.uniform("uAmbient"), kAmbient.x, kAmbient.y, kAmbient.z);
    glUniform3f(prog.uniform("uFogColor"), kFogColor.x, kFogColor.y, kFogColor.z);
    glUniform1f(prog.uniform("uFogDensity"), f.fogDensity);
    if (spots > 0) {
      // Both headlights aim the same way.
      glUniform4fv(prog.uniform("uSpotPos"), spots, f.spotPos.data());
      glUniform4fv(prog.uniform("uSpotDir"), 1, f.spotDir.data());
      const Vec3 c = kHeadlightColor * kHeadlightStrength;
      glUniform3f(prog.uniform("uSpotColor"), c.x, c.y, c.z);
    }
    if (mode == 2) {
      glUniform2f(prog.uniform("uWaterOffset"), f.waterOffset.x, f.waterOffset.y);
      glUniform1f(prog.uniform("uTime"), static_cast<float>(clock_));
    }
  }
  if (points > 0) {
    glUniform4fv(prog.uniform("uPointPos"), points, pos.data());
    glUniform3fv(prog.uniform("uPointColor"), points, col.data());
  }
  drawInstances(b);
}

void GlRenderer::drawInstances(const Batch& b) {
  glBindVertexArray(b.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const std::size_t first = b.firstInstance * sizeof(Instance);
  for (GLuint a = 0; a < 4; ++a) {
    glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(first + static_cast<std::size_t>(a) * 4 * sizeof(float)));
  }
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                        bufferOffset(first + offsetof(Instance, tint)));
  glDrawElementsInstanced(
      GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
      bufferOffset(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)),
      static_cast<GLsizei>(b.instances.size()));
  ++stats_.drawCalls;
  stats_.triangles +=
      static_cast<long long>(b.indexCount / 3) * static_cast<long long>(b.instances.size());
}

void GlRenderer::drawBatches(std::vector<Batch>& batches, bool translucent) {
  for (const auto& b : batches) {
    if (b.translucent == translucent && !b.instances.empty()) drawBatch(b);
  }
}

void GlRenderer::uploadInstances(std::vector<Batch>& batches) {
  std::size_t total = 0;
  for (const auto& b : batches) total += b.instances.size();
  instanceScratch_.clear();
  instanceScratch_.reserve(total);
  for (auto& b : batches) {
    b.firstInstance = instanceScratch_.size();
    instanceScratch_.insert(instanceScratch_.end(), b.instances.begin(), b.instances.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)),
               instanceScratch_.data(), GL_STREAM_DRAW);
}

bool GlRenderer::warmPrograms(int qualityLevel, double budgetMs) {
  if (qualityLevel != warmLevel_) {
    // Most used first: lit opaque, the blob shadows, lit blended (a parking bay's marking),
    // water. Fewer lamps first: far batches are reached by none.
    warmLevel_ = qualityLevel;
    warmQueue_.clear();
    const int lamps = std::min(quality(qualityLevel).pointLights, kMaxPointLights);
    std::vector<WarmKey> order;
    for (int p = 0; p <= lamps; ++p) {
      for (int s : {0, 2}) order.push_back({0, p, s, false});
    }
    order.push_back({1, 0, 0, true});
    for (bool translucent : {true, false}) {
      const int mode = translucent ? 0 : 2;
      for (int p = 0; p <= lamps; ++p) {
        for (int s : {0, 2}) order.push_back({mode, p, s, translucent});
      }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if (!drawnKeys_.contains(*it)) warmQueue_.push_back(*it);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  bool first = true;
  while (true) {
    while (!warmQueue_.empty() && drawnKeys_.contains(warmQueue_.back())) warmQueue_.pop_back();
    if (warmQueue_.empty()) return true;
    const double spent =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!first && spent >= budgetMs) return false;
    first = false;
    warm(warmQueue_.back());
    warmQueue_.pop_back();
  }
}

void GlRenderer::warm(const WarmKey& key) {
  if (!warmFbo_) {
    // The formats of the 3D view's target: the machine code depends on them.
    glGenFramebuffers(1, &warmFbo_);
    glGenTextures(1, &warmColor_);
    glGenRenderbuffers(1, &warmDepth_);
    glBindTexture(GL_TEXTURE_2D, warmColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, warmDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, warmColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, warmDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
  glViewport(0, 0, 4, 4);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // One instance of the sprite quad, stood up to face the view, through the same vertex layout
  // as every mesh; the view-projection is the identity.
  const Instance one{Mat4::trs({}, Quat::fromAxisAngle(Vec3::right(), 90), {1, 1, 1}),
                     {1, 1, 1, 0}};
  const Mat4 identity;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
  const MeshPart& quad = sprite_->data.parts.front();
  const Batch b{sprite_.get(), quad.firstIndex, quad.indexCount, {}, 0, key.translucent, 0};
  auto drawOne = [&] {
    glBindVertexArray(b.mesh->vao);
    for (GLuint a = 0; a < 4; ++a) {
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            bufferOffset(static_cast<std::size_t>(a) * 4 * sizeof(float)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          bufferOffset(offsetof(Instance, tint)));
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
        bufferOffset(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)), 1);
  };
  if (WorldProgram* wp = worldProgram(key.mode, key.points, key.spots)) {
    markDrawn(key);
    wp->program.use();
    glUniformMatrix4fv(wp->program.uniform("uViewProj"), 1, GL_FALSE, identity.data());
    wp->frame = 0;  // its frame values are set again at its next real draw
    if (key.translucent) {
      glDepthFunc(GL_LESS);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1, -1);
    } else {
      glDepthFunc(GL_LESS);
    }
    drawOne();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  } else {
    markDrawn(key);  // it does not compile here: nothing to warm
  }
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::drawSky(const CameraPose& pose, float aspect) {
  sky_.use();
  const Vec3 r = pose.rotation.rotate(Vec3::right());
  const Vec3 u = pose.rotation.rotate(Vec3::up());
  const Vec3 f = pose.rotation.rotate(Vec3::forward());
  const float ty = std::tan(pose.fovY * std::numbers::pi_v<float> / 360.0f);
  glUniform3f(sky_.uniform("uRight"), r.x, r.y, r.z);
  glUniform3f(sky_.uniform("uUp"), u.x, u.y, u.z);
  glUniform3f(sky_.uniform("uForward"), f.x, f.y, f.z);
  glUniform2f(sky_.uniform("uTan"), ty * aspect, ty);
  glUniform3f(sky_.uniform("uMoonDir"), kMoonDir.x, kMoonDir.y, kMoonDir.z);
  glUniform1f(sky_.uniform("uTime"), static_cast<float>(clock_));
  glBindVertexArray(skyVao_);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats_.drawCalls;
  stats_.triangles += 1;
}

void GlRenderer::drawUi(const UiDrawList& ui, int width, int height) {
  if (ui.quads.empty()) return;
  if (ui.atlas && (ui.atlas != atlasSeen_ || ui.atlas->revision != atlasRevision_) &&
      ui.atlas->width > 0 && ui.atlas->height > 0) {
    atlasSeen_ = ui.atlas;
    atlasRevision_ = ui.atlas->revision;
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ui.atlas->width, ui.atlas->height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, ui.atlas->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // The list was laid out for its own size; scale it onto this framebuffer.
  const float sx = ui.width > 0 ? static_cast<float>(width) / static_cast<float>(ui.width) : 1.0f;
  const float sy =
      ui.height > 0 ? static_cast<float>(height) / static_cast<float>(ui.height) : 1.0f;
  std::vector<float> v;
  v.reserve(ui.quads.size() * 6 * kUiFloats);
  for (const auto& q : ui.quads) {
    const float textured = q.texture == UiTexture::Atlas && ui.atlas ? 1.0f : 0.0f;
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const UiVertex& c = q.corners[k];
      v.insert(v.end(), {c.x * sx, c.y * sy, c.u, c.v, q.color.r, q.color.g, q.color.b, q.color.a,
                         textured});
    }
  }
  ui_.use();
  glUniform2f(ui_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(ui_.uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / kUiFloats));
  glDisable(GL_BLEND);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<long long>(ui.quads.size() * 2);
}

std::string GlRenderer::loadSignFont(const std::string& path) {
  return signAtlas_.load(path);
}

void GlRenderer::addSigns(const std::vector<MeshSign>& signs, const Mat4& model,
                          const std::array<std::array<float, 4>, 6>& planes) {
  const Vec3 cam = pose_.position;
  for (const MeshSign& s : signs) {
    Vec3 n = s.outward, c = s.center;
    const Vec3 origin = model.transformPoint({0, 0, 0});
    Vec3 nWorld = model.transformPoint(n) - origin;
    Vec3 cWorld = model.transformPoint(c);
    if (dot(nWorld, cam - cWorld) <= 0) {
      if (!s.twoSided) continue;    // seen from behind: the wall it is on hides it
      c = c - n * (2 * dot(c, n));  // the other face, through the mesh's middle plane
      n = n * -1.0f;
      cWorld = model.transformPoint(c);
    }
    if ((cWorld - cam).lengthSquared() > kSignReach * kSignReach) continue;
    if (!sphereVisible(planes, cWorld,
                       length(model.transformPoint({s.width, s.height, 0}) - origin))) {
      continue;
    }
    const SignTextAtlas::Entry* e = signAtlas_.find(s.text);
    if (!e) continue;
    // As large as fits the face, in the text's own shape; `right` is the reader's right.
    float h = s.height, w = h * e->aspect;
    if (w > s.width) w = s.width, h = w / e->aspect;
    const Vec3 right = cross(n, s.up);
    const Vec3 corners[4] = {model.transformPoint(c - right * (w / 2) + s.up * (h / 2)),
                             model.transformPoint(c + right * (w / 2) + s.up * (h / 2)),
                             model.transformPoint(c + right * (w / 2) - s.up * (h / 2)),
                             model.transformPoint(c - right * (w / 2) - s.up * (h / 2))};
    const float uv[4][2] = {{e->u0, e->v0}, {e->u1, e->v0}, {e->u1, e->v1}, {e->u0, e->v1}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const Vec3& p = corners[k];
      signVertices_.insert(signVertices_.end(),
                           {p.x, p.y, p.z, uv[k][0], uv[k][1], s.ink.x, s.ink.y, s.ink.z});
    }
  }
}

void GlRenderer::drawSigns() {
  if (signVertices_.empty()) return;
  const UiAtlas& image = signAtlas_.image();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, signTex_);
  if (image.revision != signTexRevision_) {
    signTexRevision_ = image.revision;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  const WorldFrame& f = worldFrame_;
  signText_.use();
  glUniformMatrix4fv(signText_.uniform("uViewProj"), 1, GL_FALSE, f.viewProj.data());
  glUniform3f(signText_.uniform("uCamPos"), f.camPos.x, f.camPos.y, f.camPos.z);
  glUniform1f(signText_.uniform("uFogDensity"), f.fogDensity);
  glUniform3f(signText_.uniform("uFogColor"), kFogColor.x, kFogColor.y, kFogColor.z);
  glUniform1i(signText_.uniform("uText"), 0);
  glBindVertexArray(signVao_);
  glBindBuffer(GL_ARRAY_BUFFER, signVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(signVertices_.size() * sizeof(float)),
               signVertices_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);  // the quads wind as their reader sees them, either way round
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(signVertices_.size() / kSignFloats));
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<long long>(signVertices_.size() / kSignFloats / 3);
  signVertices_.clear();
}

std::string GlRenderer::takeDrawError() {
  const GLenum e = takeError();
  return e == GL_NO_ERROR ? std::string() : "GL error " + std::to_string(e);
}

void GlRenderer::componentActivated(Component& component) {
  if (!dynamic_cast<MeshRenderer*>(&component) && !dynamic_cast<SpriteRenderer*>(&component)) {
    return;
  }
  if (drawnAt_.try_emplace(&component, drawn_.size()).second) drawn_.push_back({&component});
}

void GlRenderer::componentDeactivated(Component& component) {
  const auto it = drawnAt_.find(&component);
  if (it == drawnAt_.end()) return;
  const std::size_t at = it->second;
  drawnAt_.erase(it);
  if (at + 1 != drawn_.size()) {
    drawn_[at] = drawn_.back();
    drawnAt_[drawn_[at].component] = at;
  }
  drawn_.pop_back();
}

void GlRenderer::componentDestroyed(Component& component) {
  componentDeactivated(component);
}

void GlRenderer::draw(const RenderView& view) {
  stats_ = {};
  clock_ += view.dt;
  const int width = std::max(view.width, 1);
  const int height = std::max(view.height, 1);
  // The launch's first picture of a screen with no meshes (the boot screen): the sky's colour and
  // the 2D layer only, which saves the software rasterizer compiling the sky and upscale programs'
  // machine code (about 15 ms) before anything shows; the sky comes with the next picture.
  const bool bootPicture = ++pictures_ == 1 && drawn_.empty();
  if (!view.frame.engine || bootPicture) {
    // Nothing to show yet: the sky's colour and the 2D layer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (view.ui) drawUi(*view.ui, width, height);
    return;
  }
  Engine& engine = *view.frame.engine;
  const double dt = view.dt;
  const Quality q = quality(engine.device().qualityLevel());
  // The player's scale over the quality level's, at most twice the window's pixels each way.
  const float scale = std::clamp(q.resolutionScale * view.resolutionScale, 0.1f, 2.0f);
  const int w3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  stats_.viewWidth = w3;
  stats_.viewHeight = h3;
  ensureTarget(w3, h3);

  pose_ = cameras_.update(engine, dt);
  const float far = std::max(kNearClip * 2, pose_.farClip * q.drawDistance);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  pose_.fovY = uprightFovY(pose_.fovY, aspect);
  const Mat4 viewProj = Mat4::perspective(pose_.fovY, aspect, kNearClip, far) *
                        Mat4::view(pose_.position, pose_.rotation);
  const auto planes = frustumPlanes(viewProj);

  // What the scenes show this frame.
  items_.clear();
  frameLights_.clear();
  const VehicleController* driven = engine.vehicles().current();
  const float brake = engine.input().axis("Vertical") < -0.1f ? 1.0f : 0.0f;
  Vec2 waterOffset;
  const Component* owner = nullptr;
  auto add = [&](GpuMesh* m, const Mat4& model, Vec3 scale, const std::array<float, 4>& tint) {
    const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    for (const auto& part : m->data.parts) {
      const Vec3 mid = (part.boundsMin + part.boundsMax) / 2;
      const Vec3 half = (part.boundsMax - part.boundsMin) / 2;
      const Vec3 c = model.transformPoint(mid);
      const float r = length(half) * s;
      if (!sphereVisible(planes, c, r)) continue;
      const LightReach::Box box{c,
                                {model.transformPoint(mid + Vec3{half.x, 0, 0}) - c,
                                 model.transformPoint(mid + Vec3{0, half.y, 0}) - c,
                                 model.transformPoint(mid + Vec3{0, 0, half.z}) - c}};
      items_.push_back({m, &part, {model, {tint[0], tint[1], tint[2], tint[3]}}, box, r, owner});
    }
  };
  for (Drawn& d : drawn_) {
    Component* c = d.component;
    SceneObject& o = *c->object();
    if (!o.activeInHierarchy() || o.destroyed() || !c->enabled()) continue;
    const Vec3 scale = o.worldScale();
    const Mat4 model = Mat4::trs(o.position(), o.rotation(), scale);
    owner = c;
    if (const auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
      if (!d.resolved) {
        d.mesh = mesh(mr->mesh.name, &o);
        d.resolved = true;
      }
      GpuMesh* m = d.mesh;
      if (!m) continue;
      const float b = (driven && driven->object() == &o) ? brake : 0.0f;
      add(m, model, scale, {1, 1, 1, b});
      for (const auto& l : m->data.lights) {
        frameLights_.push_back({model.transformPoint(l.position), l.color, l.range, m});
      }
      if (m->data.water) waterOffset = mr->material().textureOffset("_MainTex");
      if (!m->data.signs.empty()) addSigns(m->data.signs, model, planes);
      if (o.get<VehicleController>() || o.get<Rigidbody>()) {
        // A soft dark patch under the vehicle, on the ground below its origin.
        const Vec3 footprint =
            o.get<VehicleController>() ? Vec3{4.0f, 1, 9.0f} : Vec3{3.5f, 1, 9.0f};
        const Mat4 shadow = Mat4::trs(o.position() - Vec3{0, 0.5f, 0}, o.rotation(), footprint);
        add(blob_.get(), shadow, footprint, {0, 0, 0, 0.7f});
      }
    } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c); sr && !underCanvas(o)) {
      const bool standing = o.getByClass("LookAtCamera") != nullptr;
      add(standing ? sign_.get() : sprite_.get(), model, scale,
          {sr->color.r, sr->color.g, sr->color.b, 0});
      if (standing && !sr->label.empty()) {
        // Dark across the sign's face (MeshLibrary::spriteSign, 1.6 m square), whichever side
        // shows.
        const std::vector<MeshSign> label{{{0, 0, 0.035f},
                                           {0, 0, 1},
                                           {0, 1, 0},
                                           1.5f,
                                           0.8f,
                                           {0.01f, 0.03f, 0.015f},
                                           sr->label,
                                           true}};
        addSigns(label, model, planes);
      }
    }
  }

  const Vec3 focus = (driven && driven->object() && driven->object()->activeInHierarchy())
                         ? driven->object()->position()
                         : pose_.position;
  ++frameNumber_;
  prepareWorldFrame(engine, viewProj, pose_, far, std::min(q.pointLights, kMaxPointLights), focus);
  worldFrame_.waterOffset = waterOffset;

  // Far objects share an unlit draw, and a pixel pays only for the lights that can touch it.
  std::vector<Batch> batches = batchItems();
  // Opaque front to back, so the rasterizer skips hidden pixels.
  std::sort(batches.begin(), batches.end(),
            [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w3, h3);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Faces wind clockwise on screen: outward normals follow cross(b - a, c - a) in our
  // left-handed world.
  glFrontFace(GL_CW);
  glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  uploadInstances(batches);
  // No depth-only pass first: with the city drawn in small pieces that sort well, it cost more
  // in vertex work than it saved in shading.
  drawBatches(batches, false);
  if (pose_.camera) drawSky(pose_, aspect);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  drawBatches(batches, true);
  drawSigns();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // Scale the view up to the window, then the 2D layer at full resolution.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  upscale_.use();
  glUniform1i(upscale_.uniform("uView"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  stats_.triangles += 1;
  if (view.ui) drawUi(*view.ui, width, height);
  // Between the launch's first picture and the first drive: the programs the drive will use.
  const bool driving = driven && driven->object() && driven->object()->activeInHierarchy();
  const int level = engine.device().qualityLevel();
  const bool warmed = level == warmLevel_ && warmQueue_.empty();
  if (!driving && pictures_ > 1 && !warmed) {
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

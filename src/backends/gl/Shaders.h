#pragma once

// The renderer's GLSL sources, each as written in src/backends/gl/shaders/ (the build turns every
// file into one of these constants), without the dialect's header (GlProgram::withHeader).
namespace nh::shaders {

// The world's meshes: vertex stage, and the fragment stage compiled per variant behind MODE,
// POINT_LIGHTS and SPOT_LIGHTS defines and kRollOff.
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// rollOff(), which the world and the sign lettering's fragment stages take before their own.
extern const char* const kRollOff;
extern const char* const kSignTextVertex;
extern const char* const kSignTextFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUpscaleVertex;
extern const char* const kUpscaleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace nh::shaders

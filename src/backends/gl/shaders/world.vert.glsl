// World shader: per-vertex colour and emissive, moonlight, ambient, two headlight spots, the
// nearest street lamps, exponential fog. Instanced: the model matrix and a tint per instance.
// What does not change across a triangle's face is worked out per vertex: the tint, the brake
// lamps' glow, and how much of the haze a light source keeps off. (The haze itself stays per
// pixel: a kerb's top is one face from under the truck to 100 m away.)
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

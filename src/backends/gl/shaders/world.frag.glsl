// Compiled once per variant: MODE (0 lit, 1 blob shadow, 2 water), POINT_LIGHTS (the street lamps
// that reach the batch, 0..8) and SPOT_LIGHTS (0, or 2 when the headlights reach it). A software
// rasterizer runs every branch of a shader for every pixel, so what a batch does not need is left
// out of its program rather than skipped at run time. A light's w is one over its range, and its
// colour comes scaled by its strength, so the falloff needs no division.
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

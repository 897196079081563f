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

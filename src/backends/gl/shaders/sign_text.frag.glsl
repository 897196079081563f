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

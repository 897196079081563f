in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  float coverage = vTextured > 0.5 ? texture(uAtlas, vUv).r : 1.0;
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}

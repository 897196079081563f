in vec2 vUv;
uniform sampler2D uView;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uView, vUv).rgb, 1.0);
}

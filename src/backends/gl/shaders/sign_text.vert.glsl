// Sign lettering: coverage from the sign text image in the sign's glowing ink (rolled off as the
// world's light is: roll_off.glsl goes before the fragment stage), hazed as a light source is (it
// keeps half its glow through the fog), blended over the board.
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

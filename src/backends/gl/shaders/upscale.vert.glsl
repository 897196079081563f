// The 3D view scaled up to the window: a full-screen triangle sampling the offscreen colour with
// linear filtering. A program of our own rather than a framebuffer blit: the driver's blit builds
// its own shaders on first use (about 60 ms on a software rasterizer, every launch), while ours
// lands in the driver's shader disk cache like the others.
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}

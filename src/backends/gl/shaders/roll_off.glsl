// Bright light rolls off toward white instead of clipping: past the shoulder the brightest
// channel is eased toward 1 and the others keep their share of it, so a wall or a shop window in
// the headlights a few metres ahead keeps its colour and shading, and a lamp its hue.
vec3 rollOff(vec3 c) {
  const float shoulder = 0.55;
  float peak = max(max(c.r, c.g), max(c.b, 1e-4));
  float over = max(peak - shoulder, 0.0);
  return c * ((peak - over + over / (1.0 + over / (1.0 - shoulder))) / peak);
}

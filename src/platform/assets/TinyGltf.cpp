// The one translation unit that compiles tinygltf's implementation (a header-only library from
// Debian's libtinygltf-dev), with Debian's stb_image (libstb) to decode embedded PNGs and
// nlohmann's json. Models are only read, so its image writer is left out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#include <stb/stb_image.h>
#include <tiny_gltf.h>

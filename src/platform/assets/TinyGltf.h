#pragma once

// tinygltf (Debian's header-only libtinygltf-dev) as every file of the game includes it: the same
// settings everywhere, as they change its classes. Models are only read, so its image writer is
// left out; embedded PNGs decode through Debian's stb_image (libstb), JSON through nlohmann's.
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include "backends/gl/WorldBatcher.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace nh {

unsigned WorldBatcher::lightsReaching(const LightReach::Box& box, const GpuMesh* bakedFrom,
                                      const WorldFrame& f) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < f.lamps.size(); ++i) {
    if (f.lamps[i].source == bakedFrom) continue;
    if (LightReach::lamp(box, f.lamps[i].position, f.lamps[i].range)) mask |= 1u << i;
  }
  for (int i = 0; i < f.spots; ++i) {
    const auto k = static_cast<std::size_t>(i) * 4;
    const LightReach::Spot spot{{f.spotPos[k], f.spotPos[k + 1], f.spotPos[k + 2]},
                                {f.spotDir[k], f.spotDir[k + 1], f.spotDir[k + 2]},
                                kHeadlightRange,
                                f.spotDir[k + 3]};
    if (LightReach::spot(box, spot)) {
      mask |= kHeadlightBit;
      break;
    }
  }
  return mask;
}

std::vector<Batch> WorldBatcher::batch(const std::vector<Item>& items, const WorldFrame& frame,
                                       Vec3 camera, const GpuMesh* blob) {
  std::vector<Batch> batches;
  std::map<std::tuple<GpuMesh*, const MeshPart*, unsigned>, std::size_t> batchOf;
  const Item* previous = nullptr;  // the item the last batch came from or grew by
  for (const Item& it : items) {
    const unsigned mask =
        it.mesh == blob ? 0u
                        : lightsReaching(it.box, it.part->lampsBaked ? it.mesh : nullptr, frame);
    const float nearest = std::max(0.0f, distance(it.box.centre, camera) - it.radius);
    // A mesh drawn once (the city's streets, a terrain tile) is cut in many parts so each is lit
    // by what reaches it; neighbours in its index buffer with the same lights share one draw.
    if (it.mesh->owned && previous && previous->mesh == it.mesh && previous->owner == it.owner &&
        batches.back().lightMask == mask &&
        batches.back().firstIndex + batches.back().indexCount == it.part->firstIndex) {
      batches.back().indexCount += it.part->indexCount;
      batches.back().nearest = std::min(batches.back().nearest, nearest);
      previous = &it;
      continue;
    }
    if (!it.mesh->owned) {
      // Instances of a shared mesh part, with the same lights, are one instanced draw.
      const auto [at, fresh] = batchOf.try_emplace({it.mesh, it.part, mask}, batches.size());
      if (!fresh) {
        Batch& b = batches[at->second];
        b.nearest = std::min(b.nearest, nearest);
        b.instances.push_back(it.instance);
        previous = nullptr;
        continue;
      }
    }
    batches.push_back({it.mesh,
                       it.part->firstIndex,
                       it.part->indexCount,
                       {it.instance},
                       nearest,
                       it.mesh->data.translucent,
                       mask});
    previous = it.mesh->owned ? &it : nullptr;
  }
  return batches;
}

}  // namespace nh

#include "platform/components/MeshCatalog.h"

#include <algorithm>

namespace nh {

const std::vector<std::string_view>& MeshCatalog::names() {
  static const std::vector<std::string_view> kNames{
      // the world
      "city_streets", "offroad_hills", "river_plane", "parking_lot_1", "parking_lot_2",
      "parking_lot_3", "parking_lot_4", "parking_lot_5", "lift_platform",
      // built from the object's own TerrainCollider
      "terrain",
      // vehicles and people
      "truck", "truck_0", "truck_1", "truck_2", "truck_3", "truck_4", "trailer_box",
      "trailer_tanker", "car", "car_taxi", "bus", "pedestrian",
      // markers and props
      "checkpoint_outer", "checkpoint_inner", "wrong_lane_area", "wrong_lane_outline", "box",
      "cylinder", "street_lamp", "traffic_cone", "road_sign"};
  return kNames;
}

bool MeshCatalog::known(std::string_view name) {
  const auto& n = names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

}  // namespace nh

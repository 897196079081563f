/*
 * Holds the fixed list of mesh names and answers whether a name is on it. Both functions share one
 * list, so what is listed and what is accepted cannot drift apart.
 */
#include "platform/components/MeshCatalog.h"

#include <algorithm>

namespace nh {

const std::vector<std::string_view>& MeshCatalog::names() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. The views point at string literals, which live as long; a name assembled at run
  // time would not.
  static const std::vector<std::string_view> kNames{
      // the world
      "city_streets", "offroad_hills", "river_plane", "parking_lot_1", "parking_lot_2",
      "parking_lot_3", "parking_lot_4", "parking_lot_5", "lift_platform", "garage_showroom",
      "turntable",
      // built from the object's own TerrainCollider, from its blocks' BoxColliders, and from its
      // own MeshCollider
      "terrain", "city_blocks", "wall",
      // vehicles and people
      "truck", "truck_0", "truck_1", "truck_2", "truck_3", "truck_4", "trailer_box",
      "trailer_tanker", "car", "car_taxi", "bus", "car_sedan", "car_sedan_0", "car_sedan_1",
      "car_sedan_2", "car_sedan_3", "car_hatch", "car_hatch_0", "car_hatch_1", "car_hatch_2",
      "car_hatch_3", "car_van", "car_van_0", "car_van_1", "car_van_2", "car_van_3", "car_pickup",
      "car_pickup_0", "car_pickup_1", "car_pickup_2", "car_pickup_3", "pedestrian", "walker_0",
      "walker_1", "walker_2", "walker_3", "walker_4",
      // street pieces a generator places
      "road_strip", "road_line", "crosswalk", "pavement", "kerb", "street_lamp", "traffic_signal",
      "signal_red", "signal_amber", "signal_green", "road_sign", "sign_stop", "sign_speed_limit",
      "sign_give_way", "sign_direction", "traffic_cone", "barrier", "barrier_concrete", "tree",
      "tree_tall", "building_office", "building_office_2", "building_flats", "building_flats_2",
      "building_shop", "building_shop_2", "building_warehouse", "showroom_hall",
      "shipping_container", "shipping_container_blue",
      // the country round the off-road track
      "farmhouse",
      // markers
      "checkpoint_outer", "checkpoint_inner", "wrong_lane_area", "wrong_lane_outline", "box",
      "cylinder"};
  return kNames;
}

// A linear search for an exact, case-sensitive match: "car_sedan_3" is known, while "car_sedan_4"
// and an empty name are not.
bool MeshCatalog::known(std::string_view name) {
  const auto& n = names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

}  // namespace nh

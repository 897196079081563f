"""Physics content shared by the driving scenes' generators: trucks as raycast vehicles, coupled
trailers, static ground and kinematic bodies (format: docs/scene-format.md).

The truck rows mirror the truck table in src/platform/kits/TruckModel.cpp (mass, collision boxes,
centre of mass); tests/app/ScenePhysicsTest.cpp checks that every truck of both scenes matches it.
A truck's or trailer's origin rests RIDE_HEIGHT above the ground under its wheels.
"""
import math

RIDE_HEIGHT = 0.5
# Every truck: two boxes (cab, low frame under the trailer), its centre of mass, its kingpin.
_CAB = {"center": [0, 1.5, 2.2], "size": [2.4, 2.4, 3.4]}
_FRAME = {"center": [0, 0.45, -0.9], "size": [2.2, 0.5, 4.0]}
_COM = [0, 0.5, 0.4]
KINGPIN = [0, 1.0, -1.6]
TRUCK_MASS = [7000, 7500, 8000, 8500, 9000]
TRUCK_CAB_WIDTH = [2.4, 2.4, 2.5, 2.5, 2.6]
# Trailers couple 11 m behind their truck's origin (the spawn points stand that far apart).
TRAILER_BEHIND = 11
TRAILER_MASS = 5000


def truck_components(model):
    """Rigidbody, the cab and frame boxes and the vehicle controller of truck `model`."""
    cab = dict(_CAB, size=[TRUCK_CAB_WIDTH[model]] + _CAB["size"][1:])
    return [
        {"type": "Rigidbody", "mass": TRUCK_MASS[model], "drag": 0.01, "centerOfMass": _COM},
        dict({"type": "BoxCollider"}, **cab),
        dict({"type": "BoxCollider"}, **_FRAME),
        {"type": "VehicleController", "model": model},
    ]


def trailer_components():
    """A trailer's body, box, two axles of unpowered wheels and its kingpin joint (uncoupled)."""
    return [
        {"type": "Rigidbody", "mass": TRAILER_MASS, "drag": 0.01, "centerOfMass": [0, 1.2, 0]},
        # Floor 1.4 m over the ground, front 1 m ahead of the kingpin, clear of the cab.
        {"type": "BoxCollider", "center": [0, 2.3, 4.0], "size": [2.5, 2.8, 12]},
        {"type": "WheelSet", "wheels": [[-1, 0, 0.6], [1, 0, 0.6], [-1, 0, -0.6], [1, 0, -0.6]]},
        {"type": "ConfigurableJoint", "anchor": [0, KINGPIN[1], KINGPIN[2] + TRAILER_BEHIND],
         "connectedAnchor": KINGPIN},
    ]


# The trailers of the driving scenes, by prefab name: their looks.
TRAILER_MESHES = {"BoxTrailer": "trailer_box", "TankerTrailer": "trailer_tanker"}


def truck_prefab(model):
    """Truck `model` as it stands in every driving scene: body, boxes, controller, looks. Each
    scene adds its own driving behaviour and the children its rules place on the truck."""
    return {"name": "Truck%d" % model, "tag": "Player",
            "components": truck_components(model) + [
                {"type": "MeshRenderer", "mesh": "truck_%d" % model}]}


def trailer_prefab(kind):
    """A trailer of `kind` (a TRAILER_MESHES name), uncoupled: scenes give its connected body."""
    return {"name": kind, "components": trailer_components() + [
        {"type": "MeshRenderer", "mesh": TRAILER_MESHES[kind]}]}


def taxi_prefab():
    """The night taxi of the city's traffic: a kinematic car on its lane, driven by CarControl."""
    return {"name": "NightTaxi", "tag": "Car", "components": [
        {"type": "Rigidbody", "mass": 1300},
        {"type": "BoxCollider", "size": [1.8, 1.5, 4.4]},
        {"type": "CarMover", "maxSpeed": 12}, {"type": "CarControl"},
        {"type": "MeshRenderer", "mesh": "car_taxi"}]}


def _car_volume(name, size, components=None):
    """The "Car" rule's trigger volume of a car, `size` metres."""
    return {"name": name, "tag": "Car", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": size}] + list(components or [])}


# Cars that stand or crawl in the rules' traffic, by prefab name: the object whose collider the
# "Car" rule meets is the car's body itself, or sits `depth` levels under it (a bus's body, a
# sedan's body on its chassis).
CAR_KINDS = {
    "TrafficCar": {"depth": 0, "mesh": "car"},
    "TrafficBus": {"depth": 1, "mesh": "bus"},
    "TrafficSedan": {"depth": 2, "mesh": "car"},
}


def traffic_car_prefab(kind):
    kind_of = CAR_KINDS[kind]
    looks = {"type": "MeshRenderer", "mesh": kind_of["mesh"]}
    if kind_of["depth"] == 0:
        return _car_volume(kind, [2.4, 2, 5.5], [{"type": "Rigidbody", "mass": 1400}, looks])
    inner = _car_volume("Body", [2.4, 2.2, 6])
    for i in reversed(range(kind_of["depth"] - 1)):
        inner = {"name": "Chassis%d" % i, "children": [inner]}
    return {"name": kind, "components": [{"type": "Rigidbody", "mass": 1800}, looks],
            "children": [inner]}


def traffic_car_kind(depth):
    """The prefab of a traffic car whose "Car" volume sits `depth` levels under its body."""
    return next((k for k, v in CAR_KINDS.items() if v["depth"] == depth), None)


def prefabs():
    """Every prefab file of assets/prefabs, by name."""
    out = {"Truck%d" % i: truck_prefab(i) for i in range(len(TRUCK_MASS))}
    out.update({kind: trailer_prefab(kind) for kind in TRAILER_MESHES})
    out["NightTaxi"] = taxi_prefab()
    out.update({kind: traffic_car_prefab(kind) for kind in CAR_KINDS})
    return out


def ground_box(name, centre_xz, top, size_xz, yaw=0, make_obj=None):
    """A static slab whose upper face is at height `top` (metres)."""
    return make_obj(name, [{"type": "BoxCollider", "size": [size_xz[0], 2, size_xz[1]]}],
                    position=[centre_xz[0], top - 1, centre_xz[1]], rotation=[0, yaw, 0])


def spawn_pad(name, truck_pos, yaw, make_obj):
    """Ground under a truck spawn and the trailer spawn 11 m behind it."""
    r = math.radians(yaw)
    back = TRAILER_BEHIND / 2
    centre = [truck_pos[0] - math.sin(r) * back, truck_pos[2] - math.cos(r) * back]
    return ground_box(name, centre, truck_pos[1] - RIDE_HEIGHT, [16, 40], yaw, make_obj)


def kinematic():
    """A body moved only by its transform (lifts, and what animation moves)."""
    return {"type": "Rigidbody", "isKinematic": True}

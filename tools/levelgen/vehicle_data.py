"""The ridable vehicles: one template a vehicle, built on its looks model (tools/skingen) with the
parts riding needs: separate wheels that spin and carry the ground colliders, rope limbs wound
round the body's parts that hits unwind group by group, the damage trigger and its limit. The
vehicles stand under the vehicle manager (tools/levelgen/looks_data.py); equipped,
a vehicle sits on the runner with its wheels on the ground and its front the way the runner goes."""
import os
import sys

from nodes import ref

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "skingen"), os.path.join(HERE, "..", "ropegen")]
import generate_figure  # noqa: E402  (the rope winding the figure's limbs use)
import generate_looks  # noqa: E402  (the vehicles' models)

# The looks' vehicle ids and the kinds they ride as; 5 is the main vehicle.
KINDS = {1: "Skateboard", 2: "Scooter", 3: "MotoScooter", 4: "Hoverboard", 5: "Motocycle"}
WHEELIE = {3}
ROPE_MARGIN = 0.03     # the rope coils this far out from the part it is wound round
MOST_GROUPS_KEPT = 1   # losing the second group throws the rider off
WHEEL_MATERIAL = "looks/materials/vehicle_wheel.json"


def template_path(vid):
    return "templates/vehicles/vehicle_%d.json" % vid


def spans(mesh):
    """The box (min, max) of a mesh's vertices."""
    vs = mesh["vertices"]
    return [min(v[i] for v in vs) for i in range(3)], [max(v[i] for v in vs) for i in range(3)]


def rope_limb(name, lo, hi, material):
    """A rope wound along the longest side of a body part, from one end to the other."""
    size = [hi[i] - lo[i] for i in range(3)]
    axis = size.index(max(size))
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    start, end = list(centre), list(centre)
    start[axis], end[axis] = lo[axis], hi[axis]
    across = [size[i] for i in range(3) if i != axis]
    radius = max(across) / 2 + ROPE_MARGIN
    node = generate_figure.limb(name, start, end, lambda h: radius, False, [0, 0, 0])
    node["components"][0].update({"isVehicle": True, "hasBone": False})
    node["children"][0]["components"][-1]["materials"] = [material]
    return node


def wheel(name, lo, hi):
    """A wheel turning about its own z axis, the vehicle's axle; its trigger is a ground collider."""
    centre = [round((lo[i] + hi[i]) / 2, 4) for i in range(3)]
    r = round((hi[1] - lo[1]) / 2, 4)
    width = round(hi[0] - lo[0], 4)
    return {"name": name, "position": centre, "rotation": [0, 90, 0], "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": r}],
        "children": [{"name": "Tyre", "rotation": [90, 0, 0], "scale": [2 * r, width / 2, 2 * r], "components": [
            {"type": "MeshFilter", "mesh": "primitive:cylinder"},
            {"type": "MeshRenderer", "materials": [WHEEL_MATERIAL]}]}]}


def vehicle(vid):
    name, _colour, body_parts, wheel_parts = generate_looks.VEHICLES[vid]
    body = [spans(m) for m in body_parts()]
    wheels = [spans(m) for m in wheel_parts()]
    material = "looks/materials/vehicle_%d.json" % vid
    limbs = [rope_limb("Rope%d" % i, lo, hi, material) for i, (lo, hi) in enumerate(body)]
    wheel_nodes = [wheel("Wheel%d" % i, lo, hi) for i, (lo, hi) in enumerate(wheels)]
    lo = [min(b[0][i] for b in body + wheels) for i in range(3)]
    hi = [max(b[1][i] for b in body + wheels) for i in range(3)]
    groups = [{"myParts": [ref("vehicle/Ropes/Rope%d" % i)]} for i in range(len(limbs))]
    return {"id": "vehicle", "name": name, "components": [
        {"type": "StringMotocycle", "myType": KINDS[vid], "canDoWheelie": vid in WHEELIE,
         "cachedLocalPosition": [0, 0, 0], "cachedLocalRotation": [0, 0, 0], "cachedLocalScale": [1, 1, 1],
         "wheelRotator": ref("vehicle"), "wheelColliderA": ref("vehicle/Wheels/Wheel0"),
         "wheelColliderB": ref("vehicle/Wheels/Wheel%d" % (len(wheel_nodes) - 1)), "myID": vid},
        {"type": "WheelRotator", "wheels": [ref("vehicle/Wheels/Wheel%d" % i) for i in range(len(wheel_nodes))]},
        {"type": "BoxCollider", "isTrigger": True, "center": [round((lo[i] + hi[i]) / 2, 4) for i in range(3)],
         "size": [round(hi[i] - lo[i], 4) for i in range(3)]},
        {"type": "BikeHealthListner", "motocycleGroups": groups,
         "dieTarget": min(MOST_GROUPS_KEPT, len(groups) - 1)}],
        "children": [
            {"template": generate_looks_template(vid), "name": "Model",
             "overrides": [{"path": "Wheels", "active": False}]},
            {"name": "Wheels", "children": wheel_nodes},
            {"name": "Ropes", "children": limbs}]}


def generate_looks_template(vid):
    return "looks/templates/vehicles/vehicle_%d.json" % vid


def write_all(write):
    for vid in sorted(generate_looks.VEHICLES):
        write(template_path(vid), vehicle(vid))

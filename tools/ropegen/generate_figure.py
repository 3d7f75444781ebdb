#!/usr/bin/env python3
"""Winds the rope figure: for every limb a spline coiled around the limb's bone as the bone turns and
rises under a fixed winder, one point whenever the rope has moved more than the point spacing. Writes
the figure template, the slice of rope its limbs are strung from, the pooled rope spline and rope
node templates and the rope materials under data/. Run from the repository root; the output is committed.

    python3 tools/ropegen/generate_figure.py
"""
import json
import math
import os

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")

# The winder: the limb rises `HEIGHT_SPEED` per second and turns `ROTATIONS_PER_HEIGHT` degrees per
# second under it; a point is kept once it lies more than `POINT_DISTANCE` from the last one.
HEIGHT_SPEED = 0.35
ROTATIONS_PER_HEIGHT = 1260.0
POINT_DISTANCE = 0.045
STEP = 1.0 / 240.0
ROPE_SIZE = 0.13  # drawn rope thickness (the spline mesh's size)
# The slice of rope the limb's spline mesh strings along its length: an open ring of
# `ROPE_RING_SIDES` sides, of unit diameter and two units long on y (laid along the spline by the
# limb's mesh definition). No caps: the slices meet end to end, so a cap would only ever be drawn
# inside the rope. At the figure's size on screen (a rope about ten pixels across) twelve sides
# keep the round silhouette and the shading's falloff of a finer ring.
ROPE_RING = "meshes/rope_ring.mesh.json"
ROPE_RING_SIDES = 12

PLAYER_ROPE = [0.3, 0.6, 1.0, 1]

# Limb slots in the figure's order: name, bone start, bone end (figure space, y up, facing +z), and
# the coil radius along the bone (a function of the height fraction h).
def straight(r):
    return lambda h: r


def bulge(r, lo):
    return lambda h: lo + (r - lo) * math.sin(math.pi * h)


LIMBS = [
    ("LeftKnee", (-0.17, 0.06, 0), (-0.17, 0.52, 0), straight(0.085)),
    ("RightKnee", (0.17, 0.06, 0), (0.17, 0.52, 0), straight(0.085)),
    ("LeftLeg", (-0.16, 0.56, 0), (-0.14, 1.0, 0), straight(0.11)),
    ("RightLeg", (0.16, 0.56, 0), (0.14, 1.0, 0), straight(0.11)),
    ("Belly", (0, 1.0, 0), (0, 1.3, 0), bulge(0.25, 0.2)),
    ("Head", (0, 1.86, 0), (0, 2.34, 0), bulge(0.22, 0.06)),
    ("LeftForearm", (-0.46, 1.3, 0.02), (-0.5, 0.92, 0.08), straight(0.065)),
    ("RightForearm", (0.46, 1.3, 0.02), (0.5, 0.92, 0.08), straight(0.065)),
    ("LeftArm", (-0.36, 1.72, 0), (-0.45, 1.34, 0.02), straight(0.075)),
    ("RightArm", (0.36, 1.72, 0), (0.45, 1.34, 0.02), straight(0.075)),
    ("Body", (0, 1.3, 0), (0, 1.8, 0), bulge(0.28, 0.24)),
]
SLOT = {name: i for i, (name, *_rest) in enumerate(LIMBS)}
LIMB_ENDS = {name: (start, end) for name, start, end, _radius in LIMBS}


def top(name):
    """The upper end of a limb (the higher of its bone's two ends): where it hangs from its joint."""
    start, end = LIMB_ENDS[name]
    return end if end[1] > start[1] else start


# The skeleton the runner's animator turns: (joint, parent joint, figure-space position, limbs it
# carries). Each joint sits where its limbs hinge (hip at the thigh's top, knee at the shin's top,
# shoulder at the upper arm's top, elbow at the forearm's top), so turning it swings them about it.
JOINTS = [
    ("Hips", None, LIMB_ENDS["Belly"][0], ["Belly"]),
    ("Spine", "Hips", LIMB_ENDS["Body"][0], ["Body"]),
    ("Head", "Spine", LIMB_ENDS["Head"][0], ["Head"]),
    ("ArmL", "Spine", top("LeftArm"), ["LeftArm"]),
    ("ForearmL", "ArmL", top("LeftForearm"), ["LeftForearm"]),
    ("ArmR", "Spine", top("RightArm"), ["RightArm"]),
    ("ForearmR", "ArmR", top("RightForearm"), ["RightForearm"]),
    ("LegL", "Hips", top("LeftLeg"), ["LeftLeg"]),
    ("KneeL", "LegL", top("LeftKnee"), ["LeftKnee"]),
    ("LegR", "Hips", top("RightLeg"), ["RightLeg"]),
    ("KneeR", "LegR", top("RightKnee"), ["RightKnee"]),
]


def write(path, value):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def ref(path):
    return {"ref": path}


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def length(v):
    return math.sqrt(sum(c * c for c in v))


def basis(axis):
    """Two unit vectors across the bone's axis."""
    a = [c / length(axis) for c in axis]
    helper = [0, 0, 1] if abs(a[2]) < 0.9 else [1, 0, 0]
    u = [a[1] * helper[2] - a[2] * helper[1], a[2] * helper[0] - a[0] * helper[2], a[0] * helper[1] - a[1] * helper[0]]
    lu = length(u)
    u = [c / lu for c in u]
    w = [a[1] * u[2] - a[2] * u[1], a[2] * u[0] - a[0] * u[2], a[0] * u[1] - a[1] * u[0]]
    return a, u, w


def wind(start, end, radius):
    """The rope points in the limb's own space (origin at the bone's start), from start to end."""
    axis = sub(end, start)
    height = length(axis)
    a, u, w = basis(axis)
    points, last = [], None
    risen, turned = 0.0, 0.0
    while risen <= height:
        h = risen / height
        r = radius(h)
        ang = math.radians(turned)
        p = [a[i] * risen + (u[i] * math.cos(ang) + w[i] * math.sin(ang)) * r for i in range(3)]
        if last is None or length(sub(p, last)) > POINT_DISTANCE:
            points.append(p)
            last = p
        risen += STEP * HEIGHT_SPEED
        turned += STEP * ROTATIONS_PER_HEIGHT
    return points, height


def limb(name, start, end, radius, head, joint):
    points, height = wind(start, end, radius)
    axis = sub(end, start)
    rope = {"name": "Rope", "components": [
        {"type": "SplineComputer", "splineType": "CatmullRom", "space": "Local",
         "points": [{"position": [round(c, 5) for c in p], "normal": [round(c, 4) for c in [a / height for a in axis]]}
                    for p in points]},
        {"type": "SplineMesh", "spline": ref("."), "size": ROPE_SIZE, "channels": [
            {"clipFrom": 0, "clipTo": 1, "autoCount": True, "count": 1,
             "meshes": [{"mesh": ROPE_RING, "scale": [1, 0.025, 1], "rotation": [90, 0, 0]}]}]},
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "materials": ["materials/rope_player.json"]}]}
    mid = [axis[i] * 0.5 for i in range(3)]
    node = {"id": name, "name": name, "position": [round(c, 5) for c in sub(start, joint)], "components": [
        {"type": "StringPart", "isHead": head, "bakedMesh": ref(name + "/Rope")}],
        "children": [rope, {"name": "Emitter", "components": [{"type": "StringEmitter"}]},
                     {"name": "Bone", "position": [round(c, 4) for c in mid]}]}
    return node


def group(*names):
    return {"groupParts": [ref(n) for n in names]}


def tier(*names):
    return [{"myParts": [ref(n) for n in names]}]


# The joints each damage trigger follows: those of the limbs it guards, so the trigger stays on
# them in every pose the clips give (riding reaches the forearms out to the handlebars).
LISTENER_JOINTS = {
    "LegsListner": ["KneeL", "KneeR"],
    "LeftArmListner": ["ForearmL"],
    "RightArmListner": ["ForearmR"],
    "BodyListner": ["Hips", "Spine"],
    "HeadListner": ["Head"],
}
JOINT_AT = {name: at for name, _parent, at, _limbs in JOINTS}
JOINT_PATH = {}
for _name, _parent, _at, _limbs in JOINTS:
    JOINT_PATH[_name] = (JOINT_PATH[_parent] + "/" if _parent else "Rig/") + _name


def anchor_points(name, centre):
    """The points a trigger follows, one under each of its joints, placed in the bind pose so that
    their mean is the trigger's centre: each sits at the centre, moved sideways as far as its joint
    lies from the joints' mean (both shins' points on their own shin)."""
    joints = LISTENER_JOINTS[name]
    mean_x = sum(JOINT_AT[j][0] for j in joints) / len(joints)
    points = []
    for j in joints:
        at = [centre[0] + JOINT_AT[j][0] - mean_x, centre[1], centre[2]]
        points.append((j, {"name": name + "Point", "position": [round(c, 5) for c in sub(at, JOINT_AT[j])]}))
    return points


def listener(name, centre, radius, first, second=(), final=(), dependency=()):
    return {"name": name, "position": list(centre), "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": radius},
        {"type": "LimbAnchor", "points": [ref("figure/" + JOINT_PATH[j] + "/" + name + "Point")
                                          for j in LISTENER_JOINTS[name]]},
        {"type": "HealthListner", "myCharacter": ref("figure"), "myPartsGroups": tier(*first),
         "secondHitPartsGroups": tier(*second) if second else [],
         "finalHitPartsGroups": tier(*final) if final else [],
         "hasDependency": bool(dependency), "dependencyGroup": [ref(n) for n in dependency]}]}


def rig(listeners):
    """The skeleton with every limb hung under its joint, placed so that the bind pose is the
    figure's own: a limb's local position is its start less its joint's figure-space position. A
    joint's children are its limbs first, then its child joints, then the points the damage
    triggers follow."""
    joints = {}
    root = {"name": "Rig", "children": []}
    for name, parent, at, limbs in JOINTS:
        origin = joints[parent][1] if parent else (0, 0, 0)
        node = {"name": name, "position": [round(c, 5) for c in sub(at, origin)],
                "children": [limb(n, s, e, r, n == "Head", at) for n, s, e, r in LIMBS if n in limbs]}
        if name == "Head":
            node["children"] += head_wear()
        joints[name] = (node, at)
        (joints[parent][0]["children"] if parent else root["children"]).append(node)
    for listener_node in listeners:
        for joint, point in anchor_points(listener_node["name"], listener_node["position"]):
            joints[joint][0]["children"].append(point)
    return root


# The looks manager places the eyes in a small frame on the face (its default eyes position is
# given in that frame's units) and hangs the worn hat from the crown of the head.
EYES_FRAME_SCALE = 10.0
EYES_FRAME_AT = [0, 0.01, 0.11]
HAT_ROOT_AT = [0, 0.5, 0]
DEFAULT_EYES = [-0.00031013187, 0.02705019, 0.016583096]


def head_wear():
    eye = lambda name, x: {"name": name, "position": [x, 0, 0], "scale": [0.008] * 3, "components": [
        {"type": "MeshFilter", "mesh": "primitive:sphere"},
        {"type": "MeshRenderer", "materials": ["looks/materials/eye_white.json"]}],
        "children": [{"name": "Pupil", "position": [0, 0, 0.32], "scale": [0.5] * 3, "components": [
            {"type": "MeshFilter", "mesh": "primitive:sphere"},
            {"type": "MeshRenderer", "materials": ["looks/materials/eye_pupil.json"]}]}]}
    return [{"name": "EyesFrame", "position": EYES_FRAME_AT, "scale": [EYES_FRAME_SCALE] * 3, "children": [
        {"name": "Eyes", "position": DEFAULT_EYES, "children": [eye("EyeL", -0.0085), eye("EyeR", 0.0085)]}]},
            {"name": "HatRoot", "position": HAT_ROOT_AT}]


def smoke():
    """The figure's smoke, shown by the skins that ask for it, tinted by them."""
    return {"name": "Smoke", "active": False, "position": [0, 1.2, -0.3], "components": [{
        "type": "ParticleSystem", "looping": True, "playOnAwake": False, "startLifetime": 0.9, "startSpeed": 1.2,
        "startSize": 0.5, "startColor": [1, 1, 1, 0.6], "maxParticles": 60, "rateOverTime": 24,
        "shape": "Sphere", "radius": 0.4, "simulationSpace": "World", "gravityModifier": -0.2,
        "sizeOverLifetime": True, "sizeStart": 0.6, "sizeEnd": 1.8,
        "colorOverLifetime": True, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0]}]}


# The colouring's limb order (knees, legs, belly, body, forearms, arms, head) and the player's
# palette: eight entries from the feet up, all of them gradient keys.
COLOURING_ORDER = ["LeftKnee", "RightKnee", "LeftLeg", "RightLeg", "Belly", "Body", "LeftForearm",
                   "RightForearm", "LeftArm", "RightArm", "Head"]
PLAYER_PALETTE = [[0.3, 0.6, 1.0, 1]] * 8


def colorizer():
    return {"type": "Colorizer", "_stringParts": [ref(n) for n in COLOURING_ORDER],
            "characterColors": PLAYER_PALETTE, "octavesCount": 8}


def figure():
    listeners = [
        listener("LegsListner", (0, 0.35, 0), 0.35, ["LeftKnee", "RightKnee"], ["LeftLeg", "RightLeg"],
                 ["Belly"], ["LeftLeg", "RightLeg"]),
        listener("LeftArmListner", (-0.45, 1.3, 0), 0.25, ["LeftForearm"], ["LeftArm"]),
        listener("RightArmListner", (0.45, 1.3, 0), 0.25, ["RightForearm"], ["RightArm"]),
        listener("BodyListner", (0, 1.4, 0), 0.35, ["Belly"], ["Body"], ["Head"], ["Belly", "Body"]),
        listener("HeadListner", (0, 2.1, 0), 0.3, ["Head"], ["Body"]),
    ]
    character = {"type": "StringCharacter", "maxScaleReachingTime": 3.0,
                 "stringParts": [ref(name) for name, *_ in LIMBS],
                 # A roll finish drains the figure from the feet up (at most 7 groups).
                 "partsGroups": [group("LeftKnee", "RightKnee"), group("LeftLeg", "RightLeg"),
                                 group("LeftForearm", "RightForearm"), group("LeftArm", "RightArm"),
                                 group("Belly"), group("Body"), group("Head")],
                 "partsGroupsScrissors": [group("LeftForearm", "RightForearm"), group("LeftArm", "RightArm"),
                                          group("LeftKnee", "RightKnee"), group("LeftLeg", "RightLeg"),
                                          group("Head"), group("Belly"), group("Body")],
                 "childColliders": [ref("figure/Listners/" + l["name"]) for l in listeners],
                 "myHealthListners": [ref("figure/Listners/" + l["name"]) for l in listeners]}
    return {"id": "figure", "name": "Figure", "components": [character, colorizer()],
            "children": [rig(listeners), {"name": "Listners", "children": listeners}, smoke()]}


def rope_ring():
    """The open ring: two rows of `ROPE_RING_SIDES` + 1 vertices (the last closes the texture's seam),
    at y = -1 and y = 1, every triangle facing out."""
    vertices, normals, uv, triangles = [], [], [], []
    for row, y in enumerate((-1.0, 1.0)):
        for k in range(ROPE_RING_SIDES + 1):
            a = 2.0 * math.pi * k / ROPE_RING_SIDES
            c, s = round(math.cos(a), 6), round(math.sin(a), 6)
            vertices.append([c * 0.5, y, s * 0.5])
            normals.append([c, 0.0, s])
            uv.append([round(k / ROPE_RING_SIDES, 6), float(row)])
    row = ROPE_RING_SIDES + 1
    for k in range(ROPE_RING_SIDES):
        a, c = k, k + row
        triangles += [a, c + 1, a + 1, a, c, c + 1]
    write(ROPE_RING, {"vertices": vertices, "normals": normals, "uv": uv, "triangles": triangles})


def pooled():
    write("templates/rope_spline.json", {"name": "Rope Spline", "tag": "Idle Rope", "active": False, "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["materials/rope_trail.json"]},
        {"type": "RopeRenderer"}]})
    write("templates/rope_node.json", {"name": "Rope Node", "active": False, "components": [{"type": "RopeNode"}]})


def main():
    rope = {"_BaseColor": PLAYER_ROPE, "_MeshClip": 1.0, "_MeshSpline": 1.0}
    write("materials/rope_player.json", {"shader": "Rope", "renderQueue": 3001, "properties": rope})
    # Trails draw the tube's vertex colours along its own uv (not a wound limb).
    write("materials/rope_trail.json", {"shader": "Rope", "properties": dict(rope, _MeshSpline=0.0)})
    write("templates/figure.json", figure())
    rope_ring()
    pooled()


if __name__ == "__main__":
    main()

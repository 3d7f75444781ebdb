"""The finishing touches of how the game looks: a road that reaches under its side walls and
arrives square to the finish gate, blob shadows under the runners and the pickups, and each
theme's sky gradient for the cameras that see the sky behind the sky plane. Called by
generate_game_data.py."""

import math

from nodes import ref

# The side walls stand WALL_GAP beyond the road's edge (their inner faces are where the runner's
# steering stops, half a unit short of them), so the road slab reaches under them by WALL_OVERLAP
# more: no sky shows between the two from any camera above or beside the road.
WALL_THICKNESS = 0.3
WALL_HEIGHT = 1.2
WALL_GAP = 0.1
WALL_OVERLAP = 0.05


def road_slab_width(road_width):
    """How wide the road mesh is: the road and the strips under its walls."""
    return road_width + 2 * (WALL_GAP + WALL_OVERLAP)


def wall_meshes(road_width, side):
    """The mesh definition of one side's wall along a track channel."""
    inner = road_width / 2 + WALL_GAP
    return [{"mesh": "primitive:cube", "scale": [WALL_THICKNESS, WALL_HEIGHT, 1.0],
             "offset": [round(side * (inner + WALL_THICKNESS / 2), 4), WALL_HEIGHT / 2, 0]}]


# The finish (its gate, lanes, ramp and castle island) faces +z wherever the level manager puts
# it, at the track's end; the siege and the score lanes are built along that axis. So each road is
# turned, as one piece about its finish end, until it arrives there heading along +z. Turning it
# whole keeps every station, gap and pickup where it was on the road, and the road's length.

def square_to_finish(points):
    """The track points (finish first) turned about the finish until the road arrives along +z.
    The engine's Catmull-Rom leaves the end point along the chord to the next point, so that chord
    gives the heading; heights stay as they were."""
    fx, _, fz = points[0]["position"]
    nx, _, nz = points[1]["position"]
    heading = math.atan2(fx - nx, fz - nz)
    c, s = math.cos(heading), math.sin(heading)
    turned = []
    for point in points:
        x, y, z = point["position"]
        dx, dz = x - fx, z - fz
        turned.append(dict(point, position=[round(fx + c * dx - s * dz, 3), y, round(fz + s * dx + c * dz, 3)]))
    return turned


# ---------------------------------------------------------------- blob shadows

SHADOW_MESH = "meshes/blob_shadow.mesh.json"
SHADOW_MATERIAL = "materials/blob_shadow.json"
# Drawn blended before the other see-through things (they start at 3000), after every opaque one.
SHADOW_QUEUE = 2600


def blob_shadow_mesh():
    """A unit square on the ground plane (y up, uv across it): the particle shader draws a soft
    round sprite over its uv, the same soft disc a puff of dust is."""
    return {"vertices": [[-0.5, 0, -0.5], [0.5, 0, -0.5], [0.5, 0, 0.5], [-0.5, 0, 0.5]],
            "normals": [[0, 1, 0]] * 4, "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
            # Clockwise seen from above (the engine's winding), so it faces up.
            "triangles": [0, 3, 2, 0, 2, 1]}


# The pickups (yarn, gems, power-ups and keys) lie still on the road where their row put them (a
# moving row only slides them across it), so each carries its shadow as a plain disc child laid
# once at its foot, with no ray cast every frame; it goes and comes with the pickup. The discs
# share the runners' shadow mesh and material, so one instanced draw takes all a camera sees. A
# disc lies level while the road may climb 10 degrees under it: its lift keeps the uphill edge
# out of the road.
PICKUP_SHADOW_LIFT = 0.1
PICKUP_SHADOW_NAME = "Shadow"


def with_pickup_shadow(node, radius):
    """The pickup node with its shadow added as its last child (code reads a pickup's first child
    as its model)."""
    shadow = {"name": PICKUP_SHADOW_NAME, "position": [0, PICKUP_SHADOW_LIFT, 0],
              "scale": [round(2 * radius, 3), 1, round(2 * radius, 3)], "components": [
                  {"type": "MeshFilter", "mesh": SHADOW_MESH},
                  {"type": "MeshRenderer", "materials": [SHADOW_MATERIAL]}]}
    return dict(node, children=node.get("children", []) + [shadow])


def write_all(write):
    write(SHADOW_MESH, blob_shadow_mesh())
    write(SHADOW_MATERIAL, {"shader": "Particles", "renderQueue": SHADOW_QUEUE,
                            "properties": {"_BaseColor": [0.05, 0.05, 0.12, 0.45]}})


# ---------------------------------------------------------------- skies

def sky_gradient_component(top, horizon, ground):
    """The theme's sky for every camera clearing to the skybox (the menu, the finishes, the siege):
    shown with the theme's sky plane, it gives the scene's skybox the plane's colours."""
    return {"type": "SkyGradient", "skyColor": top, "horizonColor": horizon, "groundColor": ground}


def blob_shadows():
    """The shadows of the player's runner and the race opponent, each following its runner."""
    def follower(name, target):
        return {"name": name, "components": [
            {"type": "MeshFilter", "mesh": SHADOW_MESH}, {"type": "MeshRenderer", "materials": [SHADOW_MATERIAL]},
            {"type": "BlobShadow", "target": ref(target), "radius": 0.8, "lift": 0.03, "maxHeight": 6.0,
             "groundLayer": "Ground"}]}
    return [{"name": "BlobShadows", "children": [follower("PlayerShadow", "player"),
                                                  follower("OpponentShadow", "opponent")]}]

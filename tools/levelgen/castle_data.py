"""The enemy castle's scene content: the castle object with its manager, breaker and explosion,
its island, the debris burst, the owner labels, and the pools a castle is built from (2,000
pieces, the parts, the spare boxes). The pools are templates of their own, written compactly: the
game scene and its variation "b" both instance them.

    castle_data.write_templates()      # once
    objects.append(castle_data.enemy_castle())
"""
import json
import os

from nodes import mesh, ref

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")

PIECES = 2000
PARTS = 64
BOXES = 400
TIERS = 10
# Where the castle's island lies in the game scene until the siege moves it behind its finish.
CASTLE_POSITION = [0, 0, -400]
ISLAND_RADIUS = 40


def piece_pool():
    piece = {"name": "Piece", "layer": "CastlePiece", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "enabled": False},
        {"type": "Rigidbody", "isKinematic": True, "maxDepenetrationVelocity": 2.5},
        {"type": "CapsuleCollider", "enabled": False}]}
    # Idle pieces wait under an inactive root: out of the frame and out of the physics world until
    # a castle build parents them under its parts.
    return {"name": "Pieces", "active": False, "children": [dict(piece) for _ in range(PIECES)]}


def part_pool():
    part = {"name": "Part", "layer": "CastleChunck", "active": False, "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]}
    return {"name": "Parts", "children": [dict(part) for _ in range(PARTS)]}


def box_pool():
    box = {"name": "Box", "layer": "CastlePiece", "active": False, "components": [{"type": "BoxCollider"}]}
    return {"name": "Boxes", "children": [dict(box) for _ in range(BOXES)]}


def debris():
    """Stone chips and dust thrown out where the ball hits; scaled by the explosion's radius."""
    chips = {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 1.2,
             "startLifetime": 1.2, "startSpeed": 14, "startSize": 0.6, "startColor": [0.72, 0.68, 0.6, 1],
             "maxParticles": 160, "rateOverTime": 0, "bursts": [{"time": 0, "count": 160}],
             "shape": "Sphere", "radius": 1.0, "gravityModifier": 2.0, "simulationSpace": "World",
             "sizeOverLifetime": True, "sizeStart": 1.0, "sizeEnd": 0.0}
    dust = dict(chips, startSpeed=4, startSize=2.5, startColor=[0.9, 0.88, 0.82, 0.6], maxParticles=40,
                bursts=[{"time": 0, "count": 40}], gravityModifier=-0.1, startLifetime=1.5, duration=1.5)
    return {"name": "Debris", "components": [chips], "children": [{"name": "Dust", "components": [dust]}]}


def owner_labels():
    """The castle owner's name and level for the siege screen, and the raid's island title; hidden
    until the siege's screens show them."""
    def label(name, y):
        return {"name": name, "components": [
            {"type": "RectTransform", "anchorMin": [0.05, y], "anchorMax": [0.95, y + 0.05], "sizeDelta": [0, 0]},
            {"type": "Text", "fontSize": 44, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}
    return {"name": "OwnerLabels", "active": False, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
        "children": [label("OpponentName", 0.88), label("RaidTitle", 0.82)]}


def write_compact(path, value):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(value, f, separators=(",", ":"))
        f.write("\n")


def write_templates():
    write_compact("templates/castle/pieces.json", piece_pool())
    write_compact("templates/castle/parts.json", part_pool())
    write_compact("templates/castle/boxes.json", box_pool())
    write_compact("materials/castle_island.json", {"shader": "Lit", "properties": {"_BaseColor": [0.5, 0.72, 0.38, 1]}})


def enemy_castle():
    """The castle object (its pose is the explosion's frame too, so saved damage replays in place)."""
    return {"id": "enemyCastle", "name": "EnemyCastle", "position": CASTLE_POSITION, "components": [
        {"type": "EnemyCastleManager", "CastleBreaker": ref("enemyCastle"),
         "piecesPoolRoot": ref("enemyCastle/Pieces"), "partsPoolRoot": ref("enemyCastle/Parts"),
         "boxesRoot": ref("enemyCastle/Boxes"), "NamesModel": "config/names.json",
         "castleModels": ["castles/castle_%02d.json" % t for t in range(1, TIERS + 1)],
         "opponentUsernameText": ref("enemyCastle/OwnerLabels/OpponentName"),
         "raidUsernameText": ref("enemyCastle/OwnerLabels/RaidTitle")},
        {"type": "EnemyCastleBreaker", "castle": ref("enemyCastle"), "groundExtents": [ISLAND_RADIUS, 0.1, ISLAND_RADIUS]}],
        "children": [
            # Its top is the castle's ground (y = 0); fallen pieces land on its box.
            mesh("Island", "cylinder", "materials/castle_island.json", position=(0, -2, 0),
                 scale=(2 * ISLAND_RADIUS, 2, 2 * ISLAND_RADIUS), layer="Ground",
                 components=[{"type": "MeshFilter", "mesh": "primitive:cylinder"},
                             {"type": "MeshRenderer", "materials": ["materials/castle_island.json"]},
                             {"type": "BoxCollider", "size": [1, 2, 1]}]),
            {"name": "Explosion", "components": [
                {"type": "SphereCastExplosion", "castleBreaker": ref("enemyCastle"),
                 "derbis": ref("enemyCastle/Explosion/Debris"),
                 # Full push at the centre, a third of it at the sphere's edge.
                 "forcFocusCurve": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": -0.67},
                                             {"time": 1, "value": 0.33, "inTangent": -0.67, "outTangent": 0}]}}],
             "children": [debris()]},
            owner_labels(),
            {"template": "templates/castle/pieces.json"},
            {"template": "templates/castle/parts.json"},
            {"template": "templates/castle/boxes.json"}]}

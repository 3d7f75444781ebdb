"""The raid of a fallen castle's island: the five dig marks on the island behind the castle
finish (layer "Interactable"), the hole template with its shovel, its strike animation and its
effects, and the raid screen's dig controls (the shovel counter, the loot displays, the tutorial
hand, the two video digs and the no-thanks that ends the level).

    island_data.write_all(write)   # the template, its animation, materials and the dig sound's use
    island_data.add_to(objects)    # fills the game scene's IslandLoot and raid screen

The marks lie on the island where the raid camera looks, above the raid screen's card, so every
mark is in sight and none sits under a control.
"""

import os
import sys

from nodes import mesh, ref
import siege_data

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402

LOOT = siege_data.PATH + "IslandLoot"
RAID = "ui/CastleRaid"
CONTROLS = RAID + "/Loot"
TEMPLATE = "templates/loot_shovel.json"
CONTROLLER = "animation/loot_shovel.controller.json"
CLIP = "animation/loot_shovel/dig.clip.json"
# In the finish marker's frame: around the fallen castle (siege_data.CASTLE_Z), nearest first.
MARKS = [(-13, 113), (13, 115), (0, 123), (-9, 133), (10, 136)]
MARK_SCALE = 0.35
STRIKES = 5
STRIKE = 0.8  # seconds of one strike cycle

SOIL = "materials/loot_soil.json"
PIT = "materials/loot_pit.json"
MARK = "materials/loot_mark.json"
METAL = "materials/loot_metal.json"
WOOD = "materials/loot_wood.json"


def write_all(write):
    write(SOIL, {"shader": "Lit", "properties": {"_BaseColor": [0.62, 0.44, 0.26, 1]}})
    write(PIT, {"shader": "Unlit", "properties": {"_BaseColor": [0.2, 0.12, 0.07, 1]}})
    write(MARK, {"shader": "Unlit", "properties": {"_BaseColor": [0.92, 0.18, 0.16, 1]}})
    write(METAL, {"shader": "Lit", "properties": {"_BaseColor": [0.78, 0.8, 0.86, 1]}})
    write(WOOD, {"shader": "Lit", "properties": {"_BaseColor": [0.72, 0.46, 0.22, 1]}})
    write(CLIP, dig_clip())
    write(CONTROLLER, {"parameters": [], "layers": [
        {"name": "Base", "weight": 1, "defaultState": "Dig", "states": [{"name": "Dig", "clip": CLIP}]}]})
    write(TEMPLATE, hole())


def dig_clip():
    """One strike: the shovel rises, drives into the hole (Progress), throws the soil up and comes
    back (AnimationEnd, just before the cycle repeats)."""
    def keys(points):
        return [{"t": round(t * STRIKE, 3), "v": list(v)} for t, v in points]
    return {"name": "Dig", "length": STRIKE, "loop": True, "interpolation": "smooth", "curves": [
        {"path": "Shovel", "property": "position",
         "keys": keys([(0, (1.5, 4.5, -1)), (0.4, (0.6, 0.6, 0)), (0.7, (1.2, 2.5, -1.5)), (1, (1.5, 4.5, -1))])},
        {"path": "Shovel", "property": "rotation",
         "keys": keys([(0, (-20, 0, 18)), (0.4, (-30, 0, 12)), (0.7, (25, 0, 22)), (1, (-20, 0, 18))])}],
        "events": [{"time": round(0.4 * STRIKE, 3), "method": "Progress"},
                   {"time": round(0.95 * STRIKE, 3), "method": "AnimationEnd"}]}


def burst(name, colour, count, speed, size, lifetime, gravity, position=(0, 0.5, 0)):
    return {"name": name, "position": list(position), "components": [{
        "type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": lifetime,
        "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": colour,
        "maxParticles": count, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
        "shape": "Cone", "angle": 30, "radius": 1.0, "gravityModifier": gravity, "simulationSpace": "World",
        "sizeOverLifetime": True, "sizeStart": 1.0, "sizeEnd": 0.3}]}


def hole():
    root = "hole/"
    shovel = {"name": "Shovel", "position": [1.5, 4.5, -1], "rotation": [-20, 0, 18], "children": [
        mesh("Blade", "cube", METAL, position=(0, 1.1, 0), scale=(1.7, 2.2, 0.25)),
        mesh("Shaft", "cylinder", WOOD, position=(0, 5.2, 0), scale=(0.32, 3.0, 0.32)),
        mesh("Grip", "cube", WOOD, position=(0, 8.3, 0), scale=(1.5, 0.35, 0.35))]}
    pit = {"name": "Hole", "scale": [0, 1, 0], "children": [
        mesh("Rim", "cylinder", SOIL, position=(0, 0.12, 0), scale=(7.5, 0.12, 7.5)),
        mesh("Pit", "cylinder", PIT, position=(0, 0.2, 0), scale=(5.8, 0.06, 5.8))]}
    return {"id": "hole", "name": "LootShovel", "components": [
        {"type": "LootHole", "holeMesh": ref(root + "Hole"), "shovel": ref(root + "Shovel"),
         "digFX": ref(root + "DigFX"), "digSFX": ref(root + "DigSound"), "gemPS": ref(root + "GemBurst"),
         "hammerPS": ref(root + "HammerBurst"), "numberOfShovels": STRIKES},
        {"type": "Animator", "controller": CONTROLLER}],
        "children": [pit, shovel,
                     burst("DigFX", [0.55, 0.38, 0.2, 1], 16, 7, 0.9, 0.7, 1.5),
                     {"name": "DigSound", "components": [
                         {"type": "AudioSource", "clip": "sounds/dig.wav", "volume": 0.8, "playOnAwake": False}]},
                     burst("GemBurst", [0.35, 0.9, 1.0, 1], 30, 14, 1.1, 1.2, 1.2),
                     burst("HammerBurst", [1.0, 0.62, 0.18, 1], 24, 12, 1.3, 1.2, 1.2)]}


def mark(i, x, z):
    # Drawn and hit at 1 / MARK_SCALE: the mark pulses between its own scale and 0.42.
    k = 1 / MARK_SCALE
    return {"name": "Mark%d" % i, "layer": "Interactable", "position": [x, 0.15, z],
            "scale": [MARK_SCALE] * 3, "components": [{"type": "BoxCollider", "size": [4.5 * k, 1.5, 4.5 * k]}],
            "children": [mesh("Stroke%d" % s, "cube", MARK, rotation=(0, angle, 0), scale=(5 * k, 0.2, 1.1 * k))
                         for s, angle in enumerate((45, -45))]}


def island_loot():
    c = CONTROLS + "/"
    return {"name": "IslandLoot", "components": [{
        "type": "IslandLoot", "lootPointsROOT": ref(LOOT + "/LootPoints"),
        "lootPoints": [ref(LOOT + "/LootPoints/Mark%d" % i) for i in range(len(MARKS))],
        "lootShovel": TEMPLATE, "noThanksButton": ref(RAID + "/Panel/Continue"),
        "shovelCounter": ref(c + "Shovels/Count"),
        "rewardsDisplays": [ref(c + "Displays/Loot%d" % i) for i in range(len(MARKS))],
        "tutorial": ref(c + "Hand"), "rv1": ref(c + "GemDig"), "rv2": ref(c + "HammerDig"),
        "rt1": ref(c + "GemDig/Label"), "rt2": ref(c + "HammerDig/Label")}],
        "children": [{"name": "LootPoints", "active": False,
                      "children": [mark(i, x, z) for i, (x, z) in enumerate(MARKS)]}]}


def video_dig(name, method, sprite_name):
    b = style.button(name, "+0", sprite_name, size=(330, 140), font_size=60, icon_name="video",
                     on_click=[{"target": ref(LOOT), "method": method}])
    b["active"] = False
    # The label is the offer's text, one level below the button.
    b["children"] = [c for c in b["children"] if c["name"] != "Label"] + [
        style.label("Label", "+0", 60, stretch=((0, 0), (1, 1)), size=(-120, -24), position=(50, 8),
                    outline_colour=style.BUTTONS[sprite_name])]
    return b


def controls():
    counter = style.panel("Shovels", [
        style.label("Title", "SHOVELS", 34, style.TEXT_DARK, outline=False, anchor=(0.5, 1), pivot=(0.5, 1),
                    position=(0, -14), size=(220, 56)),
        style.label("Count", "3", 84, anchor=(0.5, 0), pivot=(0.5, 0), position=(0, 12), size=(200, 110))],
        colour=(0.93, 0.88, 0.8, 1), anchor=(0.12, 0.17), size=(200, 180))
    # The displays' rich text sets its gem at 22 units: the group is drawn at 2.5 times that.
    displays = style.node("Displays", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [
        style.node("Loot%d" % i, style.label("", "+0", 34, outline_width=2, size=(400, 60))["components"],
                   active=False) for i in range(len(MARKS))], scale=[2.5, 2.5, 1])
    hand = style.icon("Hand", "hand", 190, anchor=(0.5, 0.5), pivot=(0.3, 0.9))
    hand["active"] = False
    return style.node("Loot", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))],
                      [counter, displays, video_dig("GemDig", "CollectR1", "button_green"),
                       video_dig("HammerDig", "CollectR2", "button_orange"), hand])


def _find(nodes, name):
    return next(n for n in nodes if n.get("name") == name or n.get("id") == name)


def add_to(objects):
    """Puts the island's loot into the castle finish and its controls on the raid screen: the raid
    screen's continue becomes the no-thanks, hidden until the three shovels are spent."""
    finish = _find(_find(objects, "finish")["children"], "CastleFinish")
    kids = finish["children"]
    kids[kids.index(_find(kids, "IslandLoot"))] = island_loot()
    raid = _find(_find(objects, "ui")["children"], "CastleRaid")
    panel = _find(raid["children"], "Panel")
    no_thanks = _find(panel["children"], "Continue")
    no_thanks["active"] = False
    _find(no_thanks["children"], "Label")["components"][1]["text"] = "NO THANKS"
    _find(panel["children"], "Hint")["components"][1]["text"] = "Tap the marks to dig up the castle's loot!"
    raid["children"].append(controls())
    return objects

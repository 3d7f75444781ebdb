"""The developer tools of the game scene: a panel in the settings screen (the cheat-code field,
the quality panel, the reward log and the debug-view switch), and the render helpers and view aids
placed on the scene's own objects: the occlusion culler over the castle builder's castles, the
springy motion on the hats that carry a tip, the cull-proof mesh on the castle island and the
emitter markers on the runner's limbs.

The panel carries DeveloperOnly, so it is there only with rope-run --dev (or a developer build); a
player's run destroys it as the scene wakes. The cheat codes themselves are data/config/dev.json
(hand-authored), never part of the scene.

    objects = devtools_data.decorate(objects)   # last, over the finished object list
"""
import json
import os

import core_templates
from economy_ui import rect, text
from nodes import ref

CANVAS_ID = "devTools"
PANEL_COLOUR = [0.1, 0.1, 0.12, 0.8]
LABEL_COLOUR = [1, 1, 1, 1]
FIELD_COLOUR = [1, 1, 1, 1]
# Far clip = slider value x 1000: the slider starts where the cameras' authored 5000 units are.
DRAW_DISTANCE = (0.1, 5.0, 5.0)


def label(value, size=34):
    return text(value, size, colour=LABEL_COLOUR)


def cheat_field():
    """The text field the console reads on submit (Return); its image is what flashes red."""
    path = CANVAS_ID + "/Panel/CheatField"
    return {"name": "CheatField", "components": [
        rect((0.04, 0.82), (0.96, 0.96)),
        {"type": "Image", "color": FIELD_COLOUR},
        {"type": "InputField", "textComponent": ref(path + "/Text"), "placeholder": ref(path + "/Placeholder"),
         "characterLimit": 24}],
        "children": [
            {"name": "Text", "components": [rect((0.04, 0), (0.96, 1)),
                                            text("", 36, "MiddleLeft", colour=[0.1, 0.1, 0.1, 1])]},
            {"name": "Placeholder", "components": [rect((0.04, 0), (0.96, 1)),
                                                   text("cheat code", 36, "MiddleLeft", colour=[0.5, 0.5, 0.5, 1])]}]}


def button(name, caption, lo, hi, method, argument=None):
    """A panel button calling `method` on the panel's root."""
    call = {"target": ref(CANVAS_ID), "method": method}
    if argument is not None:
        call["argument"] = argument
    return {"name": name, "components": [
        rect(lo, hi), {"type": "Image", "color": [0.3, 0.3, 0.36, 1]},
        {"type": "Button", "onClick": [call]}],
        "children": [{"name": "Label", "components": [rect((0, 0), (1, 1)), label(caption, 30)]}]}


def draw_distance_slider():
    lo, hi, value = DRAW_DISTANCE
    path = CANVAS_ID + "/Panel/DrawDistance/"
    return {"name": "DrawDistance", "components": [
        rect((0.04, 0.42), (0.96, 0.56)),
        {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value,
         "fillRect": ref(path + "FillArea/Fill"), "handleRect": ref(path + "Handle")}],
        "children": [
            {"name": "Background", "components": [rect((0, 0.35), (1, 0.65)), {"type": "Image", "color": [0.4, 0.4, 0.4, 1]}]},
            {"name": "FillArea", "components": [rect((0, 0.35), (1, 0.65))], "children": [
                {"name": "Fill", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0.4, 0.8, 1, 1]}]}]},
            {"name": "Handle", "components": [rect((0, 0), (0, 1), size=(40, 0)), {"type": "Image", "color": [1, 1, 1, 1]}]}]}


def quality_panel_fields():
    """The panel's objects: the scenery it switches, the rig's virtual cameras, the slider."""
    return {"type": "GameQualityComander", "trackedObjects": [ref("themes")],
            "virtaulCameras": [ref("cameraRig/" + name) for name, _, _, _ in core_templates.ACTION_CAMERAS],
            "drawDistanceSlider": ref(CANVAS_ID + "/Panel/DrawDistance")}


def devtools_canvas():
    """Under the settings card, shown while the settings panel is: drawn over it (its canvas sorts
    above the panel's) so it takes its own clicks."""
    return {"id": CANVAS_ID, "name": "DevToolsCanvas", "components": [
        {"type": "DeveloperOnly", "shownWith": ref(SETTINGS + "/Panel")}, {"type": "RectTransform"},
        {"type": "Canvas", "sortingOrder": 21},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"},
        {"type": "CheatcodeScript", "_inputField": ref(CANVAS_ID + "/Panel/CheatField")},
        quality_panel_fields(), {"type": "DebugRewards"}, {"type": "DebugViewToggle"},
        {"type": "EmitterDebugRig", "figure": ref("player"), "percent": 1.0}],
        "children": [{"name": "Panel", "components": [
            rect((0.1, 0.06), (0.9, 0.29)), {"type": "Image", "color": PANEL_COLOUR}],
            "children": [
                cheat_field(),
                button("SceneryToggle", "scenery", (0.04, 0.62), (0.48, 0.78), "SetObject", 0),
                button("LowQuality", "low quality", (0.52, 0.62), (0.96, 0.78), "SetLow"),
                {"name": "DrawDistanceLabel", "components": [rect((0.04, 0.56), (0.96, 0.62)), label("draw distance", 26)]},
                draw_distance_slider(),
                button("RewardLog", "log rewards", (0.04, 0.22), (0.48, 0.38), "Log"),
                button("DebugView", "debug view", (0.52, 0.22), (0.96, 0.38), "Toggle")]}]}


# ---------------------------------------------------------------- helpers on the scene's objects

SETTINGS = "settingsPanel"
DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
BUILDER_CASTLES = "templates/builder/castles.json"
# The springy tip: how far a link turns per unit it moved, and how much of the return it keeps.
HAT_SWAY = {"elasticity": 25.0, "slackness": 0.5}


def find(nodes, test):
    for n in nodes:
        if test(n):
            return n
        hit = find(n.get("children", []), test)
        if hit:
            return hit
    return None


def castle_culler(root_id):
    """One culler per builder castle, over the castle's own renderers (paths into the template)."""
    with open(os.path.join(DATA, BUILDER_CASTLES)) as f:
        turntable = json.load(f)
    cullers = []

    def renderers(node, path, out):
        if any(c["type"] == "MeshRenderer" for c in node.get("components", [])):
            out.append(ref(path))
        for child in node.get("children", []):
            renderers(child, path + "/" + child["name"], out)

    for castle in turntable.get("children", []):
        found = []
        renderers(castle, root_id + "/" + castle["name"], found)
        cullers.append({"name": "Culling" + castle["name"], "components": [
            {"type": "DynamicOcclusionCulling", "voxelSize": 1.0, "renderers": found}]})
    return {"name": "CastleCulling", "children": cullers}


def decorate(objects):
    """Puts the panel into the settings screen and the helpers on their objects."""
    settings = find(objects, lambda n: n.get("id") == SETTINGS)
    settings.setdefault("children", []).append(devtools_canvas())
    # Escape quits: a developer's way out of a windowed run at any moment, not only while the panel
    # shows (the back key has no meaning for players yet, and scripted runs press it without
    # meaning to end).
    objects.append({"name": "DeveloperQuit", "components": [{"type": "DeveloperOnly"}, {"type": "Quit"}]})
    for hat in find(objects, lambda n: n.get("id") == "hats")["children"]:
        if hat.get("children"):
            hat.setdefault("components", []).append(dict({"type": "ElasticEffect"}, **HAT_SWAY))
    island = find(objects, lambda n: n.get("id") == "enemyCastle")
    island = find(island["children"], lambda n: n.get("name") == "Island")
    island["components"].append({"type": "FrustrumCullindDisabler"})
    world = find(objects, lambda n: n.get("id") == "builderWorld")
    world["children"].append(castle_culler("builderCastles"))
    return objects

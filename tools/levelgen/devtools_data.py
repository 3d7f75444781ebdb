"""The developer tools canvas of the game scene: the cheat-code field and the quality panel. The
canvas carries DeveloperOnly, so it is there only with rope-run --dev (or a developer build); a
player's run destroys it as the scene wakes. The cheat codes themselves are data/config/dev.json
(hand-authored), never part of the scene."""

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
    """A small panel at the left of the screen, over the run's canvases so it takes its clicks."""
    return {"id": CANVAS_ID, "name": "DevToolsCanvas", "components": [
        {"type": "DeveloperOnly"}, {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 60},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"},
        {"type": "CheatcodeScript", "_inputField": ref(CANVAS_ID + "/Panel/CheatField")},
        quality_panel_fields(), {"type": "DebugRewards"},
        # Escape quits: a developer's way out of a windowed run (the back key has no meaning for
        # players yet, and scripted runs press it without meaning to end).
        {"type": "Quit"}],
        "children": [{"name": "Panel", "components": [
            rect((0.02, 0.5), (0.5, 0.72)), {"type": "Image", "color": PANEL_COLOUR}],
            "children": [
                cheat_field(),
                button("SceneryToggle", "scenery", (0.04, 0.62), (0.48, 0.78), "SetObject", 0),
                button("LowQuality", "low quality", (0.52, 0.62), (0.96, 0.78), "SetLow"),
                {"name": "DrawDistanceLabel", "components": [rect((0.04, 0.56), (0.96, 0.62)), label("draw distance", 26)]},
                draw_distance_slider(),
                button("RewardLog", "log rewards", (0.04, 0.22), (0.96, 0.38), "Log")]}]}


def scene_objects():
    return [devtools_canvas()]

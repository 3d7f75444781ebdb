"""The popups between a won level and its Win screen: the hat offer (its controls on the HatOffer
screen, and its 3D scene: a turntable with the offerable hats and the unlocked mark, with its own
camera), the background behind the chest room and the new-vehicle screen, and the new-vehicle
screen's two variants (opened by a video, or as the pop-up after the second level).

    objects = popup_ui.add_to(objects)   # fills the screens and points the hub at them
"""

import copy
import os
import sys

import looks_data
from nodes import mesh, ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402

ENV = "hatOffer"
# Far from the tracks, the shop's podium and the builder's world.
STAGE = (400.0, 120.0, -400.0)
HAT_SCALE = 1.9
FIRST_TRACK_HAT = 6

GLOW = "materials/hat_offer_glow.json"
FLOOR = "materials/hat_offer_floor.json"
BADGE = "materials/hat_offer_badge.json"


def write_all(write):
    write(GLOW, {"shader": "Unlit", "properties": {"_BaseColor": [1.0, 0.86, 0.4, 1]}})
    write(FLOOR, {"shader": "Lit", "properties": {"_BaseColor": [0.42, 0.3, 0.66, 1]}})
    write(BADGE, {"shader": "Unlit", "properties": {"_BaseColor": [0.3, 0.85, 0.35, 1]}})


def hat_models():
    hats = looks_data.read("looks/hats.json")["hats"][FIRST_TRACK_HAT:]
    out = []
    for hat in hats:
        model = copy.deepcopy(hat)
        model["active"] = False
        model["position"] = [0, 0, 0]
        model["scale"] = [HAT_SCALE] * 3
        out.append(model)
    return out


def environment():
    """The offer's scene: child 0 the stage with the turntable, child 1 the marks (its first child
    the unlocked mark), and the camera that draws it over the game while it is shown."""
    x, y, z = STAGE
    stage = {"name": "Stage", "children": [
        mesh("Podium", "cylinder", GLOW, position=(0, -0.25, 0), scale=(3.2, 0.12, 3.2)),
        mesh("Floor", "plane", FLOOR, position=(0, -0.4, 0), scale=(6, 1, 6)),
        {"name": "Turntable", "components": [], "children": hat_models()}]}
    unlocked = {"name": "Unlocked", "active": False, "position": [0, 2.6, -0.6], "children": [
        mesh("Badge", "sphere", BADGE, scale=(0.9, 0.9, 0.2)),
        {"name": "Label", "position": [0, 0, -0.2], "components": [
            {"type": "WorldText", "text": "YOURS!", "color": [1, 1, 1, 1], "alignment": "Center"}]}]}
    camera = {"name": "Camera", "position": [0, 1.9, -6.0], "rotation": [12, 0, 0], "components": [
        {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 100, "depth": 6,
         "clearFlags": "SolidColor", "backgroundColor": [0.3, 0.22, 0.5, 1]}]}
    return {"id": ENV, "name": "HatOfferEnv", "active": False, "position": [x, y, z], "children": [
        stage, {"name": "Marks", "children": [unlocked]}, camera]}


def hat_offer_screen(canvas):
    ui = style.node("HatOfferUI", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [
        style.button("Unlock", "UNLOCK", "button_green", size=(620, 190), icon_name="video",
                     on_click=[{"target": ref("managers"), "method": "UnlockOfferHat"}],
                     anchor=(0.5, 0.2), position=(0, 0)),
        style.button("Close", "NO THANKS", "button", size=(460, 130), font_size=60,
                     on_click=[{"target": ref("ui"), "method": "CloseHatOffer"}],
                     anchor=(0.5, 0.09), position=(0, 0)),
        style.label("Title", "NEW HAT!", 120, anchor=(0.5, 0.68)),
        style.label("Hint", "Keep the hat you found on the track?", 52, anchor=(0.5, 0.625))])
    canvas["children"] = [ui]
    # The unlock pops in and pulses as every screen's video button does; the no-thanks follows.
    screen = next(c for c in canvas["components"] if c["type"] == "UIScreen")
    screen["rewardedButtons"] = [{"buttonRect": ref("ui/HatOffer/HatOfferUI/Unlock"),
                                  "noThanksButtonRect": ref("ui/HatOffer/HatOfferUI/Close"), "noThanksDelay": 1.0}]
    return canvas


def vehicle_variant(name, title, hint, on_click):
    card = style.panel("Card", [
        style.label("Title", title, 96, style.TEXT_DARK, outline=False, anchor=(0.5, 1), pivot=(0.5, 1),
                    position=(0, -60)),
        style.label("Hint", hint, 48, style.TEXT_DARK, outline=False, anchor=(0.5, 0.5), position=(0, 40)),
        style.button("Next", "NEXT", "button_green", size=(520, 170), on_click=on_click,
                     anchor=(0.5, 0), pivot=(0.5, 0), position=(0, 60))],
        size=(900, 720), anchor=(0.5, 0.5))
    return style.node(name, [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [card], active=False)


def new_vehicle_screen(canvas):
    canvas["children"] = [
        vehicle_variant("VehRV", "NEW VEHICLE!", "The bike is yours: ride it from the start line.",
                        [{"target": ref("ui"), "method": "CloseVehScreen"}]),
        # The pop-up's next is wired in code, once.
        vehicle_variant("VehNRV", "NEW VEHICLE!", "A bike waits for you at the start line.", [])]
    return canvas


def chest_background():
    """Behind the chest room and the new-vehicle screen (the screens draw at order 10)."""
    return style.node("ChestBackground", [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 9},
        {"type": "CanvasScaler", "screenMatchMode": "Expand"}], [
        style.node("Fill", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                            {"type": "Image", "color": [0.3, 0.22, 0.5, 1], "raycastTarget": True}]),
        style.node("Glow", [style.rect(anchor=(0.5, 0.55), size=(1400, 1400)),
                            {"type": "Image", "sprite": style.sprite("circle"), "color": [1, 0.86, 0.45, 0.25],
                             "raycastTarget": False}])], active=False)


def _find(nodes, name):
    return next(n for n in nodes if n.get("name") == name or n.get("id") == name)


def add_to(objects):
    root = _find(objects, "ui")
    screens = root["children"]
    hat_offer_screen(_find(screens, "HatOffer"))
    new_vehicle_screen(_find(screens, "NewVeh"))
    screens.append(chest_background())
    models = len(looks_data.read("looks/hats.json")["hats"]) - FIRST_TRACK_HAT
    hub = next(c for c in root["components"] if c["type"] == "UIManager")
    hub.update({
        "hatOfferENV": ref(ENV), "hatOfferUI": ref("ui/HatOffer/HatOfferUI"),
        "hatsModels": [ref(ENV + "/Stage/Turntable/Hat%d" % (i + FIRST_TRACK_HAT)) for i in range(models)],
        "hatsModelOfferRoot": ref(ENV + "/Stage/Turntable"), "chestBG": ref("ui/ChestBackground"),
        "vehProgressionRV": ref("ui/NewVeh/VehRV"), "vehProgressionNRV": ref("ui/NewVeh/VehNRV"),
        "newVehicleNextButton": ref("ui/NewVeh/VehNRV/Card/Next"), "_shopBehaivour": ref("ui/ShopRoom")})
    objects.append(environment())
    return objects

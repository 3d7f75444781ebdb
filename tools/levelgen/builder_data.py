"""The castle builder's scene content: the builder object with its CastleScript, its own little
world far below the track (the turntable with the player's castles, the backdrop planes, the island,
the fake shadow, the impact particles and the builder's camera), the CastleBuilder screen's content
and the main menu's preview control.

The castles themselves come from tools/buildergen (the turntable template and the castle records);
run it before this generator.

    objects.append(builder_data.builder())
    ui = builder_data.with_builder_screen(ui_screens.ui_root(...))
"""
import json
import os
import sys

from nodes import mesh, ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
RECORDS = "castles/builder_castles.json"
# The builder's world lies far below the track: out of the follow camera's reach, and the builder
# camera's far plane stops short of the level.
ORIGIN = [0, -2000, 0]
SCREEN = "ui/CastleBuilder"
CONTENT = SCREEN + "/Content"
GRAPHICS = CONTENT + "/Graphics"


def write_materials(write):
    write("materials/builder_plane_a.json", {"shader": "Unlit", "properties": {"_BaseColor": [0.55, 0.78, 0.95, 1]}})
    write("materials/builder_plane_b.json", {"shader": "Unlit", "properties": {"_BaseColor": [0.55, 0.78, 0.95, 1]}})
    write("materials/builder_island_base.json", {"shader": "VerticalFog", "properties": {
        "_BaseColor": [0.52, 0.4, 0.3, 1], "_VerticalFogColor": [0.55, 0.78, 0.95, 1],
        "_VerticalFogStart": -2, "_VerticalFogEnd": -12}})
    write("materials/builder_island_top.json", {"shader": "Lit", "properties": {"_BaseColor": [0.46, 0.74, 0.36, 1]}})
    write("materials/builder_shadow.json", {"shader": "Unlit", "properties": {"_BaseColor": [0.2, 0.3, 0.15, 0.6]}})


def castle_records():
    """The castle records as the builder reads them: the paths under the turntable become references
    into the turntable instance."""
    with open(os.path.join(DATA, RECORDS), encoding="utf-8") as f:
        records = json.load(f)
    turntable = "builderCastles/"
    out = []
    for r in records:
        c = dict(r)
        c["castleRoot"] = ref(turntable + r["castleRoot"])
        c["renderers"] = [ref(turntable + p) for p in r["renderers"]]
        c["childRenderers"] = [ref(turntable + p) for p in r["childRenderers"]]
        out.append(c)
    return out


def builder():
    """The builder object and its world (hidden until the builder opens)."""
    scene = "builder/Scene"
    return {"id": "builder", "name": "CastleBuilder", "components": [{
        "type": "CastleScript", "castles": castle_records(),
        "previewMaterial": "materials/builder_silhouette.json",
        "castlesRoot": ref(scene + "/Castles"),
        "plane_a": ref(scene + "/Backdrop/PlaneA"), "plane_b": ref(scene + "/PlaneB"),
        "island_base": ref(scene + "/IslandBase"), "island_top": ref(scene + "/IslandTop"),
        "fakeShadowMat": "materials/builder_shadow.json",
        "castleCamera": ref(scene + "/CastleCamera"), "builderScene": ref(scene),
        "canvasUI": ref(CONTENT), "graphicsRoot": ref(GRAPHICS),
        "closeButton": ref(GRAPHICS + "/Close"), "previewArrows": ref(GRAPHICS + "/Arrows"),
        "castleTitle": ref(GRAPHICS + "/TitleAnchor/TitleHolder/Title"),
        "castleProgressionText": ref(GRAPHICS + "/Progression/Holder/Missing"),
        "hammersCountText": ref(GRAPHICS + "/HammerPanel/Count"),
        "castleProgressionBar": ref(GRAPHICS + "/Bar"),
        "completeText": ref(GRAPHICS + "/Complete"), "nextCastleButton": ref(GRAPHICS + "/NextCastle"),
        "hammersParticles": ref(GRAPHICS + "/HammerBurst"), "confettiParticles": ref(GRAPHICS + "/Confetti"),
        "startParticles": ref(scene + "/Impact"),
        "hammerReachSFX": ref("builder/HammerReach"), "completeSFX": ref("builder/Complete")}],
        "children": [
            {"name": "HammerReach", "components": [{"type": "AudioSource", "clip": "sounds/hammer_reach.wav",
                                                    "playOnAwake": False}]},
            {"name": "Complete", "components": [{"type": "AudioSource", "clip": "sounds/confetti.wav",
                                                 "playOnAwake": False}]},
            {"id": "builderWorld", "name": "Scene", "active": False, "position": ORIGIN, "children": [
                {"name": "CastleCamera", "position": [0, 20, -62], "rotation": [12, 0, 0], "components": [
                    {"type": "Camera", "depth": 4, "fieldOfView": 45, "farClipPlane": 400,
                     "clearFlags": "SolidColor", "backgroundColor": [0.55, 0.78, 0.95, 1]}]},
                {"name": "Backdrop", "position": [0, 20, 60], "children": [
                    mesh("PlaneA", "quad", "materials/builder_plane_a.json", scale=(150, 150, 1))]},
                mesh("PlaneB", "quad", "materials/builder_plane_b.json", position=(0, 20, 80), scale=(400, 300, 1)),
                mesh("IslandBase", "cylinder", "materials/builder_island_base.json", position=(0, -4, 0),
                     scale=(34, 4, 34)),
                mesh("IslandTop", "cylinder", "materials/builder_island_top.json", position=(0, -0.1, 0),
                     scale=(33, 0.2, 33)),
                mesh("FakeShadow", "cylinder", "materials/builder_shadow.json", position=(0, 0.05, 0),
                     scale=(26, 0.02, 20)),
                {"name": "Castles", "children": [{"template": "templates/builder/castles.json", "id": "builderCastles"}]},
                {"name": "Impact", "active": False, "components": [{
                    "type": "ParticleSystem", "looping": True, "playOnAwake": True, "startLifetime": 0.5,
                    "startSpeed": 4, "startSize": 0.6, "startColor": [1, 0.9, 0.6, 1], "maxParticles": 80,
                    "rateOverTime": 30, "shape": "Box", "boxScale": [4, 0.1, 4], "gravityModifier": 1.0,
                    "simulationSpace": "World", "sizeOverLifetime": True, "sizeStart": 1.0, "sizeEnd": 0.0}]}]}]}


def _call(method):
    return [{"target": ref("builder"), "method": method}]


def _particles(name, sprite_name, target, count, calls=None):
    comp = {"type": "UIParticleImage", "sprite": style.sprite(sprite_name), "target": ref(target),
            "duration": 1.0, "rateOverLifetime": 0, "maxParticles": count, "flightTime": 0.6,
            "particleSize": [110, 110], "playOnEnable": False}
    if calls:
        comp["onFirstArrived"] = calls
    return style.node(name, [style.rect(anchor=(0.5, 0), position=(0, 260), size=(200, 200)), comp])


def screen_content():
    """The builder's canvas content: the whole screen is the build tap; over it the title, the
    hammer balance, the missing-hammers panel that follows the impact point, the bar, the
    completion text with the next-castle button, the preview arrows and the close button."""
    tap = style.node("BuildTap", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                                  {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "Button", "onClick": _call("StartBuilding")}])
    # The builder moves the title holder by its local position, so it sits in a point at the top:
    # (0, -100) under it is the title's place, (0, -176) its place on the completion screen.
    # Low enough to clear the top bar's level bar, which stays over the builder.
    title = style.node("TitleAnchor", [style.rect(anchor=(0.5, 1), position=(0, -400), size=(0, 0))], [
        style.node("TitleHolder", [style.rect(position=(0, -100), size=(1000, 160))], [
            style.label("Title", "", 96, stretch=((0, 0), (1, 1)), size=(0, 0))])])
    hammers = style.node("HammerPanel", [style.rect(anchor=(0.5, 1), position=(0, -690), size=(420, 130))], [
        style.icon("Icon", "hammer", 120, anchor=(0, 0.5), pivot=(0, 0.5), position=(10, 0)),
        style.label("Count", "0", 84, anchor=(0, 0.5), pivot=(0, 0.5), position=(150, 0), size=(260, 130),
                    alignment="MiddleLeft")])
    progression = style.node("Progression", [style.rect(anchor=(0, 0), pivot=(0.5, 0), size=(300, 110))], [
        style.node("Holder", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [
            style.label("Missing", "0", 72, anchor=(0.5, 0.5), position=(-40, 0), size=(200, 110)),
            style.icon("Icon", "hammer", 90, anchor=(0.5, 0.5), position=(90, 0))])])
    bar = style.bar("Bar", 0.0, anchor=(0.5, 0), position=(0, 170), size=(760, 72))
    bar["components"].append({"type": "Slider", "value": 0.0, "fillRect": ref(GRAPHICS + "/Bar/Fill")})
    bar["children"][0]["components"][0] = style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))
    complete = style.label("Complete", "COMPLETE!", 130, colour=style.GOLD, anchor=(0.5, 0.5), position=(0, 420),
                           size=(1000, 200))
    complete["active"] = False
    nxt = style.button("NextCastle", "NEXT CASTLE", "button_green", anchor=(0.5, 0), position=(0, 320),
                       on_click=_call("NextCastle"))
    nxt["active"] = False
    arrows = style.node("Arrows", [style.rect(stretch=((0, 0.5), (1, 0.5)), size=(0, 200))], [
        style.node("Next", [style.rect(anchor=(1, 0.5), pivot=(1, 0.5), position=(-30, 0), size=(170, 170)),
                            {"type": "Image", "sprite": style.sprite("arrow_right")},
                            {"type": "Button", "onClick": _call("NextPreview")}]),
        style.node("Previous", [style.rect(anchor=(0, 0.5), pivot=(0, 0.5), position=(30, 0), size=(170, 170)),
                                {"type": "Image", "sprite": style.sprite("arrow_left")},
                                {"type": "Button", "onClick": _call("PreviousPreview")}])])
    # Under the top bar's gem counter, which is drawn over the builder.
    close = style.node("Close", [style.rect(anchor=(1, 1), pivot=(1, 1), position=(-30, -170), size=(130, 130)),
                                 {"type": "Image", "sprite": style.sprite("close")},
                                 {"type": "Button", "onClick": _call("CloseCastleBuilder")}], active=False)
    burst = _particles("HammerBurst", "hammer", GRAPHICS + "/Progression", 250, _call("StartCounting"))
    confetti = _particles("Confetti", "star", GRAPHICS + "/TitleAnchor/TitleHolder", 60)
    confetti["components"][1].update({"rateOverLifetime": 0, "bursts": [{"time": 0, "count": 40}], "curveBend": 400})
    graphics = style.node("Graphics", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))],
                          [tap, title, hammers, progression, bar, complete, nxt, arrows, close, burst, confetti])
    return style.node("Content", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [graphics], active=False)


def preview_control():
    """The main menu's castle preview button."""
    return style.button("CastlePreview", "CASTLES", "button_orange", size=(340, 130), font_size=54,
                        icon_name="castle", anchor=(0, 0.5), pivot=(0, 0.5), position=(24, 120),
                        on_click=_call("OpenPreview"))


def with_builder_screen(ui_root):
    """Fills the CastleBuilder screen of the hub `ui_root` with the builder's content and gives the
    main menu its preview button (after the menu's sliding content, its first child)."""
    for screen in ui_root["children"]:
        if screen["name"] == "CastleBuilder":
            screen["children"] = [screen_content()]
        elif screen["name"] == "MainMenu":
            screen.setdefault("children", []).append(preview_control())
    return ui_root

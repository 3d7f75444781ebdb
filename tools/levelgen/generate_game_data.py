#!/usr/bin/env python3
"""Writes the authored content of the game core: level track templates, their materials, and the
boot and game scenes. Run from the repository root; the output is committed under data/.

    python3 tools/levelgen/generate_game_data.py
"""
import json
import math
import os

import builder_data
import castle_data
import core_templates
import devtools_data
import economy_ui
import editor_data
import finish_data
import images
import island_data
import look_polish_data
import looks_data
import meta_ui
import menubar_data
import race_data
import popup_ui
import powerup_data
import vehicle_data
import runner_data
import scene_behaviours_data
import shop_ui
import siege_ui
import ui_screens
import video_buttons
from nodes import mesh, ref

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")

LEVEL_COUNT = 25          # the list loops over entries 20 and up, so it must hold more than 20
ROAD_WIDTH = 6.0


def write(path, value):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")




# ---------------------------------------------------------------- materials

def materials():
    write("materials/sky.json", {"shader": "Skybox", "properties": {
        "_SkyColor": [0.45, 0.72, 0.95, 1], "_HorizonColor": [0.85, 0.93, 0.98, 1], "_GroundColor": [0.7, 0.8, 0.75, 1]}})
    write("materials/road.json", {"shader": "Lit", "properties": {"_BaseColor": [0.78, 0.73, 0.68, 1]}})
    write("materials/wall.json", {"shader": "Lit", "properties": {"_BaseColor": [0.95, 0.55, 0.45, 1]}})
    write("materials/marker.json", {"shader": "Lit", "properties": {"_BaseColor": [1.0, 0.85, 0.2, 1]}})
    write("materials/player.json", {"shader": "Lit", "properties": {"_BaseColor": [0.3, 0.6, 1.0, 1]}})
    write("materials/lane.json", {"shader": "Lit", "properties": {"_BaseColor": [0.65, 0.65, 0.65, 1]}})
    write("materials/chest.json", {"shader": "Lit", "properties": {"_BaseColor": [0.7, 0.42, 0.2, 1]}})
    for i, theme in enumerate(THEMES):
        write("materials/theme_%d.json" % i, {"shader": "Lit", "properties": {"_BaseColor": theme["tint"]}})
        write("materials/theme_%d_meadow.json" % i, {"shader": "Lit", "properties": {"_BaseColor": theme["meadow"]}})
    for name, (top, horizon, ground) in sky_looks():
        texture = "textures/%s.png" % name.lower()
        images.write_png(os.path.join(DATA, texture), images.sky_gradient(top, horizon, ground, SKY_HORIZON))
        # Unlit, so the sky keeps its colours whatever the light does.
        write("materials/%s.json" % name.lower(), {"shader": "Unlit", "properties": {
            "_BaseColor": [1, 1, 1, 1], "_BaseMap": texture}})


# ---------------------------------------------------------------- levels

def track_points(shape, length):
    """Points from the finish (first, percent 0) back to the start (last, percent 1): the runners
    run from percent 0.991 toward 0, so they move toward +z."""
    n = 9
    pts = []
    for k in range(n):
        t = k / (n - 1)
        z = length * (1 - t)
        x = y = 0.0
        if shape == "curve":
            x = 12 * math.sin(t * math.pi * 1.5)
        elif shape == "hills":
            y = 3 * math.sin(t * math.pi * 3)
        elif shape == "descent":
            y = 14 * (1 - t)
        elif shape == "snake":
            x = 8 * math.sin(t * math.pi * 3)
            y = 2 * math.sin(t * math.pi * 2)
        pts.append({"position": [round(x, 3), round(y, 3), round(z, 3)]})
    return pts


# The track object's Level component puts the first mesh of every road channel in one frame:
# offset (0, -0.5, 0) and scale (1, 3, 1). The road mesh is made for that frame (and authored in
# it), so in it the slab's top lies on the track line and it is ROAD_THICKNESS deep.
ROAD_FRAME_OFFSET = [0, -0.5, 0]
ROAD_FRAME_SCALE = [1, 3, 1]
ROAD_THICKNESS = 0.4
ROAD_MESH = "meshes/road.mesh.json"


def road_mesh():
    """A box one unit long, ROAD_WIDTH wide and reaching under the walls, whose top, in the road
    frame, is at the track line."""
    top = (0 - ROAD_FRAME_OFFSET[1]) / ROAD_FRAME_SCALE[1]
    bottom = (-ROAD_THICKNESS - ROAD_FRAME_OFFSET[1]) / ROAD_FRAME_SCALE[1]
    half = look_polish_data.road_slab_width(ROAD_WIDTH) / 2
    lo = [-half, bottom, -0.5]
    hi = [half, top, 0.5]
    vertices, normals, uv, triangles = [], [], [], []
    # Each face: its normal and two edge axes with cross(u, v) = normal, so the faces point out.
    faces = [((0, 1, 0), 2, 0), ((0, -1, 0), 0, 2), ((1, 0, 0), 1, 2), ((-1, 0, 0), 2, 1),
             ((0, 0, 1), 0, 1), ((0, 0, -1), 1, 0)]
    for normal, u, v in faces:
        n = len(vertices)
        axis = [abs(c) for c in normal].index(1)
        for a, b in ((0, 0), (1, 0), (1, 1), (0, 1)):
            p = [0.0, 0.0, 0.0]
            p[axis] = hi[axis] if normal[axis] > 0 else lo[axis]
            p[u] = hi[u] if a else lo[u]
            p[v] = hi[v] if b else lo[v]
            vertices.append([round(c, 6) for c in p])
            normals.append(list(normal))
            uv.append([a, b])
        triangles += [n, n + 1, n + 2, n, n + 2, n + 3]
    return {"vertices": vertices, "normals": normals, "uv": uv, "triangles": triangles}


def level(index, shape, length, gap=None, tag=""):
    points = look_polish_data.square_to_finish(track_points(shape, length))
    channels = [{"clipFrom": 0.0, "clipTo": 1.0}] if gap is None else [
        {"clipFrom": 0.0, "clipTo": gap[0]}, {"clipFrom": gap[1], "clipTo": 1.0}]
    road_channels = []
    wall_channels = []
    for c in channels:
        road_channels.append(dict(c, meshes=[{"mesh": ROAD_MESH, "scale": ROAD_FRAME_SCALE,
                                              "offset": ROAD_FRAME_OFFSET}], autoCount=True))
        # One channel per side: the meshes of one channel take turns along it.
        for side in (-1, 1):
            wall_channels.append(dict(c, meshes=look_polish_data.wall_meshes(ROAD_WIDTH, side),
                                      autoCount=True))
    return {
        "id": "track", "name": "Level_%02d%s" % (index, tag), "layer": "Ground",
        "components": [
            {"type": "SplineComputer", "splineType": "CatmullRom", "points": points},
            {"type": "SplineMesh", "spline": ref("track"), "channels": road_channels},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "materials": ["materials/road.json"]},
            {"type": "MeshCollider"},
            {"type": "Level", "startColor": runner_data.COLOR_NAMES[index % 3], "isBonusLevel": False},
        ],
        "children": [{
            "name": "Walls", "layer": "Split Wall",
            "components": [
                {"type": "SplineMesh", "spline": ref("track"), "channels": wall_channels},
                {"type": "MeshFilter"},
                {"type": "MeshRenderer", "materials": ["materials/wall.json"]},
                {"type": "MeshCollider"},
            ],
        }] + runner_data.stations(index, points, gap) + looks_data.hat_pickup(index, points) +
            powerup_data.pickups(index, points),
    }


def check_pool_budget(index, gap):
    """A level's rows take all their pickups on its first frame; a ring that comes round would take
    back pickups still on the track, so every level must fit in the pools."""
    pools = {"yarn": core_templates.YARN_COUNT, "gem": core_templates.GEM_COUNT,
             "scissors": core_templates.SCISSORS_COUNT}
    for kind, count in runner_data.pickups_needed(index, gap).items():
        if count > pools[kind]:
            raise SystemExit("level %d needs %d %s pickups; the pool holds %d" % (index, count, kind, pools[kind]))


SHAPES = ["straight", "curve", "hills", "straight", "descent", "curve", "snake", "hills", "curve", "straight"]


def levels():
    paths = []
    for i in range(LEVEL_COUNT):
        shape = SHAPES[i % len(SHAPES)]
        length = 160 + 12 * (i % 7)
        gap = (0.46, 0.5) if i in (7, 13, 18, 23) else None
        check_pool_budget(i, gap)
        path = "levels/level_%02d.json" % i
        write(path, level(i, shape, length, gap))
        paths.append(path)
    # Replacement templates of the A/B switch (value 2).
    overrides = []
    for target in (0, 3, 5):
        path = "levels/override_%02d.json" % target
        write(path, level(target, "snake", 150, None, "_B"))
        overrides.append({"levelToOverride": target, "levelObject": path})
    return paths, overrides


# ---------------------------------------------------------------- scenes



# The themes: day, sunset, mint and dusk, then the race and bonus looks. Each has its sky (the
# gradient on the camera's sky plane: top, horizon, ground), its fog colour and the tint of its
# environment (trees and the meadows beside the road).
THEMES = [
    {"name": "Day", "sky": ("#3F8FE8", "#CDEBFA", "#9CC9A0"), "fog": "#BFE3F5", "tint": [0.4, 0.75, 0.35, 1],
     "meadow": [0.55, 0.8, 0.45, 1]},
    {"name": "Sunset", "sky": ("#E8593A", "#FFC27A", "#B9785A"), "fog": "#F5C89A", "tint": [0.85, 0.45, 0.2, 1],
     "meadow": [0.9, 0.68, 0.42, 1]},
    {"name": "Mint", "sky": ("#2FBFA6", "#D9FFF2", "#8FD6C0"), "fog": "#C8F2E4", "tint": [0.2, 0.7, 0.6, 1],
     "meadow": [0.6, 0.88, 0.78, 1]},
    {"name": "Dusk", "sky": ("#2B1B5E", "#B07BD9", "#4E3A73"), "fog": "#9A7FC4", "tint": [0.55, 0.35, 0.8, 1],
     "meadow": [0.42, 0.34, 0.6, 1]},
]
RACE_SKY = ("#C2185B", "#FFC1D6", "#C98AA0")
BONUS_SKY = ("#F2B705", "#FFF6C9", "#E0C26A")
SKY_PLANE = "cameraRig/FollowCamera/SkyboxRoot/"
# Height of the horizon on the sky plane (0 bottom, 1 top) as the running camera, pitched 19 degrees
# down with a 60 degree view, sees it: tan(19) / tan(30) of the half height above the middle.
SKY_HORIZON = 0.5 + 0.5 * math.tan(math.radians(19)) / math.tan(math.radians(30))


def themes():
    nodes = []
    theme_list = []
    for i, theme in enumerate(THEMES):
        trees = [mesh("Tree%d_%d" % (i, k), "cylinder", "materials/theme_%d.json" % i,
                      position=(side * (10 + 3 * (k % 3)), 2, 20 + 35 * k), scale=(1.5, 4, 1.5), layer=23)
                 for k in range(5) for side in (-1, 1)]
        meadows = [mesh("Meadow%d_%s" % (i, "LR"[side > 0]), "cube", "materials/theme_%d_meadow.json" % i,
                        position=(side * 36, -0.6, 120), scale=(60, 0.2, 320), layer=23) for side in (-1, 1)]
        env = {"id": "env%d" % i, "name": "Environment%d" % i, "active": False, "children": trees + meadows}
        nodes.append(env)
        theme_list.append({"fogColor": theme["fog"], "skybox": ref(SKY_PLANE + "Sky%d" % i),
                           "enviroment": ref("env%d" % i)})
    nodes.append({"id": "bonusEnv", "name": "BonusEnvironment", "active": False})
    manager = {"type": "ThemeManager", "_themesB": theme_list, "_themesChristmas": theme_list,
               "raceTheme": {"fogColor": "#FFD9B3", "skybox": ref(SKY_PLANE + "RaceSky")},
               "bonusTheme": {"fogColor": "#FFF2B3", "skybox": ref(SKY_PLANE + "BonusSky"),
                              "enviroment": ref("bonusEnv")}}
    return {"id": "themes", "name": "Themes", "children": nodes}, manager


def sky_looks():
    """(object name, gradient) of every sky on the camera's sky plane."""
    return ([("Sky%d" % i, t["sky"]) for i, t in enumerate(THEMES)] +
            [("RaceSky", RACE_SKY), ("BonusSky", BONUS_SKY)])


def pickup(name, **extra):
    """A shared rewarded-video pickup: the level's marker moves it to its spot, the runner's contact
    takes it by its tag."""
    return {"id": name, "name": name, "tag": name, "active": False,
            "components": [{"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 0.9}] +
            ([extra["component"]] if "component" in extra else []),
            "children": [mesh("Model", "sphere", "materials/marker.json", position=(0, 1, 0))]}


def player_follower():
    """The runner's follower (fake ground, then the mount with the runner) with the camera rig as
    its third child and the rope figure on the runner."""
    follower = runner_data.player_follower()
    runner = follower["children"][1]["children"][0]
    powerup_data.wire_runner(runner)
    runner["components"] = [c for c in runner["components"] if c["type"] != "StringCharacter"]
    for c in runner["components"]:
        if c["type"] == "CharacterManager":
            c["StringCharacter"] = ref("player/Figure")
    # The figure carries the skeleton the runner's animator turns; it drives that animator too. It
    # stops and releases the runner's follower, and its trails read that follower's speed and axes.
    runner["children"] = runner.get("children", []) + [{"template": "templates/figure.json", "overrides": [
        {"path": "", "component": "StringCharacter",
         "fields": {"myAnimator": ref("player"), "follower": ref("playerFollower")}}]}]
    follower["children"].append({"template": "templates/camera_rig.json", "id": "cameraRig", "overrides": [
        {"path": "", "component": "CameraMovement", "fields": {
            "target": ref("player"), "camera": ref("camera"), "finishLine": ref("finish")}},
        finish_data.camera_override()]})
    return follower


def game_scene(level_paths, overrides, name, variation_b):
    themes_node, theme_manager = themes()
    objects = [
        {"id": "managers", "name": "GameManager", "components": [
            {"type": "GameManager", "levelManager": ref("level"), "characterManager": ref("player"),
             "aiCharacter": ref("opponent"), "castleBuilder": ref("builder"), "NextMapBar": ref("ui/Win/MapBar"),
             "mainCamera": ref("camera"), "levelEditorRoot": ref("editor"), "reviveButton": ref("ui/Lose/Revive"),
             "customLevel": ref(editor_data.TRACK),
             "CustomizationManager": ref("managers"), "UpgradeManager": ref("managers")},
            {"type": "PlaySceneManager", "_levelManager": ref("level"), "myFinishLineRun": ref("finish"),
             "_customizationManager": ref("managers")},
            {"type": "GlobalUpdateManager", "_stringCharacterAI": ref("opponent"), "_cameraMovement": ref("cameraRig"),
             "_magnetPowerup": ref("player/MagnetRange")},
            {"type": "AnalitycsManager"},
            {"type": "Ads_Manager"},
            {"type": "RewardedVideoManager", "_upgradeManager": ref("managers"), **video_buttons.manager_fields()},
            {"type": "PmNotificationManager"},
            economy_ui.currency_manager(),
            looks_data.looks_manager(),
            economy_ui.upgrade_manager(),
        ]},
        {"id": "level", "name": "Level", "components": [
            {"type": "LevelManager", "levelsVariantA": level_paths, "levelOverrides2": overrides,
             "chestLaneFinish": ref("finish/ChestLaneFinish"), "chestFinish": ref("finish/ChestFinish"),
             "castleFinish": ref("finish/CastleFinish"), "start": ref("start"), "finish": ref("finish"),
             "_splineFollower": ref("playerFollower"), "_opponentFollower": ref("opponentFollower"),
             "_opponent": ref("opponent"), "RV_Bike": ref("RV_Bike"), "RV_Skin": ref("RV_Skin"),
             "RV_Skate": ref("RV_Skate"), "bonusTitle": ref("titles/BonusTitle"),
             "raceTitle": ref("titles/RaceTitle")},
            theme_manager]},
        themes_node,
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "settings": {
            "fog": False, "fogColor": "#BFE3F5", "fogStartDistance": 40, "fogEndDistance": 220,
            "ambientLight": [0.2, 0.2, 0.24, 1], "lightDirection": [-0.3, -1, 0.5], "lightColor": [1, 0.97, 0.9, 1],
            "shadowColor": [0.55, 0.5, 0.65, 1], "skybox": "materials/sky.json"}}]},
        {"template": "templates/main_camera.json", "id": "camera"},
        {"template": "templates/pools.json"},
        {"template": "templates/fx.json"},
        {"template": "templates/audio.json"},
        {"template": "templates/settings_panel.json", "id": "settingsPanel"},
        looks_data.with_offer_podium(player_follower()),
        looks_data.hat_rack(),
        race_data.opponent_follower(), race_data.race_hud(),
        finish_data.finish(ROAD_WIDTH),
        {"id": "start", "name": "Start"},
        pickup("RV_Bike"), looks_data.skin_pickup(pickup("RV_Skin")), looks_data.vehicle_manager(),
        pickup("RV_Skate"),
        {"id": "titles", "name": "Titles", "children": [
            {"name": "BonusTitle", "active": False}, {"name": "RaceTitle", "active": False}]},
        builder_data.builder(),
        castle_data.enemy_castle(),
        video_buttons.add_loading_icons(siege_ui.fill(looks_data.hook_ui(shop_ui.hook(builder_data.with_builder_screen(
            ui_screens.ui_root(menu_children=menubar_data.menu_children(), upgrades=[economy_ui.upgrades_panel()],
                               top_children=[economy_ui.hammer_counter()])))))),
        shop_ui.environment(),
        {"id": "groups", "name": "AlternativeGroups", "components": [
            {"type": "RESCUE_MANAGER", "objectsA": [ref("groups/GroupA")], "objectsB": [ref("groups/GroupB")]}],
         "children": [{"name": "GroupA"}, {"name": "GroupB", "active": variation_b}]},
        editor_data.editor_root(),
        {"template": "templates/runners/palette.json"},
    ]
    objects = devtools_data.decorate(objects + look_polish_data.blob_shadows())
    objects = scene_behaviours_data.add_to(objects)
    return {"name": name, "objects": meta_ui.hook(popup_ui.add_to(island_data.add_to(objects)))}


def loading_overlay():
    """The loading overlay. It lives across scene loads, so it is made once, in the boot scene: it
    covers the screen from the first frame and every level build after (a game scene that carried
    its own would be shown before it existed and would come again with every reload)."""
    return {"id": "loading", "name": "Loading", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 100},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "CanvasGroup"},
        {"type": "LoadingUI", "group": ref("loading"), "quoteText": ref("loading/Quote"),
         "bgImage": ref("loading/Background"),
         "scrollSpeed": 0.1, "quotes": ["Every rope starts with a single strand.",
                                        "Roll up, aim well, bring the walls down.",
                                        "Yarn makes you bigger; scissors make you smaller."]}],
     "children": [
         {"name": "Background", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image", "color": [0.98, 0.78, 0.42, 1]}]},
         {"name": "Quote", "components": [
             {"type": "RectTransform", "anchorMin": [0.1, 0.4], "anchorMax": [0.9, 0.6], "sizeDelta": [0, 0]},
             {"type": "Text", "fontSize": 48, "alignment": "MiddleCenter", "color": [0.2, 0.15, 0.1, 1]}]}]}


def boot_scene():
    return {"name": "Boot", "objects": [
        loading_overlay(),
        {"name": "Boot", "components": [{"type": "_Init"}]},
        # Persistent, like the overlay: on the game manager's object it would keep that alive too.
        {"name": "NetGuard", "components": [{"type": "NetGuard"}]},
        # The other two loaders stay switched off: only one loader may pick the game scene.
        {"name": "AnalyticsVariationLoader", "active": False,
         "components": [{"type": "GameAnalitycsManager", "isABTest": True, "defaultSceneId": 1}]},
        {"name": "AdditiveLoader", "active": False, "components": [{"type": "GameLoader", "defaultSceneID": 2}]},
    ]}


def main():
    materials()
    core_templates.write_all(write, sky_looks())
    look_polish_data.write_all(write)
    runner_data.station_materials(write)
    runner_data.write_all(write)
    powerup_data.write_all(write)
    vehicle_data.write_all(write)
    race_data.write_all(write)
    looks_data.write_all(write)
    editor_data.write_templates(write)
    shop_ui.write_materials(write)
    meta_ui.write_all(write)
    write(ROAD_MESH, road_mesh())
    castle_data.write_templates()
    island_data.write_all(write)
    popup_ui.write_all(write)
    builder_data.write_materials(write)
    scene_behaviours_data.write_all(write, DATA)
    level_paths, overrides = levels()
    write("scenes/boot.json", boot_scene())
    write("scenes/game.json", game_scene(level_paths, overrides, "Game", False))
    write("scenes/game_b.json", game_scene(level_paths, overrides, "Game B", True))


if __name__ == "__main__":
    main()

"""Templates of the game core's shared objects: the object pools, the effects, the sound presets
and their sources, the settings panel, and the cameras (the main camera with its rig brain, and
the follow rig with the action cameras). Written by generate_game_data.py."""

import look_polish_data
from nodes import mesh, ref

NODE_COUNT = 800
SPLINE_COUNT = 47
YARN_COUNT, GEM_COUNT, SCISSORS_COUNT = 30, 40, 12
AUDIO_SOURCES = 8

# Sound kind, file, volume, frames between audible plays, haptic kick.
SOUNDS = [
    ("RopeHit", "rope_hit", 0.9, 2, "Medium"),
    ("CollectGem", "collect_gem", 0.6, 1, "Light"),
    ("CollectYarn", "collect_yarn", 0.6, 1, "Light"),
    ("ObstacleThrow", "obstacle_throw", 0.8, 2, "Medium"),
    ("CollectedKey", "collected_key", 0.9, 1, "Medium"),
    ("RewardSlider", "reward_slider", 0.5, 3, "Selection"),
    ("LevelFail", "level_fail", 1.0, 1, "Heavy"),
    ("LevelWin", "level_win", 1.0, 1, "Heavy"),
    ("FinishHit", "finish_hit", 1.0, 1, "Heavy"),
    ("OpenChest", "open_chest", 1.0, 1, "Heavy"),
    ("PowerUp", "power_up", 0.9, 1, "Medium"),
    ("Jump", "jump", 0.8, 1, "Light"),
    ("WallBreak", "wall_break", 1.0, 1, "Heavy"),
    ("RopeThrow", "rope_throw", 0.8, 1, "Light"),
    ("HammerPop", "hammer_pop", 0.7, 2, "Selection"),
    ("HammerReach", "hammer_reach", 0.6, 2, "Light"),
]

# Action cameras in ActionCameraType order: name, local position and rotation under the follow
# rig, priority (the brain shows the highest one switched on).
ACTION_CAMERAS = [
    ("FollowCamera", (0, 0, 0), (0, 0, 0), 10),
    ("SwingCamera", (3.5, -1.5, 1.5), (5, -18, 0), 15),
    ("RollCamera", (0, 2.5, -3), (14, 0, 0), 16),
    ("FinishRaceCamera", (5, -2, 9), (8, -40, 0), 17),
    ("MotoCamera", (0, -0.8, 1.5), (-2, 0, 0), 12),
    ("MotoWheelieCamera", (2.5, -1.5, 3), (-4, -15, 0), 13),
    ("MainMenuCamera", (0, 1.2, -1.5), (4, 0, 0), 20),
    ("WinCamera", (0, -2.52, 3.45), (11, 0, 0), 30),
    ("ShopCamera", (0, -2.52, 3.45), (11, 0, 0), 31),
    ("RaceMainMenuCamera", (0, 2, -2.5), (8, 0, 0), 21),
]

BLENDS = [
    {"from": "MainMenuCamera", "to": "FollowCamera", "time": 0.9},
    {"from": "FollowCamera", "to": "SwingCamera", "time": 0.4},
    {"from": "SwingCamera", "to": "FollowCamera", "time": 0.6},
    {"from": "", "to": "RollCamera", "time": 1.2},
    {"from": "", "to": "FinishRaceCamera", "time": 1.0},
    {"from": "", "to": "WinCamera", "time": 0.0},
    {"from": "", "to": "ShopCamera", "time": 0.0},
    {"from": "ShopCamera", "to": "", "time": 0.0},
    {"from": "WinCamera", "to": "", "time": 0.0},
]




def pools():
    nodes = [{"name": "Node_%03d" % i, "active": False, "components": [{"type": "RopeNode"}]}
             for i in range(NODE_COUNT)]
    splines = [{"name": "RopeSpline_%02d" % i, "tag": "Idle Rope", "active": False, "components": [
        {"type": "SplineComputer"}, {"type": "RopeRenderer"}, {"type": "MeshFilter"},
        {"type": "MeshRenderer", "materials": ["materials/rope_player.json"]}]} for i in range(SPLINE_COUNT)]
    # Each pickup's trigger is on its root, the object the runner's contacts read. The yarn is on
    # the yarn layer only: also tagged "Super Rope", one contact would collect it twice.
    yarns = [look_polish_data.with_pickup_shadow({"name": "Yarn_%02d" % i, "layer": 12, "active": False, "components": [
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.5, 0], "radius": 1.0}], "children": [
        mesh("Ball", "sphere", "materials/yarn.json", position=(0, 0.5, 0), scale=(0.8, 0.8, 0.8))]}, 0.45)
        for i in range(YARN_COUNT)]
    gems = [look_polish_data.with_pickup_shadow({"name": "Gem_%02d" % i, "tag": "Gem", "active": False, "components": [
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.6, 0], "radius": 1.0}, {"type": "Gem"}],
        "children": [mesh("Stone", "cube", "materials/gem.json", position=(0, 0.6, 0), scale=(0.45, 0.45, 0.45),
                          rotation=(45, 0, 45))]}, 0.35) for i in range(GEM_COUNT)]
    scissors = [{"name": "Scrissors_%02d" % i, "tag": "Scrissors", "active": False, "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [1.0, 1.5, 1.2]}], "children": [
        # Steel-grey blades stood on edge, so the pair reads from the camera behind the runner.
        mesh("BladeA", "cube", "materials/scissors.json", position=(0, 0.6, 0), scale=(0.14, 0.3, 1.0),
             rotation=(0, 25, 0)),
        mesh("BladeB", "cube", "materials/scissors.json", position=(0, 0.6, 0), scale=(0.14, 0.3, 1.0),
             rotation=(0, -25, 0))]} for i in range(SCISSORS_COUNT)]
    return {"id": "pools", "name": "Pools", "components": [{
        "type": "PoolManager", "yarnsRoot": ref("pools/Yarns"), "gemsRoot": ref("pools/Gems"),
        "scrissorsRoot": ref("pools/Scrissors"),
        "splines": [ref("pools/Splines/" + s["name"]) for s in splines],
        "nodes": [ref("pools/Nodes/" + n["name"]) for n in nodes],
        "ropePlayerMaterial": "materials/rope_player.json",
        "yarnsPool": [ref("pools/Yarns/" + y["name"]) for y in yarns],
        "gemsPool": [ref("pools/Gems/" + g["name"]) for g in gems],
        "scrissorsPool": [ref("pools/Scrissors/" + s["name"]) for s in scissors]}],
        "children": [{"name": "Nodes", "children": nodes}, {"name": "Splines", "children": splines},
                     {"name": "Yarns", "children": yarns}, {"name": "Gems", "children": gems},
                     {"name": "Scrissors", "children": scissors}]}


def burst(name, count, colour, speed, size, lifetime, active=True, **extra):
    ps = {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": lifetime,
          "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": colour,
          "maxParticles": count, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
          "shape": "Sphere", "radius": 0.3, "gravityModifier": 1.0, "simulationSpace": "World",
          "sizeOverLifetime": True, "sizeStart": 1.0, "sizeEnd": 0.0}
    ps.update(extra)
    return {"name": name, "active": active, "components": [ps]}


def effects():
    wrong = [burst("WrongCollected_%d" % i, 20, [1, 0.3, 0.3, 1], 6, 0.35, 0.6, active=False) for i in range(6)]
    changed = [burst("ChangedColor_%d" % i, 16, [1, 1, 1, 1], 4, 0.3, 0.5, active=False, shape="Cone", angle=30)
               for i in range(8)]
    broken = []
    for i in range(6):
        fx = burst("BrokenObstacle_%d" % i, 120, [0.95, 0.55, 0.45, 1], 7, 0.3, 1.0, active=False, shape="Box",
                   gravityModifier=2.0)
        fx["children"] = [burst("Dust", 30, [0.9, 0.88, 0.8, 0.6], 2, 0.8, 0.8, gravityModifier=-0.1)]
        broken.append(fx)
    hammers = [burst("HammerFX_RaceFinish", 40, [1.0, 0.8, 0.3, 1], 9, 0.4, 1.0),
               burst("HammerFX_ChestHit", 40, [1.0, 0.8, 0.3, 1], 9, 0.4, 1.0)]
    speed = {"name": "SpeedLines", "position": [0, 1.5, 6], "components": [{
        "type": "ParticleSystem", "looping": True, "playOnAwake": True, "startLifetime": 0.35, "startSpeed": -30,
        "startSize": 0.08, "startColor": [1, 1, 1, 0.7], "maxParticles": 200, "rateOverTime": 0,
        "rateOverDistance": 0, "shape": "Box", "boxScale": [7, 4, 1], "simulationSpace": "World"}]}
    smoke = {"name": "WheelieSmoke", "active": False, "position": [0, 0.2, -1], "components": [{
        "type": "ParticleSystem", "looping": True, "playOnAwake": True, "startLifetime": 0.8, "startSpeed": 1.5,
        "startSize": 0.6, "startColor": [0.85, 0.85, 0.85, 0.5], "maxParticles": 60, "rateOverTime": 30,
        "shape": "Cone", "angle": 20, "sizeOverLifetime": True, "sizeStart": 0.5, "sizeEnd": 2.0,
        "colorOverLifetime": True, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0]}]}
    fx = {"id": "fx", "name": "FX", "components": [{
        "type": "FXManager",
        "wrongCollectedPool": [ref("fx/" + e["name"]) for e in wrong],
        "changedColorPool": [ref("fx/" + e["name"]) for e in changed],
        "brokenObstacles": [ref("fx/" + e["name"]) for e in broken],
        "hammerfx": [ref("fx/" + e["name"]) for e in hammers],
        "gemBlast": "templates/fx/gem_blast.json",
        "wheelieSmoke": ref("fx/WheelieSmoke"), "speedLines": ref("fx/SpeedLines")}],
        "children": wrong + changed + broken + hammers + [speed, smoke]}
    blast = burst("GemBlast", 30, [0.3, 1.0, 0.85, 1], 8, 0.3, 0.8, playOnAwake=True, stopAction="Destroy",
                  shape="Hemisphere")
    return fx, blast


def audio():
    sources = [{"name": "Source_%d" % i, "components": [{"type": "AudioSource", "playOnAwake": False}]}
               for i in range(AUDIO_SOURCES)]
    presets = [{"type": kind, "clips": ["sounds/%s.wav" % f], "volume": v, "minFrameDelay": d, "HapticType": h}
               for kind, f, v, d, h in SOUNDS]
    return {"id": "audio", "name": "Audio", "components": [
        {"type": "AudioListener"},
        {"type": "AudioController", "audioSourcesPool": [ref("audio/" + s["name"]) for s in sources],
         "audioClipsPresets": presets}], "children": sources}


# The switches and the card come from the UI atlas (tools/uigen).
TOGGLE_ON = "textures/ui/atlas.json#toggle_on"
TOGGLE_OFF = "textures/ui/atlas.json#toggle_off"
PANEL = "textures/ui/atlas.json#panel"


def settings_panel():
    """The settings panel: the sound and vibration switches (and the music one, which never turns
    on). The panel's canvas stays hidden until the screens open it; the component reads the stored
    switches on its first frame all the same."""
    def toggle(name, label, y, method=None):
        button = {"name": name, "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, y], "sizeDelta": [640, 140]},
            {"type": "Image", "color": [1, 1, 1, 0]}],
            "children": [
                {"name": "Label", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.65, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": label, "fontSize": 64, "alignment": "MiddleLeft",
                     "color": [1, 1, 1, 1], "outlineColor": [0.18, 0.13, 0.28, 1], "outlineWidth": 6}]},
                {"name": "Icon", "components": [
                    {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
                     "anchoredPosition": [0, 0], "sizeDelta": [192, 108]},
                    {"type": "Image", "sprite": TOGGLE_ON}]}]}
        if method:
            button["components"].append({"type": "Button", "onClick": [{"target": ref("settings"), "method": method}]})
        return button
    panel = {"name": "Panel", "active": False, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 20},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"}],
        "children": [{"name": "Background", "components": [
            {"type": "RectTransform", "anchorMin": [0.1, 0.3], "anchorMax": [0.9, 0.7], "sizeDelta": [0, 0]},
            {"type": "Image", "sprite": PANEL, "imageType": "Sliced"}], "children": [
                toggle("Sound", "Sound", 180, "SetSound"), toggle("Vibrations", "Vibration", 0, "SetVibrations"),
                toggle("Music", "Music", -180)]}]}
    icon = "settings/Panel/Background/%s/Icon"
    return {"id": "settings", "name": "SettingsPanel", "components": [
        {"type": "_Settings", "soundIcon": ref(icon % "Sound"), "vibrationsIcon": ref(icon % "Vibrations"),
         "musicIcon": ref(icon % "Music"), "enabledSprite": TOGGLE_ON, "disabledSprite": TOGGLE_OFF}],
        "children": [panel]}


def main_camera():
    cull = [120.0] * 32
    for layer in (2, 6, 7, 10, 14, 17, 19, 23, 29):
        cull[layer] = 5000.0
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6.5, -8.44], "rotation": [19.021, 0, 0],
            "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 5000,
                 "layerCullDistances": cull, "backgroundColor": [0.75, 0.89, 0.96, 1], "clearFlags": "Skybox"},
                {"type": "CameraBrain", "defaultBlend": 0.5, "customBlends": BLENDS}]}


def camera_rig(skies):
    shots = []
    for i, (name, pos, rot, priority) in enumerate(ACTION_CAMERAS):
        # The running shot is on from the start, as is the main menu's until play starts.
        on = name in ("FollowCamera", "MainMenuCamera")
        shot = {"name": name, "active": on, "position": list(pos), "rotation": list(rot),
                "components": [{"type": "VirtualCamera", "priority": priority, "fieldOfView": 60,
                                "farClipPlane": 5000}]}
        shots.append(shot)
    # The sky plane, kept filling the running camera's view: one sky per theme, each shown by the
    # theme manager. A unit slab on the plane covers the view.
    shots[0]["children"] = [{"name": "SkyboxRoot", "layer": 17, "children": [
        {"name": name, "active": False, "layer": 17, "scale": [1, 1, 0.01], "components": [
            {"type": "MeshFilter", "mesh": "primitive:cube"},
            {"type": "MeshRenderer", "materials": ["materials/%s.json" % name.lower()]},
            look_polish_data.sky_gradient_component(*gradient)]} for name, gradient in skies]}]
    wall = {"name": "WallCamera", "active": False, "position": [0, 1.0, 2.0], "rotation": [10, 0, 0],
            "components": [{"type": "VirtualCamera", "priority": 14, "fieldOfView": 64, "farClipPlane": 5000}]}
    return {"id": "rig", "name": "CameraRig", "position": [0, 6.5, -8.439857], "rotation": [19.021, 0, 0],
            "components": [
                {"type": "CameraMovement", "childCamera": ref("rig/FollowCamera"), "wallCamera": ref("rig/WallCamera"),
                 "cameraA": ref("rig/FollowCamera"), "windSpeed": ref("rig/WindSpeed"),
                 "skyboxRoot": ref("rig/FollowCamera/SkyboxRoot"), "skyboxDistance": 2900,
                 "isSmootingBall": True, "rampDampConfigsMoto": [6, 3, 1, 1], "rampDampConfigsBall": [8, 4, 1, 1]},
                {"type": "CameraMan", "cameras": [ref("rig/" + c[0]) for c in ACTION_CAMERAS]}],
            "children": shots + [wall, {"name": "WindSpeed", "position": [0, -6.5, 10]}]}


def write_all(write, skies):
    # The pickups' materials are the stations' (runner_data.py), the rope's the figure's (ropegen).
    write("templates/pools.json", pools())
    fx, blast = effects()
    write("templates/fx.json", fx)
    write("templates/fx/gem_blast.json", blast)
    write("templates/audio.json", audio())
    write("templates/settings_panel.json", settings_panel())
    write("templates/main_camera.json", main_camera())
    write("templates/camera_rig.json", camera_rig(skies))

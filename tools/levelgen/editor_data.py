"""The level editor's scene content: the drawing object (which is also the design stage's camera
rig), the drawn line and the final track that the custom level runs on, the start and end circles,
the drawing and transition cameras, the two palettes with their sideways ranges, the pickup-row
templates whose copies are laid along the track, the tile row with its placeholders and hand, and
the scenery moved under the track when the level is generated.

The editor opens from the main menu bar's editor page (menubar_data). Generation hides the
drawing stage (the manager's parent: circles, drawing camera, hint, palettes); the drawing object
with its design camera, the tile row and the scenery stay until the last tile is placed or the
run starts, and the final track is taken out of the editor when the runner is put on it.
"""
import look_polish_data
from nodes import mesh, ref

ROOT = "editor"
TRACK = ROOT + "/Track"
STAGE = ROOT + "/DrawStage"
ATLAS = "textures/ui/atlas.json"
# The drawing plane seen from straight above: the start circle near the bottom of a portrait
# screen, the end circle near the top.
START = (0.0, 0.0, -15.0)
END = (8.0, 0.0, 40.0)
CIRCLE_RADIUS = 5.0
DRAW_CAMERA_HEIGHT = 100.0

# The shipped levels' road width (see generate_game_data.road_mesh).
ROAD_WIDTH = 6.0
ROAD = {"mesh": "meshes/road.mesh.json", "scale": [1, 3, 1], "offset": [0, -0.5, 0]}

# (template, minX, maxX): obstacles may be any entry; a collectable only one of the first three.
OBSTACLES = [
    ("templates/track/obstacle.json", -2.0, 2.0),
    ("templates/track/deadly_obstacle.json", -2.0, 2.0),
    ("templates/track/scissors_row.json", -2.0, 2.0),
]
COLLECTABLES = [
    ("templates/editor/yarn_row.json", -2.0, 2.0, "yarn"),
    ("templates/editor/gem_row.json", -2.0, 2.0, "gem"),
    ("templates/editor/scissors_row.json", -2.0, 2.0, "star"),
    ("templates/track/jump_pad.json", 0.0, 0.0, "play"),
]
OBSTACLE_ICONS = ["skull", "skull", "lock"]
ROW_COPIES = 5
ROW_SPACING = 2.5
TILES = 4


def sprite(name):
    return ATLAS + "#" + name


def pickup_row(name, diamonds, scissors):
    """A row of pickups: the ColorLine fills its spots when it starts, and the group lays the spots
    along the track first."""
    spots = ["Spot%d" % i for i in range(ROW_COPIES)]
    return {"id": "row", "name": name, "components": [
        {"type": "ColorLine", "isDiamonds": diamonds, "isScrissors": scissors},
        {"type": "LevelObjectGroup", "cloners": [
            {"objects": [ref("row/" + s) for s in spots], "distance": ROW_SPACING, "offsetX": 0.0}]}],
        "children": [{"name": s, "position": [0, 0, ROW_SPACING * i]} for i, s in enumerate(spots)]}


def write_templates(write):
    write("templates/editor/yarn_row.json", pickup_row("EditorYarnRow", False, False))
    write("templates/editor/gem_row.json", pickup_row("EditorGemRow", True, False))
    write("templates/editor/scissors_row.json", pickup_row("EditorScissorsRow", False, True))
    write("materials/editor_line.json", {"shader": "Lit", "properties": {"_BaseColor": [0.95, 0.35, 0.55, 1]}})
    write("materials/editor_start.json", {"shader": "Lit", "properties": {"_BaseColor": [0.3, 0.8, 0.4, 1]}})
    write("materials/editor_end.json", {"shader": "Lit", "properties": {"_BaseColor": [0.95, 0.75, 0.2, 1]}})
    write("materials/editor_ground.json", {"shader": "Lit", "properties": {"_BaseColor": [0.55, 0.75, 0.45, 1]}})


def rect(anchor_min, anchor_max, size=(0, 0), position=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def canvas(name, order, children, active=True):
    return {"name": name, "active": active, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"}],
        "children": children}


def label(text, size):
    return {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter",
            "color": [1, 1, 1, 1], "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow"}


def preset(name, entries):
    return {"name": name, "components": [{"type": "LevelObjectPreset", "levelObjects": [
        {"icon": sprite(icon), "levelObjectPrefab": path, "minX": lo, "maxX": hi}
        for path, lo, hi, icon in entries]}]}


def drawing_object():
    """The drawing object; as the design stage's camera rig it moves along the track, so the
    splines and circles it points at live beside it, and its child 0 is the design camera."""
    return {"id": "draw", "name": "Draw", "components": [
        {"type": "LevelEditorDraw", "drawSpline": ref(STAGE + "/DrawnLine"), "finalSpline": ref(TRACK),
         "pointSampleDistance": 4.0, "maxAngle": 60.0, "renderingCamera": ref(STAGE + "/DrawCamera"),
         "startPoint": ref(STAGE + "/StartCircle"), "endPoint": ref(STAGE + "/EndCircle"),
         "transCamera": ref(ROOT + "/TransitionCamera")},
        {"type": "LevelEditorCamera", "enabled": False, "levelSpline": ref(TRACK), "distance": 10,
         "lookDistance": 15, "offset": [0, 8, 0]}],
        "children": [{"name": "DesignCamera", "active": False,
                      "components": [{"type": "Camera", "depth": 2, "farClipPlane": 500}]}]}


def track():
    """The final spline: the custom level's track, with the road and its collider on layer Ground
    and the side walls, as a normal level's track has."""
    walls = [{"clipFrom": 0.0, "clipTo": 1.0, "autoCount": True,
              "meshes": look_polish_data.wall_meshes(ROAD_WIDTH, side)} for side in (-1, 1)]
    return {"id": "track", "name": "Track", "layer": "Ground", "active": False, "components": [
        {"type": "SplineComputer", "splineType": "CatmullRom"},
        {"type": "SplineMesh", "spline": ref(TRACK), "channels": [
            {"clipFrom": 0.0, "clipTo": 1.0, "meshes": [ROAD], "autoCount": True}]},
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["materials/road.json"]},
        {"type": "MeshCollider"}],
        "children": [{"name": "Walls", "layer": "Split Wall", "components": [
            {"type": "SplineMesh", "spline": ref(TRACK), "channels": walls},
            {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["materials/wall.json"]},
            {"type": "MeshCollider"}]}]}


def drawn_line():
    return {"name": "DrawnLine", "components": [
        {"type": "SplineComputer", "splineType": "CatmullRom"},
        {"type": "SplineMesh", "spline": ref(STAGE + "/DrawnLine"), "channels": [
            {"clipFrom": 0.0, "clipTo": 1.0, "autoCount": True,
             "meshes": [{"mesh": "primitive:cube", "scale": [1.2, 0.3, 1.0], "offset": [0, 0.15, 0]}]}]},
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["materials/editor_line.json"]}]}


def circle(name, position, material):
    d = CIRCLE_RADIUS * 2
    return mesh(name, "cylinder", material, position=position, scale=(d, 0.05, d))


def tile_row():
    """The design stage: the palette tiles in a horizontal row along the bottom, the placeholder
    images that follow them, and the pointer hand."""
    tiles = [{"name": "Tile%d" % i, "components": [
        rect((0, 0), (0, 0), size=(200, 200)), {"type": "Image", "sprite": sprite("button")},
        {"type": "DraggableObstacle", "canvas": ref(ROOT + "/DesignUI"),
         "myPlaceholder": ref(ROOT + "/DesignUI/Placeholders/Placeholder%d" % i),
         "rayCamera": ref(ROOT + "/Draw/DesignCamera")}]}
        for i in range(TILES)]
    placeholders = [{"name": "Placeholder%d" % i, "components": [
        rect((0, 0), (0, 0), size=(110, 110)),
        {"type": "Image", "sprite": sprite("circle"), "raycastTarget": False, "preserveAspect": True}]}
        for i in range(TILES)]
    return canvas("DesignUI", 20, [
        {"name": "Tiles", "components": [
            rect((0.05, 0.1), (0.95, 0.2)),
            {"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": "MiddleCenter"}],
         "children": tiles},
        {"name": "Placeholders", "children": placeholders, "components": [rect((0, 0), (1, 1))]},
        {"name": "Hand", "components": [rect((0, 0), (0, 0), size=(120, 120)),
                                        {"type": "Image", "sprite": sprite("hand"), "raycastTarget": False}]}],
        active=False)


def manager():
    tiles = [ref(ROOT + "/DesignUI/Tiles/Tile%d" % i) for i in range(TILES)]
    holders = [ref(ROOT + "/DesignUI/Placeholders/Placeholder%d" % i) for i in range(TILES)]
    return {"name": "LevelEditorManager", "components": [{
        "type": "LevelEditorManager", "hand": ref(ROOT + "/DesignUI/Hand"), "drawUI": ref(STAGE + "/DrawUI"),
        "designUI": ref(ROOT + "/DesignUI"), "LevelEditorCamera": ref(ROOT + "/Draw"),
        "levelSpline": ref(TRACK), "obstaclesPreset": ref(STAGE + "/ObstaclesPreset"),
        "collectablePreset": ref(STAGE + "/CollectablesPreset"), "draggables": tiles, "placeholders": holders,
        "enviroments": ref(ROOT + "/Enviroments")}]}


def editor_root():
    """The editor, under the game manager's levelEditorRoot; hidden until the editor opens."""
    obstacles = [(path, lo, hi, icon) for (path, lo, hi), icon in zip(OBSTACLES, OBSTACLE_ICONS)]
    top = (0, DRAW_CAMERA_HEIGHT, (START[2] + END[2]) / 2)
    return {"id": ROOT, "name": "LevelEditorRoot", "active": False, "children": [
        drawing_object(), track(),
        {"name": "DrawStage", "children": [
            drawn_line(),
            circle("StartCircle", START, "materials/editor_start.json"),
            circle("EndCircle", END, "materials/editor_end.json"),
            {"name": "DrawCamera", "position": list(top), "rotation": [90, 0, 0],
             "components": [{"type": "Camera", "depth": 1, "farClipPlane": 500,
                             "backgroundColor": [0.45, 0.7, 0.9, 1]}]},
            preset("ObstaclesPreset", obstacles), preset("CollectablesPreset", COLLECTABLES),
            manager(),
            canvas("DrawUI", 20, [{"name": "Hint", "components": [
                rect((0.05, 0.88), (0.95, 0.95)), label("Draw from the green circle to the yellow one", 36)]}])]},
        {"name": "TransitionCamera", "active": False, "position": [0, 40, -70], "rotation": [35, 0, 0],
         "components": [{"type": "Camera", "depth": 3, "farClipPlane": 500}]},
        tile_row(),
        {"name": "Enviroments", "children": [
            mesh("Ground", "plane", "materials/editor_ground.json", position=(0, -0.5, 0), scale=(60, 1, 60))]},
    ]}

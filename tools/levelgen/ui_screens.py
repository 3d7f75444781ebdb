"""The game scene's screens: one canvas per ScreenType in the enum's order, each with its UIScreen,
under the hub object "UI" (the screen switcher, the hub and the castle map bar), plus the top bar
that every screen shares (gem counter, key slots, level bar).

Layout is in canvas units of the 1080x1920 reference, anchored so that it scales with the canvas
scaler to other sizes. Sprites come from the shared UI atlas (tools/uigen), in its look: rounded
nine-sliced panels and buttons, icons, outlined bold labels.
"""
import os
import sys

from nodes import ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402  (the look's palette, shared with the gallery)
from sprites import SPRITES  # noqa: E402

ATLAS = style.ATLAS

SCREENS = ["MainMenu", "ShopRoom", "Gameplay", "Lose", "Win", "CharacterOffer", "HatOffer", "ChestRoom",
           "NewVeh", "Leaderboard", "NewCharacterOffer", "SpoolHouse", "OfflineEarnings", "ShopV2",
           "CastleAttack", "CastleRaid", "CastleBuilder"]

# The screens that later features fill in: their title, and the screen (or the game manager's
# method) their close returns to.
LATER_SCREENS = {
    "ShopRoom": ("SHOP", "MainMenu"),
    "CharacterOffer": ("NEW CHARACTER", "MainMenu"),
    "HatOffer": ("NEW HAT", "Win"),
    "ChestRoom": ("CHEST ROOM", "Win"),
    "NewVeh": ("NEW VEHICLE", "Win"),
    "Leaderboard": ("LEADERBOARD", "MainMenu"),
    "NewCharacterOffer": ("NEW SKIN", "Win"),
    "SpoolHouse": ("SPOOL HOUSE", "MainMenu"),
    "OfflineEarnings": ("OFFLINE EARNINGS", "MainMenu"),
    "ShopV2": ("SHOP", "MainMenu"),
    # The siege screens end the level the way the siege does.
    "CastleAttack": ("CASTLE ATTACK", "Continue"),
    "CastleRaid": ("CASTLE RAID", "Continue"),
    "CastleBuilder": ("CASTLE BUILDER", "MainMenu"),
}

WHITE = [1, 1, 1, 1]
INK = [0.16, 0.12, 0.22, 1]
DIM = [0.08, 0.06, 0.14, 0.6]
PANEL = [1.0, 0.96, 0.9, 1]
GREEN = [0.36, 0.8, 0.3, 1]
ORANGE = [1.0, 0.6, 0.16, 1]
BLUE = [0.3, 0.62, 1.0, 1]
GEM = [0.35, 0.9, 1.0, 1]
GOLD = [1.0, 0.84, 0.25, 1]
RED = [0.95, 0.35, 0.35, 1]
GREY = [0.55, 0.55, 0.6, 1]
CLEAR = [1, 1, 1, 0]

# Kinds of power-up with a HUD countdown, by their number (fever, magnet, shield, slow motion).
POWER_UP_COLOURS = [ORANGE, RED, BLUE, [0.7, 0.5, 1.0, 1]]
FLYING_GEMS = 8
CASTLE_TIERS = 10


# Read from the atlas generator's own list, not its output: the generators may run in any order.
SPRITE_NAMES = {name for name, _ in SPRITES}
# The project's reference canvas is 1080 units wide (data/project.json).
REFERENCE_WIDTH = 1080


# The nine-sliced sprites: drawn at any size with their round corners kept.
SLICED = {"panel", "button", "button_green", "button_orange", "bar_bg", "bar_fill"}


def sprite(name):
    """The atlas sprite `name` as an image's sprite field, or nothing while the atlas lacks it."""
    if name not in SPRITE_NAMES:
        return {}
    field = {"sprite": style.sprite(name)}
    if name in SLICED:
        field["imageType"] = "Sliced"
    return field


def rect(amin, amax, size=(0, 0), pos=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def column(amin, amax, height=0, y=0):
    """The rect between `amin` and `amax` as laid out on the portrait reference, kept at that
    width: stretched only vertically, so a landscape screen shows it centred, not widened."""
    left, right = amin[0] * REFERENCE_WIDTH, amax[0] * REFERENCE_WIDTH
    return rect((0.5, amin[1]), (0.5, amax[1]), (right - left, height), ((left + right) / 2 - REFERENCE_WIDTH / 2, y))


def full():
    return rect((0, 0), (1, 1))


def image(color, sprite_name=None, target=True, **extra):
    """An image; the rounded sprites are nine-sliced (see SLICED)."""
    c = {"type": "Image", "color": color, "raycastTarget": target}
    if sprite_name:
        c.update(sprite(sprite_name))
    c.update(extra)
    return c


def label(text, size, color=WHITE, align="MiddleCenter", outline=style.OUTLINE):
    """Bold display text, outlined in `outline` (None for none: dark text on a light card)."""
    c = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if outline is not None:
        c["outlineColor"] = list(outline)
        c["outlineWidth"] = style.OUTLINE_WIDTH
    return c


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def text_node(name, r, text, size, color=WHITE, align="MiddleCenter", outline=None):
    """A label node; dark ink goes unoutlined, light text gets the dark outline."""
    if outline is None and color != INK:
        outline = style.OUTLINE
    return node(name, [r, label(text, size, color, align, outline)])


def icon(name, r, sprite_name, color, target=False, active=True):
    return node(name, [r, image(color, sprite_name, target=target)], active=active)


def shine():
    return node("Shine", [full(), {"type": "UIShine", "width": 0.2}])


def button(name, r, color, sprite_name, calls, children=(), active=True, extra=()):
    """A pressable image: `calls` are (object id, method, argument or None)."""
    on_click = []
    for target, method, argument in calls:
        call = {"target": ref(target), "method": method}
        if argument is not None:
            call["argument"] = argument
        on_click.append(call)
    return node(name, [r, image(color, sprite_name), {"type": "Button", "onClick": on_click}] + list(extra),
                list(children), active)


# Expand keeps the whole reference rect on screen: a portrait phone matches its width, a
# landscape screen its height, with room at the sides where the edge-anchored pieces move.
SCALER = {"type": "CanvasScaler", "screenMatchMode": "Expand"}


def screen_canvas(name, children, shown=False, buttons=()):
    """A screen: canvas (disabled unless it is the first shown), scaler, raycaster and UIScreen."""
    path = "ui/" + name
    return {"name": name, "components": [
        full(), {"type": "Canvas", "sortingOrder": 10, "enabled": shown},
        SCALER,
        {"type": "GraphicRaycaster", "enabled": shown},
        {"type": "UIScreen", "mainCanvas": ref(path), "raycasters": [ref(path)],
         "legacyAnimators": [], "rewardedButtons": list(buttons)}],
        "children": children}


def rewarded(button_path, shine_path=None, thanks_path=None, delay=0.0, scale=True):
    b = {"buttonRect": ref(button_path), "noThanksDelay": delay, "shouldScaleRvButton": scale}
    if shine_path:
        b["buttonShine"] = ref(shine_path)
    if thanks_path:
        b["noThanksButtonRect"] = ref(thanks_path)
    return b


def slider(name, r, fill_color, value=0.0, active=True, children=()):
    """A bar: background, fill area with its fill (the slider moves the fill's anchors)."""
    return node(name, [r, image([0.15, 0.12, 0.2, 0.85], "bar_bg", target=False),
                       {"type": "Slider", "value": value, "fillRect": ref("@FILL@")}],
                [node("Fill", [rect((0, 0), (1, 1)), image(fill_color, "bar_fill", target=False)])] + list(children),
                active)


def fix_slider_refs(n, path):
    """Points every slider at its own fill (the path is known only once the tree is placed)."""
    here = path + "/" + n["name"] if path else n["name"]
    for c in n.get("components", []):
        if c.get("type") == "Slider" and c.get("fillRect") == ref("@FILL@"):
            c["fillRect"] = ref(here + "/Fill")
    for child in n.get("children", []):
        fix_slider_refs(child, here)


def dim_background():
    return node("Dim", [full(), image(DIM, target=True)])


def panel(name, amin, amax, children, color=PANEL, active=True):
    return node(name, [column(amin, amax), image(color, "panel", target=False)], children, active)


# ---------------------------------------------------------------- main menu

def main_menu(extra_children=(), upgrades=()):
    """The menu; `extra_children` are other folders' controls on it, `upgrades` the upgrade panel."""
    base = "ui/MainMenu"
    play = button("PlayButton", rect((0, 0), (1, 0.42)), CLEAR, None, [("managers", "StartPlaying", None)], [
        # The pill the player sees; the whole strip around it takes the tap.
        node("TapToPlay", [rect((0.5, 0.5), (0.5, 0.5), (720, 200), (0, 170)),
                           image(WHITE, "button_green", target=False)], [
            icon("PlayIcon", rect((0, 0.5), (0, 0.5), (120, 120), (90, 8)), "play", WHITE),
            text_node("Label", rect((0.22, 0), (1, 1), (-30, 0), (-15, 8)), "TAP TO PLAY", 76, WHITE,
                      outline=style.BUTTONS["button_green"]),
            icon("Hand", rect((1, 0), (1, 0), (150, 150), (-100, -10)), "hand", WHITE),
            shine()])])
    children = [
        text_node("Title", column((0.05, 0.68), (0.95, 0.76)), "ROPE RUN", 150, WHITE),
        button("SettingsButton", rect((0.03, 0.86), (0.03, 0.86), (120, 120), (60, 0)), WHITE, "settings",
               [(base + "/SettingsButton", "Toggle", None)],
               extra=[{"type": "ObjectToggle", "target": ref("settingsPanel/Panel")}]),
        node("CastleMapBar", [column((0.15, 0.6), (0.85, 0.63))], [
            slider("MenuSlider", full(), RED),
            icon("NextMapIcon", rect((1, 0.5), (1, 0.5), (110, 110), (70, 0)), "castle", WHITE)]),
        play,
        button("MotorButton", rect((0.5, 0.45), (0.5, 0.45), (520, 150)), WHITE, "button_green",
               [("managers", "StartWithMoto", None)], [
                   icon("Video", rect((0, 0.5), (0, 0.5), (90, 90), (70, 0)), "video", WHITE),
                   text_node("Label", rect((0.2, 0), (1, 1)), "START ON BIKE", 52, WHITE), shine()]),
        node("UpgradesRoot", [column((0.04, 0.06), (0.96, 0.195))], list(upgrades)),
    ] + list(extra_children)
    return screen_canvas("MainMenu", children, shown=True, buttons=[
        rewarded(base + "/PlayButton/TapToPlay", base + "/PlayButton/TapToPlay/Shine", scale=False),
        rewarded(base + "/MotorButton", base + "/MotorButton/Shine")])


# ---------------------------------------------------------------- top bar and run HUD

def top_bar(extra_children=()):
    """Shared by every screen: the gem counter the gems fly into, the key slots and the level bar
    (and `extra_children`, other folders' counters)."""
    keys = [icon("Key%d" % i, rect((0, 0.5), (0, 0.5), (90, 90), (60 + 100 * i, 0)), "key", WHITE)
            for i in range(3)]
    return {"name": "TopBar", "components": [
        full(), {"type": "Canvas", "sortingOrder": 12}, SCALER],
        "children": [
            node("Gems", [rect((1, 1), (1, 1), (330, 110), (-195, -90)),
                          image([0.1, 0.08, 0.16, 0.55], "panel", target=False)], [
                icon("GemIcon", rect((0, 0.5), (0, 0.5), (90, 90), (55, 0)), "gem", WHITE),
                text_node("Count", rect((0.3, 0), (0.95, 1)), "0", 64, WHITE, "MiddleRight")]),
            node("KeyBar", [rect((0, 1), (0, 1), (340, 110), (190, -90)),
                            image([0.1, 0.08, 0.16, 0.55], "panel", target=False)],
                 keys + [icon("FlyingKey", rect((0, 0.5), (0, 0.5), (90, 90), (60, 0)), "key", WHITE, active=False)]),
            node("LevelBar", [column((0.22, 1), (0.78, 1), 90, -350)], [
                slider("LevelSlider", rect((0.12, 0.3), (0.88, 0.7)), GREEN),
                node("From", [rect((0, 0.5), (0, 0.5), (110, 110), (40, 0)), image(GREEN, "circle", target=False)],
                     [text_node("Label", full(), "1", 56, WHITE)]),
                node("To", [rect((1, 0.5), (1, 0.5), (110, 110), (-40, 0)), image(GREY, "circle", target=False)],
                     [text_node("Label", full(), "2", 56, WHITE)])]),
        ] + list(extra_children)}


def gameplay():
    frames = []
    for i, colour in enumerate(POWER_UP_COLOURS):
        frames.append(node("PowerUp%d" % i, [rect((0, 0.7), (0, 0.7), (120, 120), (90, -140 * i)),
                                              image([0.1, 0.08, 0.16, 0.55], "circle", target=False)], [
            node("Icon", [rect((0.1, 0.1), (0.9, 0.9)),
                          image(colour, "circle", target=False, fillMethod="Radial360", fillAmount=1.0)])], active=False))
    gems = [icon("ScreenGem%d" % i, rect((0.5, 0.5), (0.5, 0.5), (70, 70)), "gem", WHITE, active=False)
            for i in range(FLYING_GEMS)]
    children = [
        slider("HealthSlider", rect((0.25, 0.82), (0.75, 0.84)), RED, 1.0, active=False),
        node("PowerUps", [full()], frames),
        icon("PlayerRaceIcon", rect((0.2, 0.78), (0.2, 0.78), (80, 80)), "circle", BLUE, active=False),
        icon("OpponentRaceIcon", rect((0.8, 0.78), (0.8, 0.78), (80, 80)), "circle", RED, active=False),
        node("FlyingGems", [full()], gems),
    ]
    return screen_canvas("Gameplay", children)


# ---------------------------------------------------------------- lose

def lose():
    base = "ui/Lose"
    children = [
        dim_background(),
        panel("Banner", (0.1, 0.62), (0.9, 0.76), [
            icon("Skull", rect((0.5, 1), (0.5, 1), (170, 170), (0, 10)), "skull", WHITE),
            text_node("Title", rect((0, 0), (1, 0.8)), "LEVEL FAILED", 96, WHITE, outline=[0.5, 0.1, 0.12, 1])],
              color=RED),
        button("Revive", rect((0.5, 0.45), (0.5, 0.45), (620, 190)), WHITE, "button_green",
               [("managers", "SimpleRevive", None)], [
                   icon("Video", rect((0, 0.5), (0, 0.5), (100, 100), (80, 0)), "video", WHITE),
                   text_node("Label", rect((0.22, 0), (1, 1)), "REVIVE", 80, WHITE), shine()]),
        # A sibling of the revive button, so a runner that fell (no revive) still gets it.
        button("Retry", rect((0.5, 0.33), (0.5, 0.33), (480, 110)), CLEAR, None,
               [("managers", "Restart", False)], [text_node("Label", full(), "NO THANKS, RETRY", 56, WHITE)]),
        button("Skip", rect((0.5, 0.22), (0.5, 0.22), (520, 150)), WHITE, "button_orange",
               [("managers", "SkipLevel", None)], [
                   icon("Video", rect((0, 0.5), (0, 0.5), (90, 90), (70, 0)), "video", WHITE),
                   text_node("Label", rect((0.22, 0), (1, 1)), "SKIP LEVEL", 60, WHITE), shine()]),
    ]
    # The loss pops in buttons 1 and 2 together: button 0 is the banner, which stays as it is.
    return screen_canvas("Lose", children, buttons=[
        rewarded(base + "/Banner", scale=False),
        rewarded(base + "/Revive", base + "/Revive/Shine", base + "/Retry", delay=1.5),
        rewarded(base + "/Skip", base + "/Skip/Shine")])


# ---------------------------------------------------------------- win

MULTIPLIERS = [2, 3, 5, 3, 2]


def win():
    base = "ui/Win"
    labels = []
    for i, m in enumerate(MULTIPLIERS):
        x = -320 + 160 * i
        labels.append(node("X%d_%d" % (m, i), [rect((0.5, 1), (0.5, 1), (140, 80), (x, 60)),
                                                image(GOLD if m == 5 else WHITE, "button_orange",
                                                      target=False)],
                           [text_node("Label", full(), "x%d" % m, 50, WHITE)]))
    x2 = button("X2Button", rect((0.5, 0.3), (0.5, 0.3), (640, 180)), WHITE, "button_green",
                [("managers", "Collectx2", None)], [
                    node("MultiplierRoot", [full()], labels + [
                        icon("Needle", rect((0.5, 1), (0.5, 1), (48, 150), (0, 60)), "needle", WHITE)],
                         active=False),
                    icon("Video", rect((0, 0.5), (0, 0.5), (100, 100), (80, 0)), "video", WHITE),
                    node("Amount", [rect((0.22, 0), (0.8, 1))], [
                        text_node("Label", full(), "0", 80, WHITE)]),
                    icon("GemIcon", rect((1, 0.5), (1, 0.5), (80, 80), (-70, 0)), "gem", WHITE), shine()],
                extra=[{"type": "RewardMultiplier",
                        "multiplierTextes": [ref(base + "/X2Button/MultiplierRoot/X%d_%d" % (m, i))
                                             for i, m in enumerate(MULTIPLIERS)],
                        "knots": ref(base + "/X2Button/MultiplierRoot/Needle"),
                        "multipliers": MULTIPLIERS,
                        "rewardButtonText": ref(base + "/X2Button/Amount/Label"),
                        "multiplierRoot": ref(base + "/X2Button/MultiplierRoot")}])
    progression = panel("SkinProgression", (0.1, 0.43), (0.9, 0.63), [
        text_node("Title", rect((0, 0.75), (1, 0.95)), "NEW SKIN", 80, INK),
        node("Bar", [rect((0.08, 0.45), (0.92, 0.62)), image([0.15, 0.12, 0.2, 0.85], "bar_bg", target=False)], [
            node("Fill", [full(), image(BLUE, "bar_fill", target=False, fillAmount=0.0)]),
            text_node("Percent", full(), "0%", 60, WHITE)]),
        # Shown by the skin offer once a skin is won; every result starts with it hidden.
        text_node("Unlocked", rect((0, 0.3), (1, 0.45)), "UNLOCKED!", 60, GREEN),
        button("ProgressVideo", rect((0.5, 0.15), (0.5, 0.15), (480, 120)), WHITE, "button_orange",
               [("managers", "AddSkinProgress", None)], [
                   icon("Video", rect((0, 0.5), (0, 0.5), (80, 80), (60, 0)), "video", WHITE),
                   text_node("Label", rect((0.2, 0), (1, 1)), "GET IT NOW", 50, WHITE), shine()])])
    gem_reward = panel("GemReward", (0.1, 0.43), (0.9, 0.63), [
        text_node("Title", rect((0, 0.72), (1, 0.95)), "REWARD", 80, INK),
        icon("GemIcon", rect((0.3, 0.5), (0.3, 0.5), (140, 140), (0, 20)), "gem", WHITE),
        text_node("Amount", rect((0.42, 0.35), (0.95, 0.7)), "+0", 110, INK, "MiddleLeft"),
        node("HammerRow", [rect((0.2, 0.05), (0.8, 0.3))], [
            icon("HammerIcon", rect((0, 0.5), (0, 0.5), (100, 100), (60, 0)), "hammer", WHITE),
            text_node("Amount", rect((0.3, 0), (1, 1)), "+0", 80, INK, "MiddleLeft")], active=False)])
    map_bar = node("MapBar", [column((0.15, 0.65), (0.85, 0.67))], [
        slider("ProgressBar", full(), RED),
        icon("NextMapIcon", rect((1, 0.5), (1, 0.5), (110, 110), (70, 0)), "castle", WHITE)],
    )
    map_bar["components"].append({
        "type": "NextMapBar", "progressBar": ref(base + "/MapBar/ProgressBar"),
        "menuSlider": ref("ui/MainMenu/CastleMapBar/MenuSlider"),
        "nextMapIconMenu": ref("ui/MainMenu/CastleMapBar/NextMapIcon"),
        "nextMapIconWinScreen": ref(base + "/MapBar/NextMapIcon"),
        "mapsIcons": [ATLAS + "#castle"] * CASTLE_TIERS if "castle" in SPRITE_NAMES else []})
    children = [
        dim_background(),
        # Under the top bar's level bar: the trophy fits between its two circles.
        node("Title", [column((0.05, 0.69), (0.95, 0.74))], [
            icon("Trophy", rect((0.5, 1), (0.5, 1), (120, 120), (0, 50)), "trophy", WHITE),
            text_node("Label", full(), "LEVEL COMPLETE", 92, WHITE)]),
        map_bar, progression, gem_reward, x2,
        node("FinishA", [rect((0.5, 0.16), (0.5, 0.16), (400, 110))], active=False),
        node("NextRoot", [rect((0.5, 0.16), (0.5, 0.16), (480, 130))], [
            button("Next", full(), WHITE, "button", [("ui", "CollectGems", None)], [
                text_node("Label", full(), "NEXT", 70, WHITE)])]),
        node("Burst", [rect((0.5, 0.55), (0.5, 0.55), (300, 200)),
                       {"type": "UIParticleImage", "color": WHITE, "playOnEnable": False,
                        **({"sprite": ATLAS + "#gem"} if "gem" in SPRITE_NAMES else {}),
                        "target": ref("ui/TopBar/Gems/GemIcon"), "duration": 0.2, "rateOverLifetime": 50,
                        "maxParticles": 80, "flightTime": 0.8, "particleSize": [70, 70],
                        "onEachArrived": [{"target": ref("ui"), "method": "OnGemReachTarget"}],
                        "onLastArrived": [{"target": ref("ui"), "method": "OnGemBurstEnd"}]}]),
    ]
    # Button 0 is the x2 collect, popped in when the results show; button 1 the skin progress
    # video, which pops in once its bar has filled; button 2 the next control.
    return screen_canvas("Win", children, buttons=[
        rewarded(base + "/X2Button", base + "/X2Button/Shine"),
        rewarded(base + "/SkinProgression/ProgressVideo", base + "/SkinProgression/ProgressVideo/Shine"),
        rewarded(base + "/NextRoot", scale=False)])


# ---------------------------------------------------------------- later screens

def later_screen(name):
    title, back = LATER_SCREENS[name]
    close = [("managers", "Continue", None)] if back == "Continue" else [("ui", "ShowScreen", back)]
    return screen_canvas(name, [
        dim_background(),
        panel("Panel", (0.08, 0.25), (0.92, 0.75), [
            text_node("Title", rect((0, 0.82), (1, 0.97)), title, 90, INK),
            button("Close", rect((1, 1), (1, 1), (140, 140), (-20, -20)), WHITE, "close", close)])])


# ---------------------------------------------------------------- the hub

def hub_components():
    win = "ui/Win"
    top = "ui/TopBar"
    views = [{"uiScreen": ref("ui/" + name), "isMainScreen": name == "MainMenu"} for name in SCREENS]
    # Skins 1 to 6 are won through the progression; the control table repeats the first entry
    # so that the walk can read one past the end of the other.
    skins = [{"CharacterSkinId": s} for s in range(1, 7)]
    return [
        {"type": "UIScreenController", "screenViews": views},
        {"type": "UIManager", "screenController": ref("ui"),
         "diamoundText": ref(top + "/Gems/Count"),
         "keys": [ref(top + "/KeyBar/Key%d" % i) for i in range(3)],
         "motorButton": ref("ui/MainMenu/MotorButton"),
         "_sliders": [None, ref(top + "/LevelBar/LevelSlider"), ref("ui/Gameplay/HealthSlider")],
         "camera": ref("camera"),
         "diamondCounter": ref(top + "/Gems/GemIcon"),
         "screenGems": [ref("ui/Gameplay/FlyingGems/ScreenGem%d" % i) for i in range(FLYING_GEMS)],
         "key": ref(top + "/KeyBar/FlyingKey"),
         "from": ref(top + "/LevelBar/From/Label"), "to": ref(top + "/LevelBar/To/Label"),
         "powerUpIcons": [ref("ui/Gameplay/PowerUps/PowerUp%d/Icon" % i) for i in range(len(POWER_UP_COLOURS))],
         "playerRaceIcon": ref("ui/Gameplay/PlayerRaceIcon"),
         "oppoentRaceIcon": ref("ui/Gameplay/OpponentRaceIcon"),
         "progressionRewards": skins,
         "progressionRewardsControl": skins + [skins[0]],
         "characterProgressionScreen": ref(win + "/SkinProgression"),
         "gemRewardScreen": ref(win + "/GemReward"),
         "collectx2Button": ref(win + "/X2Button"),
         "gemRewardText": ref(win + "/GemReward/Amount"),
         "hammerRewardText": ref(win + "/GemReward/HammerRow/Amount"),
         "rvFinsihA": ref(win + "/FinishA"), "rvFinishB": ref(win + "/NextRoot"),
         "btt_next": ref(win + "/NextRoot/Next"), "btt_multiply": ref(win + "/X2Button/Video"),
         "burstGemParticles": ref(win + "/Burst"),
         "characterSlider": ref(win + "/SkinProgression/Bar/Fill"),
         "characterSliderPercentageText": ref(win + "/SkinProgression/Bar/Percent")},
    ]


def ui_root(menu_children=(), upgrades=(), top_children=()):
    """The hub object "UI": its screens in ScreenType order, then the shared top bar. Other
    folders' controls go on the main menu (`menu_children`, and `upgrades` into its upgrades
    holder) or the top bar (`top_children`)."""
    builders = {"MainMenu": lambda: main_menu(menu_children, upgrades), "Gameplay": gameplay, "Lose": lose,
                "Win": win}
    screens = [builders[name]() if name in builders else later_screen(name) for name in SCREENS]
    root = {"id": "ui", "name": "UI", "components": hub_components(), "children": screens + [top_bar(top_children)]}
    for child in root["children"]:
        fix_slider_refs(child, "ui")
    return root

"""The meta rooms of the game scene: the chest room (nine boxes, the keys, the best reward), the race
challenge window, the offline-earnings screen, the gift popup and the leaderboard with its name
dialog. The chest room, the offline earnings and the leaderboard fill the hub's placeholder
screens; the race challenge and the gift are canvases of their own over the screens, opened by a
control (the challenge from the main menu, the gift and the leaderboard from the developer
tools).

    objects = meta_ui.hook(objects)    -> fills the hub "ui" and links the managers to the rooms
    main()                             -> meta_ui.write_all(write): box template and animations
"""
import devtools_data
from nodes import ref
from ui_screens import (BLUE, GEM, GOLD, GREEN, GREY, INK, ORANGE, PANEL, RED, SCREENS, WHITE, button,
                        dim_background, full, icon, image, node, panel, rect, rewarded, screen_canvas, sprite,
                        text_node)

ANIM = "animation/meta/"
# The gift's picture, under the gift popup that plays its clips.
GIFT_BOX = "Panel/GiftBox/Box"
LOOTBOX_TEMPLATE = "templates/meta/lootbox.json"
LOOTBOX_CONTROLLER = ANIM + "lootbox.controller.json"
KEY_CONTROLLER = ANIM + "chest_key.controller.json"
SKIN_ICON = "looks/icons/skin_%02d.png"
HAT_ICON = "looks/icons/hat_%02d.png"

# ---------------------------------------------------------------- chest room

CHEST = "ui/ChestRoom"
# The eight ordinary rewards (gems, or nothing for 0) and the best reward last.
CHEST_GEMS = [50, 0, 100, 25, 0, 200, 75, 150]
CHEST_BEST_SKINS = [21, 22, 23]
CHEST_FALLBACK_GEMS = 250
BOX_SIZE = 250
GRID_X = [-290, 0, 290]
GRID_Y = [10, -280, -570]


def chest_rewards():
    rewards = []
    for gems in CHEST_GEMS:
        if gems:
            rewards.append({"rewardType": "Money", "rewardAmount": gems, **_icon("gem")})
        else:
            rewards.append({"rewardType": "None", "rewardAmount": 0, **_icon("close")})
    rewards.append({"rewardType": "BestReward", "rewardAmount": CHEST_BEST_SKINS[0],
                    "icon": SKIN_ICON % CHEST_BEST_SKINS[0]})
    return rewards


def _icon(name, field="icon"):
    s = sprite(name)
    return {field: s["sprite"]} if s else {}


def chest_slot(i):
    """A box position: its button (the slot), the container the box is spawned into, and the open
    marker as the slot's second child."""
    x, y = GRID_X[i % 3], GRID_Y[i // 3]
    return button("Slot%d" % i, rect((0.5, 0.5), (0.5, 0.5), (BOX_SIZE + 20, BOX_SIZE + 20), (x, y)),
                  [1, 1, 1, 0.25], "panel", [(CHEST, "LootboxSelected", i)], [
                      node("Container", [rect((0.5, 0.5), (0.5, 0.5), (BOX_SIZE, BOX_SIZE))]),
                      node("OpenMarker", [rect((0, 0), (1, 1), (12, 12)), image([1, 0.85, 0.3, 0.55], "panel",
                                                                                 target=False)], active=False)])


def chest_room_children():
    key_panel = node("Keys", [rect((0.5, 0.5), (0.5, 0.5), (300, 130), (-280, 240)),
                              image([0.1, 0.08, 0.16, 0.55], "panel", target=False)], [
        node("KeyIcon", [rect((0, 0.5), (0, 0.5), (110, 110), (80, 0)), image(WHITE, "key", target=False),
                         {"type": "Animator", "controller": KEY_CONTROLLER}]),
        text_node("Count", rect((0.4, 0), (1, 1)), "3", 80, WHITE),
    ])
    best = node("BestReward", [rect((0.5, 0.5), (0.5, 0.5), (520, 150), (150, 240)),
                               image([0.1, 0.08, 0.16, 0.55], "panel", target=False)], [
        text_node("Label", rect((0, 0), (0.62, 1)), "BEST PRIZE", 54, GOLD),
        node("Icon", [rect((1, 0.5), (1, 0.5), (130, 130), (-90, 0)),
                      {"type": "Image", "sprite": SKIN_ICON % CHEST_BEST_SKINS[0], "color": WHITE,
                       "raycastTarget": False, "preserveAspect": True}])])
    more_keys = button("MoreKeys", rect((0.5, 0.5), (0.5, 0.5), (600, 150), (0, -820)), WHITE, "button_orange",
                       [("managers", "RewardedVideoMoreKeys", None)], [
                           icon("Video", rect((0, 0.5), (0, 0.5), (90, 90), (75, 0)), "video", WHITE),
                           text_node("Label", rect((0.22, 0), (1, 1)), "+3 KEYS", 64, WHITE)])
    # Offered with the more-keys video once the keys are spent: without it a player who cannot or
    # will not watch the video would have no way out of the room.
    no_thanks = button("NoThanks", rect((0.5, 0.5), (0.5, 0.5), (460, 120), (0, -960)), WHITE, "button",
                       [("ui", "CloseChestRoom", None)],
                       [text_node("Label", rect((0, 0), (1, 1)), "NO THANKS", 56, WHITE)])
    return [
        dim_background(),
        # Below the top bar's level and castle bars.
        text_node("Title", rect((0.5, 0.5), (0.5, 0.5), (900, 130), (0, 390)), "CHEST ROOM", 100, WHITE),
        key_panel, best,
        node("Boxes", [full()], [chest_slot(i) for i in range(9)]),
        more_keys, no_thanks,
    ]


def chest_controller():
    return {"type": "ChestRoomController", "LootboxRewards": chest_rewards(), "lootboxPrefab": LOOTBOX_TEMPLATE,
            "lootboxContainers": [ref("%s/Boxes/Slot%d/Container" % (CHEST, i)) for i in range(9)],
            "keyCountText": ref(CHEST + "/Keys/Count"), "keyObject": ref(CHEST + "/Keys/KeyIcon"),
            "BestRewards": CHEST_BEST_SKINS, "bestRewardIcon": ref(CHEST + "/BestReward/Icon"),
            "customizationManager": ref("managers"), "bestRewardFallbackGems": CHEST_FALLBACK_GEMS,
            **_icon("gem", "bestRewardFallbackIcon")}


def lootbox_template():
    """One box: the chest picture with its lid, the reward picture and the gem amount (both hidden
    until it opens). The animator's "Loot Box Open" lifts the lid and sounds the opening."""
    return {"id": "lootbox", "name": "Lootbox", "components": [
        rect((0, 0), (1, 1)),
        {"type": "Animator", "controller": LOOTBOX_CONTROLLER},
        {"type": "Lootbox", "rewardImage": ref("lootbox/RewardImage"), "rewardText": ref("lootbox/RewardText")}],
        "children": [
            node("Body", [rect((0.5, 0.5), (0.5, 0.5), (220, 220)), image(WHITE, "chest", target=False)]),
            node("RewardImage", [rect((0.5, 0.5), (0.5, 0.5), (140, 140), (0, 30)),
                                 {"type": "Image", "color": WHITE, "raycastTarget": False, "preserveAspect": True}],
                 active=False),
            node("RewardText", [rect((0.5, 0), (0.5, 0), (240, 80), (0, 35)),
                                {"type": "Text", "text": "", "fontSize": 60, "alignment": "MiddleCenter",
                                 "color": WHITE, "raycastTarget": False, "horizontalOverflow": "Overflow",
                                 "outlineColor": [0.18, 0.13, 0.28, 1], "outlineWidth": 6}], active=False)]}


def _clip(name, length, curves, loop=False, events=None):
    doc = {"name": name, "length": length, "loop": loop, "interpolation": "smooth",
           "curves": [{"path": path, "property": prop, "keys": [{"t": t, "v": v} for t, v in keys]}
                      for path, prop, keys in curves]}
    if events:
        doc["events"] = [{"time": t, "method": m} for t, m in events]
    return doc


def animations():
    body_open = [(0, [1, 1, 1]), (0.12, [1.15, 0.85, 1]), (0.3, [0.9, 1.1, 1]), (0.5, [0, 0, 1])]
    return {
        ANIM + "lootbox_closed.clip.json": _clip("Closed", 1.2, [
            ("Body", "rotation", [(0, [0, 0, 0]), (0.3, [0, 0, 4]), (0.6, [0, 0, 0]), (0.9, [0, 0, -4]),
                                  (1.2, [0, 0, 0])])], loop=True),
        # The chest squashes, then shrinks away under what it held; the sound as the lid gives.
        ANIM + "lootbox_open.clip.json": _clip("Loot Box Open", 0.5, [
            ("Body", "scale", body_open), ("Body", "position", [(0, [0, 0, 0]), (0.5, [0, -60, 0])])],
            events=[(0.12, "PlayOpenSfx")]),
        ANIM + "chest_key_idle.clip.json": _clip("Key Idle", 1.0, [
            ("", "scale", [(0, [1, 1, 1]), (1.0, [1, 1, 1])])], loop=True),
        ANIM + "chest_key_used.clip.json": _clip("Key Used", 0.4, [
            ("", "scale", [(0, [1, 1, 1]), (0.15, [1.35, 1.35, 1]), (0.4, [1, 1, 1])])]),
        LOOTBOX_CONTROLLER: {"parameters": [], "layers": [{
            "name": "Base", "weight": 1, "defaultState": "Closed",
            "states": [{"name": "Closed", "clip": ANIM + "lootbox_closed.clip.json"},
                       {"name": "Loot Box Open", "clip": ANIM + "lootbox_open.clip.json", "loop": False}],
            "transitions": []}]},
        KEY_CONTROLLER: {"parameters": [{"name": "KeyUsed", "type": "bool"}], "layers": [{
            "name": "Base", "weight": 1, "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": ANIM + "chest_key_idle.clip.json"},
                       {"name": "Used", "clip": ANIM + "chest_key_used.clip.json", "loop": False}],
            "transitions": [
                {"from": "Idle", "to": "Used", "conditions": [{"parameter": "KeyUsed", "mode": "if"}],
                 "duration": 0.05},
                {"from": "Used", "to": "Idle", "conditions": [{"parameter": "KeyUsed", "mode": "ifNot"}],
                 "duration": 0.1}]}]},
        ANIM + "gift_idle.clip.json": _clip("Idle", 1.6, [
            (GIFT_BOX, "rotation", [(0, [0, 0, 0]), (0.4, [0, 0, 5]), (0.8, [0, 0, 0]), (1.2, [0, 0, -5]),
                                 (1.6, [0, 0, 0])])], loop=True),
        # Played at double speed; its last event hands over to the open-again video.
        ANIM + "gift_open.clip.json": _clip("Open", 1.0, [
            (GIFT_BOX, "scale", [(0, [1, 1, 1]), (0.25, [1.2, 0.8, 1]), (0.5, [0.8, 1.2, 1]), (1.0, [0, 0, 1])])],
            events=[(1.0, "EndOfAnimation")]),
    }


# ---------------------------------------------------------------- race challenge

RACE = "ui/RaceChallenge"
RACE_STAGES = 6
STAGE_Y = [-420, -250, -80, 90, 260, 430]


def race_stage(i):
    """Stage i's row: its position (the marker's height), its tick for stages 1 to 5 and, from the
    third stage on, its medal."""
    children = []
    if i > 0:
        children.append(text_node("Label", rect((0, 0), (0.6, 1)), "RACE %d" % i, 56, INK))
        children.append(icon("Check", rect((1, 0.5), (1, 0.5), (100, 100), (-80, 0)), "check", WHITE, active=False))
        if i >= 3:
            children.append(icon("Medal", rect((1, 0.5), (1, 0.5), (100, 100), (-80, 0)), "medal", WHITE))
        else:
            gems = [50, 100][i - 1]
            children.append(text_node("Gems", rect((0.6, 0), (0.85, 1)), "+%d" % gems, 44, BLUE))
    else:
        children.append(text_node("Label", rect((0, 0), (0.6, 1)), "START", 56, GREY))
    return node("Stage%d" % i, [rect((0.5, 0.5), (0.5, 0.5), (560, 130), (0, STAGE_Y[i])),
                                image([1, 1, 1, 0.6] if i else [1, 1, 1, 0.3], "panel", target=False)], children)


def race_window():
    main = node("MainWindow", [full()], [
        panel("Panel", (0.06, 0.18), (0.94, 0.86), [
            text_node("Title", rect((0, 0.9), (1, 0.98)), "RACE CHALLENGE", 84, INK),
            # The final reward beside the last stage, on both sides of it.
            node("FinalReward", [rect((0.5, 0.5), (0.5, 0.5), (140, 140), (-370, STAGE_Y[-1]))], [
                node("Icon", [full(), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                       "preserveAspect": True, **sprite("trophy")}])]),
            node("Milestone", [rect((0.5, 0.5), (0.5, 0.5), (140, 140), (370, STAGE_Y[-1]))], [
                node("Icon", [full(), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                       "preserveAspect": True, **sprite("trophy")}])]),
            node("Stages", [full()], [race_stage(i) for i in range(RACE_STAGES)]),
            icon("Marker", rect((0.5, 0.5), (0.5, 0.5), (100, 100), (-350, STAGE_Y[0])), "arrow_right", WHITE),
        ]),
        button("Start", rect((0.5, 0.1), (0.5, 0.1), (520, 150)), WHITE, "button_green",
               [("level", "StartRaceLevels", None), (RACE, "Hide", None)], [
                   text_node("Label", full(), "START", 70, WHITE)]),
        button("Next", rect((0.5, 0.1), (0.5, 0.1), (520, 150)), WHITE, "button",
               [(RACE, "Hide", None)], [text_node("Label", full(), "NEXT", 70, WHITE)], active=False),
        button("Close", rect((1, 1), (1, 1), (140, 140), (-110, -330)), WHITE, "close", [(RACE, "Hide", None)]),
    ])
    victory = node("VictoryWindow", [full()], [
        panel("Panel", (0.1, 0.35), (0.9, 0.7), [
            text_node("Title", rect((0, 0.75), (1, 0.95)), "CHALLENGE WON!", 84, INK),
            node("Reward", [rect((0.5, 0.5), (0.5, 0.5), (220, 220), (0, -10))], [
                node("Icon", [full(), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                       "preserveAspect": True, **sprite("trophy")}])])]),
        button("Collect", rect((0.5, 0.28), (0.5, 0.28), (520, 150)), WHITE, "button_green",
               [(RACE, "Hide", None)], [text_node("Label", full(), "COLLECT", 70, WHITE)])], active=False)
    stages = RACE + "/MainWindow/Panel/Stages/Stage%d"
    return {"name": "RaceChallenge", "active": False, "components": [
        full(), {"type": "Canvas", "sortingOrder": 15}, {"type": "CanvasScaler", "screenMatchMode": "Expand"},
        {"type": "GraphicRaycaster"},
        {"type": "ObjectToggle", "target": ref(RACE)},
        {"type": "RaceChallangeUI",
         "checkmarks": [ref(stages % i + "/Check") for i in range(1, RACE_STAGES)],
         "medals": [ref(stages % i + "/Medal") for i in range(3, RACE_STAGES)],
         "raceStages": [ref(stages % i) for i in range(RACE_STAGES)],
         "placeholder": ref(RACE + "/MainWindow/Panel/Marker"),
         "_costumizsationsShop": ref("ui/ShopRoom"),
         "bestRewardIcon": ref(RACE + "/MainWindow/Panel/FinalReward/Icon"),
         "milestoneRewardIcon": ref(RACE + "/MainWindow/Panel/Milestone/Icon"),
         "victoryScreenReward": ref(RACE + "/VictoryWindow/Panel/Reward/Icon"),
         "nextButton": ref(RACE + "/MainWindow/Next"), "startButton": ref(RACE + "/MainWindow/Start"),
         "closeButton": ref(RACE + "/MainWindow/Close"), "mainWindow": ref(RACE + "/MainWindow"),
         "vicotryWindow": ref(RACE + "/VictoryWindow")}],
        "children": [dim_background(), main, victory]}


def race_reporter():
    """Lives outside the window (which starts hidden): shows it and advances it on a race won."""
    return {"name": "RaceWinReporter", "components": [
        {"type": "RaceWinReporter", "challenge": ref(RACE), "window": ref(RACE)}]}


def race_menu_button():
    # Under the settings control, clear of the level bar and the shop and editor controls.
    return button("RaceChallengeButton", rect((0, 0.78), (0, 0.78), (110, 110), (75, 0)), WHITE, "trophy",
                  [(RACE, "Show", None)], [text_node("Label", rect((0, 0), (1, 0), (60, 60), (0, -20)), "RACE", 40,
                                                     WHITE)])


# ---------------------------------------------------------------- offline earnings

OFFLINE = "ui/OfflineEarnings"
# Rope per hour for each building: the home base alone earns the screen's 100 in four hours.
ROPE_PER_BUILDING = 25


def offline_children():
    def start(name, caption, price, method, colour, y):
        return button(name, rect((0.5, 0.5), (0.5, 0.5), (680, 170), (0, y)), WHITE, colour,
                      [(OFFLINE, method, None)], [
                          text_node("Label", rect((0.04, 0), (0.64, 1)), caption, 52, WHITE),
                          icon("Yarn", rect((1, 0.5), (1, 0.5), (80, 80), (-190, 0)), "yarn", WHITE),
                          text_node("Price", rect((1, 0), (1, 1), (130, 0), (-80, 0)), str(price), 54, WHITE)])
    return [
        dim_background(),
        panel("Panel", (0.08, 0.3), (0.92, 0.72), [
            text_node("Title", rect((0, 0.84), (1, 0.97)), "WELCOME BACK!", 88, INK),
            text_node("Hint", rect((0, 0.75), (1, 0.83)), "Your rope grew while you were away", 34, INK),
            icon("Yarn", rect((0.5, 0.5), (0.5, 0.5), (150, 150), (-130, 110)), "yarn", WHITE),
            text_node("Earnings", rect((0.5, 0.5), (0.5, 0.5), (300, 150), (90, 110)), "0", 110, INK, "MiddleLeft"),
            start("SkateButton", "SKATE START", 100, "StartWithSkate", "button_green", -90),
            start("MotoButton", "BIKE START", 120, "StartWithMoto", "button_orange", -290),
            button("Close", rect((1, 1), (1, 1), (140, 140), (-20, -20)), WHITE, "close",
                   [("ui", "ShowScreen", "MainMenu")])])]


def offline_components():
    panel_path = OFFLINE + "/Panel/"
    return [
        {"type": "OfflineEarnings", "ropeMultipier": ROPE_PER_BUILDING,
         "earningsReporterText": ref(panel_path + "Earnings"), "_powerUpsController": ref("player"),
         "playButton": [{"target": ref("managers"), "method": "StartPlaying"}],
         "skateButton": ref(panel_path + "SkateButton"), "motoButton": ref(panel_path + "MotoButton")},
        {"type": "OfflineRevenueReporter", "earnings": ref(OFFLINE)}]


# ---------------------------------------------------------------- gift

GIFT = "ui/Gift"
GIFT_GEMS = [40, 60, 80, 120]
# Skins and hats in order of preference: the first two always go out as the gift's item.
GIFT_ITEMS = [("Skin", 24), ("Hat", 13), ("Skin", 25), ("Hat", 14), ("Skin", 26)]


def gift_rewards():
    gems = [{"type": "Gems", "gemsAmount": g, **_icon("gem", "itemIcon")} for g in GIFT_GEMS]
    items = [{"type": kind, "itemID": i, "itemIcon": (SKIN_ICON if kind == "Skin" else HAT_ICON) % i,
              "itemScale": [1, 1, 1]} for kind, i in GIFT_ITEMS]
    return gems, items


def gift_popup():
    gems, items = gift_rewards()
    base = GIFT + "/Panel/"
    return {"name": "Gift", "active": False, "components": [
        full(), {"type": "Canvas", "sortingOrder": 20}, {"type": "CanvasScaler", "screenMatchMode": "Expand"},
        {"type": "GraphicRaycaster"},
        {"type": "UIScreen", "mainCanvas": ref(GIFT), "raycasters": [ref(GIFT)], "legacyAnimators": [],
         "rewardedButtons": [rewarded(base + "OpenAgain")]},
        {"type": "ObjectToggle", "target": ref(GIFT)},
        # On the gift's own object, so the opening's last event reaches the gift.
        {"type": "Animation", "clips": [ANIM + "gift_idle.clip.json", ANIM + "gift_open.clip.json"],
         "playAutomatically": False},
        {"type": "GiftScreen", "gemRewards": gems, "skinsAndHatsRewards": items,
         "bestRewardImage": ref(base + "BestReward/Icon"), "rewardSpriteRenderer": ref(base + "Won/Item"),
         "gemsReward": ref(base + "Won/Gems"), "simpleButton": ref(base + "Open"), "rvButton": ref(base + "OpenAgain"),
         "giftAnimation": ref(GIFT), "myUiScreen": ref(GIFT)}],
        "children": [dim_background(), panel("Panel", (0.08, 0.25), (0.92, 0.75), [
            text_node("Title", rect((0, 0.86), (1, 0.97)), "A GIFT FOR YOU", 88, INK),
            node("GiftBox", [rect((0.5, 0.5), (0.5, 0.5), (360, 360), (0, 90))], [
                node("Box", [full(), image(WHITE, "gift", target=False)])]),
            node("BestReward", [rect((1, 0.5), (1, 0.5), (170, 170), (-120, 250)),
                                image([0.1, 0.08, 0.16, 0.35], "circle", target=False)], [
                node("Icon", [rect((0.1, 0.1), (0.9, 0.9)),
                              {"type": "Image", "color": WHITE, "raycastTarget": False, "preserveAspect": True}])]),
            node("Won", [rect((0.5, 0.5), (0.5, 0.5), (400, 260), (0, 90))], [
                node("Item", [rect((0.5, 0.5), (0.5, 0.5), (240, 240)),
                              {"type": "Image", "color": WHITE, "raycastTarget": False, "preserveAspect": True}],
                     active=False),
                node("Gems", [full(), {"type": "Text", "text": "", "fontSize": 110, "alignment": "MiddleCenter",
                                       "color": [0.16, 0.12, 0.22, 1], "raycastTarget": False,
                                       "horizontalOverflow": "Overflow", "spriteAsset": "textures/ui/atlas.json"}],
                     active=False)]),
            button("Open", rect((0.5, 0.5), (0.5, 0.5), (520, 160), (0, -250)), WHITE, "button_green",
                   [(GIFT, "OpenGift", None)], [text_node("Label", full(), "OPEN", 70, WHITE)]),
            button("OpenAgain", rect((0.5, 0.5), (0.5, 0.5), (560, 160), (0, -250)), WHITE, "button_orange",
                   [("managers", "OpenGiftAgain", None)], [
                       icon("Video", rect((0, 0.5), (0, 0.5), (90, 90), (75, 0)), "video", WHITE),
                       text_node("Label", rect((0.22, 0), (1, 1)), "OPEN AGAIN", 56, WHITE)], active=False),
            button("Close", rect((1, 1), (1, 1), (140, 140), (-20, -20)), WHITE, "close", [(GIFT, "Hide", None)])])]}


# ---------------------------------------------------------------- leaderboard

BOARD = "ui/Leaderboard"
BOARD_ROWS = 12
ROW_HEIGHT = 70


def board_row(name, y, colour):
    path = BOARD + "/Panel/Content/" + name
    return node(name, [rect((0, 1), (1, 1), (-40, ROW_HEIGHT - 8), (0, y)), image(colour, "panel", target=False),
                       {"type": "LeaderboardItemView", "characterNameText": ref(path + "/Name"),
                        "characterRankText": ref(path + "/Rank"), "characterScoreText": ref(path + "/Score")}], [
        text_node("Rank", rect((0, 0), (0.18, 1)), "0", 40, INK),
        text_node("Name", rect((0.2, 0), (0.7, 1)), "", 40, INK, "MiddleLeft"),
        text_node("Score", rect((0.7, 0), (0.96, 1)), "0", 40, INK, "MiddleRight")])


def leaderboard_children():
    rows = []
    for i in range(BOARD_ROWS):
        y = -(i + 1) * ROW_HEIGHT + 10
        if i >= 6:
            y -= ROW_HEIGHT  # the player's row sits between the six above and the rest
        rows.append(board_row("Row%02d" % i, y, [1, 1, 1, 0.7]))
    rows.append(board_row("PlayerRow", -7 * ROW_HEIGHT + 10, [1, 0.85, 0.3, 1]))
    field = BOARD + "/Dialog/Panel/NameField"
    dialog = node("Dialog", [full()], [dim_background(), panel("Panel", (0.1, 0.4), (0.9, 0.6), [
        text_node("Title", rect((0, 0.72), (1, 0.95)), "YOUR NAME", 64, INK),
        node("NameField", [rect((0.08, 0.4), (0.92, 0.68)), image(WHITE, "panel"),
                           {"type": "InputField", "textComponent": ref(field + "/Text"), "characterLimit": 16}], [
            node("Text", [rect((0.05, 0), (0.95, 1)),
                          {"type": "Text", "text": "", "fontSize": 48, "alignment": "MiddleLeft", "color": INK,
                           "raycastTarget": False, "supportRichText": False}])]),
        button("Confirm", rect((0.3, 0.08), (0.3, 0.08), (300, 110), (0, 50)), WHITE, "button_green",
               [(BOARD, "Button_ConfirmUsername", None)], [text_node("Label", full(), "OK", 56, WHITE)]),
        button("Cancel", rect((0.7, 0.08), (0.7, 0.08), (300, 110), (0, 50)), WHITE, "button_orange",
               [(BOARD, "Button_CloseUsernameDialog", None)], [text_node("Label", full(), "CANCEL", 50, WHITE)])])],
        active=False)
    # Offered with the more-keys video once the keys are spent: without it a player who cannot or
    # will not watch the video would have no way out of the room.
    no_thanks = button("NoThanks", rect((0.5, 0.5), (0.5, 0.5), (460, 120), (0, -960)), WHITE, "button",
                       [("ui", "CloseChestRoom", None)],
                       [text_node("Label", rect((0, 0), (1, 1)), "NO THANKS", 56, WHITE)])
    return [
        dim_background(),
        # Below the top bar's level and castle bars.
        panel("Panel", (0.06, 0.12), (0.94, 0.78), [
            text_node("Title", rect((0, 0.9), (1, 0.98)), "LEADERBOARD", 90, INK),
            node("Content", [rect((0, 0.1), (1, 0.88))], rows),
            button("Rename", rect((0.5, 0.05), (0.5, 0.05), (420, 110)), WHITE, "button",
                   [(BOARD, "Button_OpenUsernameDialog", None)], [text_node("Label", full(), "MY NAME", 52, WHITE)]),
            button("Close", rect((1, 1), (1, 1), (140, 140), (-20, -20)), WHITE, "close",
                   [("ui", "ShowScreen", "MainMenu")])]),
        dialog]


def leaderboard_component():
    return {"type": "LeaderboardView", "playerItem": ref(BOARD + "/Panel/Content/PlayerRow"),
            "contentTransform": ref(BOARD + "/Panel/Content"), "playerRankRange": {"min": 40, "max": 400},
            "playerPrefsPlayerName": "PLAYER_NAME", "namesModel": "config/names.json",
            "usernameDialog": ref(BOARD + "/Dialog"), "usernameInput": ref(BOARD + "/Dialog/Panel/NameField")}


def devtools_buttons():
    """The gift and the leaderboard from the developer tools: nothing in a player's flow opens the
    leaderboard, and the gift waits for the post-level popups to show it."""
    def dev_button(name, caption, lo, hi, calls):
        b = button(name, rect(lo, hi), [0.3, 0.3, 0.36, 1], None, calls,
                   [text_node("Label", full(), caption, 30, WHITE)])
        return b
    return [
        dev_button("GiftButton", "gift", (0.04, 0.04), (0.48, 0.2),
                   [(GIFT, "Show", None), (GIFT, "EngageScreen", None)]),
        dev_button("LeaderboardButton", "leaderboard", (0.52, 0.04), (0.96, 0.2),
                   [("ui", "ShowScreen", "Leaderboard"), (BOARD, "SetLeaderboardInPlace", 1200),
                    (BOARD, "DisplayLeaderboard", None)])]


# ---------------------------------------------------------------- hooks

def _find(nodes, name):
    for n in nodes:
        if n.get("name") == name or n.get("id") == name:
            return n
    raise KeyError("meta rooms: no object %r" % name)


def _component(n, kind):
    for c in n["components"]:
        if c.get("type") == kind:
            return c
    raise KeyError("meta rooms: %s has no %s" % (n.get("name"), kind))


def fill_hub(hub):
    screens = hub["children"]
    chest = _find(screens, "ChestRoom")
    chest["children"] = chest_room_children()
    chest["components"].append(chest_controller())
    _component(chest, "UIScreen")["rewardedButtons"] = [
        rewarded(CHEST + "/MoreKeys", thanks_path=CHEST + "/NoThanks", delay=1.0)]
    offline = _find(screens, "OfflineEarnings")
    offline["children"] = offline_children()
    offline["components"].extend(offline_components())
    board = _find(screens, "Leaderboard")
    board["children"] = leaderboard_children()
    board["components"].append(leaderboard_component())
    _find(screens, "MainMenu")["children"].append(race_menu_button())
    # The room starts a visit whenever its screen is shown.
    views = _component(hub, "UIScreenController")["screenViews"]
    views[SCREENS.index("ChestRoom")]["OnScreenSelected"] = [{"target": ref(CHEST), "method": "InitializeGame"}]
    screens.extend([race_window(), race_reporter(), gift_popup()])
    _component(hub, "UIManager")["giftRoot"] = ref(GIFT)


def hook(objects):
    """Fills the hub and links the managers and the developer tools to the rooms."""
    fill_hub(_find(objects, "ui"))
    videos = _component(_find(objects, "managers"), "RewardedVideoManager")
    videos["giftScreen"] = ref(GIFT)
    videos["_raceChallangeUI"] = ref(RACE)
    # The developer panel sits inside the settings screen.
    dev = devtools_data.find(objects, lambda n: n.get("id") == devtools_data.CANVAS_ID)
    _find(dev["children"], "Panel")["children"].extend(devtools_buttons())
    objects.append({"name": "KeysManager", "components": [{"type": "KeysManager"}]})
    return objects


def write_all(write):
    write(LOOTBOX_TEMPLATE, lootbox_template())
    for path, doc in animations().items():
        write(path, doc)

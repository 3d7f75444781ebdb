"""The economy's screen content: the upgrade buttons (scale, speed, force, income) with their
level and price labels, bubbles and video offers, and the hammer counter with its burst of hammer
icons. Both are plain node trees: the panel goes into the main menu's upgrades holder, the counter
into the top bar every screen shares (the hammers of a result fly into it).

The upgrade records of UpgradeManager point into these trees by path, so the trees and the
records come from one table here.
"""
from nodes import ref

# The UI atlas: its sprite 0 is the gem, the <sprite=0> of the price labels.
ATLAS = "textures/ui/atlas.json"

# (object name, upgradeID, myType, isScore, title). In UpgradeType order, income last; the income
# upgrade prices itself with the scale formula, written out so nobody mistakes it for a default.
UPGRADES = [
    ("Scale", "SCALE", "upgrade_scale", False, "SCALE"),
    ("Speed", "SPEED", "upgrade_speed", False, "SPEED"),
    ("Force", "FORCE", "upgrade_force", False, "FORCE"),
    ("Income", "SCORE", "upgrade_scale", True, "INCOME"),
]
PANEL = "Upgrades"
COUNTER = "HammerCounter"
# Where the trees sit in the game scene (the hub object "UI" has the id "ui").
PANEL_PATH = "ui/MainMenu/UpgradesRoot/" + PANEL
COUNTER_PATH = "ui/TopBar/" + COUNTER

TEXT_COLOUR = [0.22, 0.16, 0.12, 1]
BUTTON_COLOUR = [1.0, 0.93, 0.7, 1]
# The "can buy" bubble: a red dot on the price.
BUBBLE_COLOUR = [0.92, 0.25, 0.25, 1]


def rect(anchor_min, anchor_max, size=(0, 0), position=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(position), "sizeDelta": list(size)}


def text(value, size, alignment="MiddleCenter", colour=TEXT_COLOUR, sprites=False):
    # Overflowing both ways: the income level label runs to two lines.
    node = {"type": "Text", "text": value, "fontSize": size, "alignment": alignment, "color": colour,
            "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow"}
    if sprites:
        node["spriteAsset"] = ATLAS
    return node


def sprite(name):
    return ATLAS + "#" + name


def upgrade_button(index, name, title):
    """One upgrade button: the title, the level label under its holder, the price label with the
    bubble as the holder's second child, and the video offer shown in place of the price."""
    return {"name": name, "components": [
        rect((index / 4, 0), ((index + 1) / 4, 1), size=(-16, 0)),
        {"type": "Image", "sprite": sprite("panel"), "imageType": "Sliced", "color": BUTTON_COLOUR},
        {"type": "Button", "transition": "Scale",
         "onClick": [{"target": ref("managers"), "method": "BuyUpgrade", "argument": index}]}],
        "children": [
            {"name": "Title", "components": [rect((0, 0.74), (1, 0.96)), text(title, 40)]},
            {"name": "LevelHolder", "components": [rect((0, 0.44), (1, 0.72))], "children": [
                {"name": "Level", "components": [rect((0, 0), (1, 1)), text("", 34)]}]},
            {"name": "PriceHolder", "components": [rect((0.06, 0.06), (0.94, 0.4))], "children": [
                {"name": "Price", "components": [rect((0, 0), (1, 1)), text("", 44, sprites=True)]},
                {"name": "Bubble", "components": [
                    rect((1, 1), (1, 1), size=(44, 44), position=(-8, 6)),
                    {"type": "Image", "sprite": sprite("circle"), "color": BUBBLE_COLOUR}]}]},
            {"name": "Video", "active": False, "components": [rect((0.06, 0.06), (0.94, 0.4))], "children": [
                {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), size=(80, 60), position=(52, 0)),
                                                {"type": "Image", "sprite": sprite("video")}]},
                {"name": "Label", "components": [rect((0.4, 0), (1, 1)), text("FREE", 40)]}]}]}


def upgrades_panel():
    """The four upgrade buttons side by side, filling their holder."""
    return {"name": PANEL, "components": [rect((0, 0), (1, 1))],
            "children": [upgrade_button(i, name, title) for i, (name, _, _, _, title) in enumerate(UPGRADES)]}


def upgrade_records(path_to_panel):
    """The UpgradeManager's list, pointing into the panel found at `path_to_panel`."""
    records = []
    for name, upgrade_id, kind, is_score, _ in UPGRADES:
        button = "%s/%s/" % (path_to_panel, name)
        records.append({"upgradeID": upgrade_id, "myType": kind, "isScore": is_score, "maxLevel": 0,
                        "levelText": ref(button + "LevelHolder/Level"),
                        "priceText": ref(button + "PriceHolder/Price"),
                        "rvGUI": ref(button + "Video"), "buttonImage": ref(button)})
    return records


def hammer_counter():
    """The hammer balance at the top right, and the burst image whose hammers fly into it."""
    return {"name": COUNTER, "components": [
        # In the top bar's row, between the key slots and the gem counter.
        rect((1, 1), (1, 1), size=(330, 110), position=(-380, -35), pivot=(1, 1)),
        {"type": "Image", "sprite": sprite("panel"), "imageType": "Sliced", "color": [0.1, 0.08, 0.16, 0.55]}],
        "children": [
            {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), size=(76, 76), position=(50, 0)),
                                            {"type": "Image", "sprite": sprite("hammer")}]},
            {"name": "Count", "components": [rect((0.3, 0), (0.95, 1)), dict(
                text("0", 64, "MiddleRight", colour=[1, 1, 1, 1]), outlineColor=[0.18, 0.13, 0.28, 1], outlineWidth=6)]},
            {"name": "HammersBurst", "components": [
                rect((0.5, 0.5), (0.5, 0.5), size=(80, 80)),
                {"type": "UIParticleImage", "sprite": sprite("hammer"), "target": ref(COUNTER_PATH),
                 "playOnEnable": False, "duration": 1.0, "flightTime": 0.8, "maxParticles": 60,
                 "particleSize": [64, 64]}]}]}


def currency_links():
    """The CurrencyManager's fields for the counter above."""
    return {"hammerCounter": ref(COUNTER_PATH + "/Count"), "hammersBurstParticles": ref(COUNTER_PATH + "/HammersBurst")}


def currency_manager():
    return dict({"type": "CurrencyManager"}, **currency_links())


def upgrade_manager():
    return {"type": "UpgradeManager", "upgrades": upgrade_records(PANEL_PATH)}

"""The economy's screen content: the upgrade buttons (scale, speed, force, income) with their
level and price labels, bubbles and video offers, and the hammer counter with its burst of hammer
icons. Both are plain node trees; until the main menu exists they sit on a canvas of their own.

The upgrade records of UpgradeManager point into these trees by path, so the trees and the
records come from one table here.
"""
import math
import os

import images
from nodes import ref

CANVAS_ID = "upgradesCanvas"
ATLAS = "textures/ui/economy_icons.json"
ATLAS_PNG = "textures/ui/economy_icons.png"
CELL = 64
# Sprite order in the atlas: index 0 is the gem, the <sprite=0> of the price labels.
SPRITES = ["gem", "hammer", "video", "panel", "bubble"]
PANEL_BORDER = 22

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

TEXT_COLOUR = [0.22, 0.16, 0.12, 1]
BUTTON_COLOUR = [1.0, 0.86, 0.45, 1]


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
        {"type": "Image", "sprite": sprite("panel"), "color": BUTTON_COLOUR},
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
                    {"type": "Image", "sprite": sprite("bubble")}]}]},
            {"name": "Video", "active": False, "components": [rect((0.06, 0.06), (0.94, 0.4))], "children": [
                {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), size=(80, 60), position=(52, 0)),
                                                {"type": "Image", "sprite": sprite("video")}]},
                {"name": "Label", "components": [rect((0.4, 0), (1, 1)), text("FREE", 40)]}]}]}


def upgrades_panel():
    """The four upgrade buttons side by side."""
    return {"name": PANEL, "components": [rect((0.03, 0.095), (0.97, 0.225))],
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
        rect((1, 1), (1, 1), size=(300, 100), position=(-30, -40), pivot=(1, 1)),
        {"type": "Image", "sprite": sprite("panel"), "color": [1, 1, 1, 0.85]}],
        "children": [
            {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), size=(76, 76), position=(50, 0)),
                                            {"type": "Image", "sprite": sprite("hammer")}]},
            {"name": "Count", "components": [rect((0.3, 0), (0.95, 1)), text("0", 52, "MiddleRight")]},
            {"name": "HammersBurst", "components": [
                rect((0.5, 0.5), (0.5, 0.5), size=(80, 80)),
                {"type": "UIParticleImage", "sprite": sprite("hammer"), "target": ref(CANVAS_ID + "/" + COUNTER),
                 "playOnEnable": False, "duration": 1.0, "flightTime": 0.8, "maxParticles": 60,
                 "particleSize": [64, 64]}]}]}


def currency_links():
    """The CurrencyManager's fields for the counter above."""
    counter = CANVAS_ID + "/" + COUNTER
    return {"hammerCounter": ref(counter + "/Count"), "hammersBurstParticles": ref(counter + "/HammersBurst")}


def upgrades_canvas():
    """A canvas of its own for the panel and the counter, below the run's tap strip in the sort."""
    return {"id": CANVAS_ID, "name": "UpgradesCanvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 4},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"}],
        "children": [upgrades_panel(), hammer_counter()]}


def currency_manager():
    return dict({"type": "CurrencyManager"}, **currency_links())


def upgrade_manager():
    return {"type": "UpgradeManager", "upgrades": upgrade_records(CANVAS_ID + "/" + PANEL)}


# ---------------------------------------------------------------- the icons

def _inside_rounded(x, y, w, h, r):
    dx = max(0.0, abs(x - w / 2) - (w / 2 - r))
    dy = max(0.0, abs(y - h / 2) - (h / 2 - r))
    return dx * dx + dy * dy <= r * r


def _icon(kind):
    n = CELL
    clear = (0, 0, 0, 0)
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            x, y = px + 0.5, py + 0.5
            c = clear
            if kind == "gem":
                # A cut gem: a flat top band over a point, lighter on the left facet.
                top, mid = 14, 26
                if top <= y <= mid and abs(x - 32) <= 22 - (mid - y) * 0.3:
                    c = (140, 235, 255, 255)
                elif mid < y <= 56 and abs(x - 32) <= 22 * (56 - y) / 30:
                    c = (60, 190, 240, 255) if x >= 32 else (100, 215, 250, 255)
            elif kind == "hammer":
                if 10 <= y <= 26 and 8 <= x <= 50:
                    c = (150, 155, 170, 255)       # head
                elif 26 < y <= 58 and 25 <= x <= 35:
                    c = (160, 100, 50, 255)        # handle
            elif kind == "video":
                if _inside_rounded(x, y, n, n * 0.75, 10) and y <= n * 0.75:
                    c = (235, 70, 70, 255)
                    # the play triangle
                    cy = n * 0.375
                    if 24 <= x <= 44 and abs(y - cy) <= (44 - x) * 0.6:
                        c = (255, 255, 255, 255)
            elif kind == "panel":
                if _inside_rounded(x, y, n, n, PANEL_BORDER):
                    c = (255, 255, 255, 255)
            elif kind == "bubble":
                d = math.hypot(x - 32, y - 32)
                if d <= 28:
                    c = (240, 60, 60, 255)
                if d <= 28 and 28 <= x <= 36 and (14 <= y <= 38 or 44 <= y <= 50):
                    c = (255, 255, 255, 255)  # "!"
            row.append(c)
        rows.append(row)
    return rows


def write_icons(write, data_root):
    icons = [_icon(kind) for kind in SPRITES]
    rows = [sum((icon[y] for icon in icons), []) for y in range(CELL)]
    images.write_png(os.path.join(data_root, ATLAS_PNG), rows)
    sprites = []
    for i, kind in enumerate(SPRITES):
        s = {"name": kind, "rect": [i * CELL, 0, CELL, CELL]}
        if kind == "panel":
            s["border"] = [PANEL_BORDER] * 4
        sprites.append(s)
    write(ATLAS, {"texture": ATLAS_PNG, "sprites": sprites})

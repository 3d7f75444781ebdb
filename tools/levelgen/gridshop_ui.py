"""The grid shop (screen ShopV2) and the new-character offer (screen NewCharacterOffer): their
screens in place of the placeholders under "UI", the grid's item button and group header templates,
and the grid shop's open control on the main menu.

The grid is laid out by the shop's code in units of a 360x640 card scaled three times onto the
1080x1920 reference (an 80-unit cell, three to a row), as the shop room's page is.

    ui_root(...) -> gridshop_ui.hook(root)
    main()       -> gridshop_ui.write_templates(write)
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402
from nodes import ref  # noqa: E402
from shop_ui import img as image, rect, text  # noqa: E402  (the shop room's node helpers)

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
SCREEN = "ui/ShopV2"
PAGE = SCREEN + "/Page"
SCALE = 3.0
BUTTON_TEMPLATE = "templates/ui/grid_item_button.json"
HEADER_TEMPLATE = "templates/ui/grid_group_header.json"
PRICE_ICONS = "textures/ui/price_icons.json"
CELL = 80
PER_ROW = 3
# The shop camera in front of the figure: for the smallest figure, and pulled back for the largest.
CAMERA = "cameraRig/ShopCamera"
POSITION_A = [0, -2.52, 3.45]
POSITION_B = [0, -2.44, 1.83]

# Items by category, in id order: (group name, first id, count), and how each id is priced: gems,
# or videos for the ids in VIDEO_ITEMS. Item 0 is free.
SKIN_GROUPS = [("BASIC", 0, 9), ("RARE", 9, 9), ("EPIC", 18, 9)]
HAT_GROUPS = [("HATS", 0, 6), ("TRACK HATS", 6, 12)]
ROAD_GROUPS = [("ROADS", 0, 3)]
VIDEO_ITEMS = {"SKIN": {3: 3, 9: 3, 10: 3, 11: 4, 12: 5}, "HAT": {3: 2, 4: 3}, "ROAD": {2: 3}}


def read(path):
    with open(os.path.join(DATA, path)) as f:
        return json.load(f)


def button(name, place, sprite, calls, children=(), colour=(1, 1, 1, 1)):
    return style.node(name, [rect(**place), image(sprite, colour, sliced=True, raycast=True),
                             {"type": "Button", "onClick": list(calls)}], list(children))


def call(target, method, argument=None):
    c = {"target": ref(target), "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


# ---------------------------------------------------------------- templates

def item_button():
    """A pooled item button: child 0 the icon, the price label below it. The code sizes and places
    both; the button's pivot is its top edge, where the grid's rows are measured from."""
    label = text("Price", "0", 16, {"anchor": (0.5, 0), "pivot": (0.5, 0), "position": (0, 3), "size": (CELL, 24)})
    label["components"][1]["spriteAsset"] = PRICE_ICONS
    return style.node("ItemButton", [
        rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(CELL, CELL)), image("button", sliced=True, raycast=True),
        {"type": "Button", "onClick": []}], [
        style.node("Icon", [rect(anchor=(0.5, 1), size=(CELL / 1.5, CELL / 1.5)), image("gem", preserve=True)]),
        label])


def group_header():
    return style.node("GroupHeader", [rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(260, 30))], [
        text("Label", "GROUP", 18, {"stretch": ((0, 0), (1, 1)), "size": (0, 0)}, colour=style.GOLD)])


def write_templates(write):
    write(BUTTON_TEMPLATE, item_button())
    write(HEADER_TEMPLATE, group_header())


# ---------------------------------------------------------------- categories

def items(name, icons, groups):
    videos = VIDEO_ITEMS.get(name, {})
    out = []
    for group_name, first, count in groups:
        assert count % PER_ROW == 0, "a group is whole rows, or its ids would shift"
        entries = []
        for k in range(first, first + count):
            icon = icons[k]
            entry = {"icon": icon if icon.endswith(".png") else style.sprite(icon)}
            if k in videos:
                entry.update({"unlockType": "rewardedVideo", "price": videos[k]})
            else:
                entry["price"] = 0 if k == 0 else 100 + 50 * k
            entries.append(entry)
        out.append({"groupName": group_name, "itemList": entries})
    return out


def categories():
    skins = [s["skinIcon"] for s in read("looks/skins.json")]
    hats_data = read("looks/hats.json")
    hats = ["close"] + [hats_data["icons"][str(i)] for i in range(1, len(hats_data["hats"]))]
    roads = [r["texture"] for r in read("looks/road_looks.json")]
    return [
        {"categoryName": "SKIN", "categoryIcon": ref(PAGE + "/Tab0/Icon"), "ItemsGroups": items("SKIN", skins, SKIN_GROUPS),
         "updateMethod": [call("managers", "UpdateCharacterSkin")]},
        {"categoryName": "HAT", "categoryIcon": ref(PAGE + "/Tab1/Icon"), "ItemsGroups": items("HAT", hats, HAT_GROUPS),
         "updateMethod": [call("managers", "UpdateCharacterHat")]},
        {"categoryName": "ROAD", "categoryIcon": ref(PAGE + "/Tab2/Icon"), "ItemsGroups": items("ROAD", roads, ROAD_GROUPS),
         "updateMethod": [call("managers", "UpdateRoadTexture")]},
    ]


# ---------------------------------------------------------------- the grid shop screen

def tabs():
    out = []
    for k, icon in enumerate(["looks/icons/skin_00.png", "close", "looks/textures/road_0.png"]):
        children = [style.node("Icon", [rect(position=(0, 4), size=(46, 46)), image(icon, preserve=True)])]
        if k == 1:
            children.append(style.node("DefaultHat", [rect(position=(0, 4), size=(46, 46)), image("shop", preserve=True)]))
        out.append(button("Tab%d" % k, {"anchor": (0, 1), "pivot": (0.5, 0), "position": (60 + 90 * k, -4),
                                       "size": (84, 64)}, "panel", [call(SCREEN, "SetProductType", k)], children,
                          colour=(0.7, 0.7, 0.7, 1)))
    return out


def page():
    content = style.node("Content", [rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(300, 400))])
    view = style.node("View", [rect(stretch=((0, 0), (1, 1)), size=(-40, -20), position=(-10, 0)),
                               {"type": "RectMask"}, image("panel", (1, 1, 1, 0.01), raycast=True),
                               {"type": "ScrollRect", "content": ref(PAGE + "/Background/View/Content"),
                                "horizontal": False, "movementType": "Clamped"}], [content])
    bar = style.node("ScrollBar", [rect(anchor=(1, 0.5), position=(-14, 0), size=(10, 240)),
                                   image("bar_bg", (0.15, 0.12, 0.2, 0.5), sliced=True, raycast=True),
                                   {"type": "Slider", "direction": "BottomToTop", "value": 1,
                                    "handleRect": ref(PAGE + "/Background/ScrollBar/Handle")}], [
        style.node("Handle", [rect(size=(16, 30)), image("circle", style.GOLD)])])
    background = style.node("Background", [rect(anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -4), size=(330, 260)),
                                           image("panel", (1.0, 0.96, 0.9, 1), sliced=True, raycast=True)],
                            [view, bar])
    close = button("Close", {"anchor": (1, 1), "pivot": (0.5, 0), "position": (-26, 6), "size": (44, 44)}, "button",
                   [call(SCREEN, "CloseShop"), call("vehicles", "HandleShopClose")],
                   [style.icon("Icon", "close", 28)])
    node = style.node("Page", [rect(anchor=(0.5, 0), pivot=(0.5, 0), position=(0, 30), size=(340, 330))],
                      tabs() + [background, close])
    node["scale"] = [SCALE, SCALE, SCALE]
    return node


def shop_constructor():
    return {"type": "ShopConstructor", "itemsCategories": categories(),
            "contentRect": ref(PAGE + "/Background/View/Content"),
            "lockedColor": [0.72, 0.7, 0.78, 1], "unlockedColor": [1, 1, 1, 1], "selectedColor": [0.45, 0.9, 0.4, 1],
            "buttonRef": BUTTON_TEMPLATE, "rarityRef": HEADER_TEMPLATE,
            "scroller": ref(PAGE + "/Background/View"), "cellSize": CELL, "spacing": 7, "cellsPerRow": PER_ROW,
            "shopCamera": ref(CAMERA), "positionA": POSITION_A, "positionB": POSITION_B,
            "categoryButtons": [ref(PAGE + "/Tab%d" % k) for k in range(3)],
            "selectedCategory": [1, 1, 1, 1], "unselectedCategory": [0.7, 0.7, 0.72, 1],
            "selectedCategorySprite": style.sprite("panel"), "unselectedCategorySprite": style.sprite("panel"),
            "background": ref(PAGE + "/Background"), "scrollbar": ref(PAGE + "/Background/ScrollBar"),
            "defaultHatIcon": ref(PAGE + "/Tab1/DefaultHat")}


def shop_screen(placeholder):
    screen = dict(placeholder)
    screen["components"] = list(placeholder["components"]) + [shop_constructor()]
    screen["children"] = [page()]
    return screen


def open_control():
    """The main menu's grid shop button, under the shop room's."""
    return button("GridShopButton", {"anchor": (1, 0.78), "position": (-90, 0), "size": (150, 150)}, "button",
                  [call(SCREEN, "OpenShop")], [style.icon("Icon", "star", 96)])


def hook(root):
    """Replaces the ShopV2 and NewCharacterOffer placeholders and adds the grid shop's open control
    to the main menu."""
    children = root["children"]
    for i, child in enumerate(children):
        if child["name"] == "ShopV2":
            children[i] = shop_screen(child)
        elif child["name"] == "NewCharacterOffer":
            children[i] = offer_screen(child)
        elif child["name"] == "MainMenu":
            child.setdefault("children", []).append(open_control())
    return root


# ---------------------------------------------------------------- the new-character offer

OFFER = "ui/NewCharacterOffer"
OFFER_PANEL = OFFER + "/Panel"
# The podium the figure stands on while the offer shows: on the camera rig, where the runner
# stands, and upright (the rig is pitched 19 degrees), so the win camera frames it wherever the
# rig has followed the runner; scaled up to the preview's size.
OFFER_PODIUM = "cameraRig/OfferPodium"
OFFER_PODIUM_PLACE = {"position": [0, -3.4, 10.1], "rotation": [19.021, 180, 0]}
OFFER_PODIUM_SCALE = 5.3
# Premade offer steps, each the skins in order of preference (the game walks them in turn).
OFFER_PRESETS = [[13, 14, 15], [16, 17, 18], [19, 20, 21], [22, 23, 24], [25, 26, 8]]
# The random flow's candidates.
OFFER_CANDIDATES = list(range(6, 27))


def option(layout, k, method):
    base = "%s/%s/Option%d" % (OFFER_PANEL, layout, k)
    return button("Option%d" % k, {"position": (-110 + 110 * k, 20), "size": (96, 96)}, "button",
                  [call(OFFER, method, k)], [style.node("Picture", [rect(size=(76, 76)), image("star", preserve=True)])]), \
        base + "/Picture"


def layout(name, method, active):
    options = [option(name, k, method) for k in range(3)]
    mark = style.node("Placeholder", [rect(size=(110, 110)), image("circle", (1, 0.84, 0.25, 0.55))])
    children = [mark] + [o for o, _ in options]
    if name == "VariantB":
        children.append(button("Claim", {"position": (0, -80), "size": (220, 64)}, "button_green", [call(OFFER, "ClaimRV")], [
            style.icon("Video", "video", 44, anchor=(0, 0.5), pivot=(0, 0.5), position=(14, 0)),
            text("Label", "UNLOCK", 24, {"stretch": ((0.25, 0), (1, 1)), "size": (0, 0)})]))
    node = style.node(name, [rect(stretch=((0, 0), (1, 1)), size=(0, 0))], children, active=active)
    return node, [p for _, p in options]


def offer_screen(placeholder):
    b, b_pictures = layout("VariantB", "SetOfferSkinPreview", True)
    a, a_pictures = layout("VariantA", "WatchRVToUnlockOfferA", False)
    close = button("Close", {"anchor": (1, 1), "position": (-22, -22), "size": (40, 40)}, "button",
                   [call(OFFER, "CloseCharacterOffer")], [style.icon("Icon", "close", 28)])
    title = text("Title", "NEW SKIN", 30, {"anchor": (0.5, 1), "position": (0, -26), "size": (300, 40)})
    panel = style.node("Panel", [rect(anchor=(0.5, 0), pivot=(0.5, 0), position=(0, 30), size=(340, 260)),
                                 image("panel", (1.0, 0.96, 0.9, 1), sliced=True, raycast=True)], [title, b, a, close])
    panel["scale"] = [SCALE, SCALE, SCALE]
    screen = dict(placeholder)
    screen["components"] = list(placeholder["components"]) + [{
        "type": "ItemOfferScreen", "OfferPresets": [{"skin_ids": p} for p in OFFER_PRESETS],
        "progressionRewardsControl": OFFER_CANDIDATES, "isPremadFlow": True,
        "_shopBehaivour": ref("ui/ShopRoom"), "customizationShop": ref("ui/ShopRoom"),
        "optionsImages": [ref(p) for p in b_pictures], "optionsImagesA": [ref(p) for p in a_pictures],
        "placeholder": ref(OFFER_PANEL + "/VariantB/Placeholder"),
        "placeholderA": ref(OFFER_PANEL + "/VariantA/Placeholder"),
        "variantA": ref(OFFER_PANEL + "/VariantA"), "variantB": ref(OFFER_PANEL + "/VariantB"),
        "characterOfferModelRoot": ref(OFFER_PODIUM)}]
    screen["children"] = [panel]
    return screen


def with_offer_podium(follower):
    """The runner's follower with the offer's podium added to its camera rig."""
    for child in follower["children"]:
        if child.get("id") == "cameraRig":
            child.setdefault("children", []).append(
                dict(name="OfferPodium", scale=[OFFER_PODIUM_SCALE] * 3, **OFFER_PODIUM_PLACE))
    return follower

"""The shop room: the shop page in the ShopRoom screen (three tabs, one set of 36 product buttons in
four stacks, the level bar, two page swipers, the buy pop-up, the rare-items note), the podium
scenery with its own camera, and the open control on the main menu.

The page is laid out in units of a 360x640 card scaled three times onto the 1080x1920 reference,
the units the shop's code moves things in (tab offsets, the pop-up's shown and hidden heights).

    ui_root(...)        -> shop_ui.hook(root) replaces the ShopRoom placeholder and adds the button
    game_scene objects  -> shop_ui.environment()
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402
from nodes import mesh, ref  # noqa: E402

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
SCREEN = "ui/ShopRoom"
PAGE = SCREEN + "/Page"
CARD = PAGE + "/Card"
SCALE = 3.0
# Buttons per stack; the overall index of a stack's first button is the sum of those before it.
STACK_BUTTONS = [6, 12, 12, 6]
LEVEL_NAMES = ["BASIC", "RARE", "EPIC", "XMAS"]
# Where the figure stands in the shop (the code puts it there) and where the podium's camera looks.
PODIUM = (0.0, 90.12762, -113.5)
POPUP_HIDDEN_Y = -489
BUTTON_SIDE = 84
PAGE_SIZE = 6

# Prices in gems by item id; the discovery range (skins 6 to 17, hats 6 to 11) comes from offers.
SKIN_PRICES = [0, 300, 400, 500, 600, 800] + [-1] * 12
HAT_PRICES = [0, 150, 200, 250, 300, 400] + [-1] * 6
VEHICLE_PRICES = [0, 500, 700, 900, 1200, 1500]
HOLIDAY_SKINS = {27, 28}
# The rewards the race challenge hands out in order, then gems once all are owned.
REWARDS = [(1, 6), (0, 18), (1, 12), (0, 19), (2, 1), (0, 20)]
DEFAULT_REWARD = (3, 0)
# Skins the character offer walks.
OFFER_SKINS = [6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]
# Inside the 360x640 card: the card is 330x400 units, its grid below the level bar.
GRID_TOP = 150
COLUMN_X = [-95, 0, 95]
ROW_Y = [50, -50]


def read(path):
    with open(os.path.join(DATA, path)) as f:
        return json.load(f)


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), pivot=None, stretch=None):
    return style.rect(anchor, position, size, pivot, stretch)


def img(sprite_name, colour=(1, 1, 1, 1), sliced=False, raycast=False, preserve=False):
    comp = {"type": "Image", "sprite": sprite_name if sprite_name.endswith(".png") else style.sprite(sprite_name),
            "color": list(colour), "raycastTarget": raycast}
    if sliced:
        comp["imageType"] = "Sliced"
    if preserve:
        comp["preserveAspect"] = True
    return comp


def text(name, value, size, place, colour=style.TEXT, outline=True):
    n = style.label(name, value, size, colour=colour, outline=outline, outline_width=2, **place)
    return n


def click(target, method, argument=None):
    call = {"target": ref(target), "method": method}
    if argument is not None:
        call["argument"] = argument
    return call


def button_node(name, place, sprite_name, calls, children=(), colour=(1, 1, 1, 1), extra=(), active=True):
    comps = [rect(**place), img(sprite_name, colour, sliced=True, raycast=True),
             {"type": "Button", "onClick": list(calls)}] + list(extra)
    return style.node(name, comps, list(children), active)


# ---------------------------------------------------------------- catalogues

def catalogues():
    skins = read("looks/skins.json")
    hats = read("looks/hats.json")
    vehicles = read("looks/vehicles.json")
    skin_icons = [s["skinIcon"] for s in skins]
    hat_icons = ["shop"] + [hats["icons"][str(i)] for i in range(1, len(hats["hats"]))]
    vehicle_icons = ["close"] + [v["icon"] for v in vehicles]

    def product(kind_icons, prices, i, size, holiday=False):
        icon = kind_icons[i]
        price = prices[i] if i < len(prices) else 900 + 100 * (i - len(prices))
        p = {"icon": icon if icon.endswith(".png") else style.sprite(icon), "iconSize": list(size),
             "price": price, "productID": i}
        if holiday:
            p["isHolidayItem"] = True
        return p

    def stacks(icons, prices, size, holiday=(), count=None):
        count = len(icons) if count is None else count
        out, start = [], 0
        for level, n in enumerate(STACK_BUTTONS):
            ids = range(start, min(start + n, count))
            out.append({"productsLevel": level,
                        "products": [product(icons, prices, i, size, i in holiday) for i in ids]})
            start += n
        return out

    skin_stacks = stacks(skin_icons, SKIN_PRICES, (70, 70), HOLIDAY_SKINS)
    # The holiday skins stand in the last stack, the level the Christmas button opens.
    epic = skin_stacks[2]["products"]
    skin_stacks[3]["products"] = [p for p in epic if p["productID"] in HOLIDAY_SKINS]
    skin_stacks[2]["products"] = [p for p in epic if p["productID"] not in HOLIDAY_SKINS]
    # Item ids are positions in read order, so the moved skins must already be the last ones.
    order = [p["productID"] for s in skin_stacks for p in s["products"]]
    assert order == list(range(len(skin_icons))), "holiday skins must be the catalogue's last"
    hat_stacks = stacks(hat_icons, HAT_PRICES, (64, 64))
    vehicle_stacks = [{"productsLevel": 0,
                       "products": [product(vehicle_icons, VEHICLE_PRICES, i, (64, 64))
                                    for i in range(len(vehicle_icons))]}]
    assert len(vehicle_stacks[0]["products"]) <= STACK_BUTTONS[0]
    return [{"type": 0, "productsStacks": skin_stacks}, {"type": 1, "productsStacks": hat_stacks},
            {"type": 2, "productsStacks": vehicle_stacks}], skin_icons, hat_icons, vehicle_icons


# ---------------------------------------------------------------- the page

def product_button(index, x, y):
    """Button `index` of the shared 36: child 0 the picture, 1 the price label, 2 the discovered mark."""
    return button_node("Product%d" % index, {"position": (x, y), "size": (BUTTON_SIDE, BUTTON_SIDE)}, "button",
                       [], colour=(1, 1, 1, 1), children=[
                           style.node("Picture", [rect(size=(70, 70)), img("gem", preserve=True)]),
                           text("Label", "0", 16, {"anchor": (0.5, 0), "pivot": (0.5, 0), "position": (0, 2),
                                                   "size": (BUTTON_SIDE, 24)}),
                           style.node("Discovered", [rect(anchor=(1, 1), position=(-14, -14), size=(26, 26)),
                                                     img("star", style.GOLD)], active=False)])


def grid(first, count):
    return [product_button(first + k, COLUMN_X[k % 3], ROW_Y[k // 3]) for k in range(count)]


def level_group(level, first, swiper_path=None):
    name = "Level%d" % level
    n = STACK_BUTTONS[level]
    place = rect(anchor=(0.5, 1), position=(0, -GRID_TOP), size=(300, 220), pivot=(0.5, 0.5))
    if n <= PAGE_SIZE:
        return style.node(name, [place], grid(first, n), active=False)
    pages = [style.node("Page%d" % p, [rect()], grid(first + PAGE_SIZE * p, PAGE_SIZE), active=p == 0)
             for p in range(n // PAGE_SIZE)]
    path = CARD + "/Levels/" + name
    arrows = [
        button_node("Previous", {"anchor": (0, 0.5), "position": (-2, -50), "size": (30, 44)}, "button",
                    [click(path, "PreviousPage")], [style.icon("Icon", "arrow_left", 24)]),
        button_node("Next", {"anchor": (1, 0.5), "position": (2, -50), "size": (30, 44)}, "button",
                    [click(path, "NextPage")], [style.icon("Icon", "arrow_right", 24)])]
    swiper = {"type": "PageSwiper", "pages": [ref(path + "/Page%d" % p) for p in range(len(pages))]}
    return style.node(name, [place, swiper], pages + arrows, active=False)


def tabs(hat_icons):
    """The tab buttons, idle at x 44 behind the card's left edge; the open one sticks out."""
    base = SCREEN
    tab_icons = [
        [style.node("Icon", [rect(position=(-10, 0), size=(40, 40)), img("looks/icons/skin_00.png", preserve=True)])],
        [style.node("Icon", [rect(position=(-10, 0), size=(40, 40)), img("shop", preserve=True)]),
         style.node("Worn", [rect(position=(-10, 0), size=(40, 40)), img(hat_icons[1], preserve=True)], active=False)],
        [style.node("Icon", [rect(position=(-10, 0), size=(40, 40)), img("play", preserve=True)])]]
    out = []
    for k in range(3):
        out.append(button_node("Tab%d" % k, {"anchor": (0, 0), "pivot": (0.5, 0.5), "position": (44, 270 - 70 * k),
                                "size": (64, 64)},
                               "panel", [click(base, "SetShopProductType", k)], tab_icons[k],
                               colour=(0.7254902, 0.7254902, 0.7254902, 1)))
    return out


def level_bar():
    bar = CARD + "/LevelBar"
    buttons = [button_node("Level%d" % k, {"size": (52, 30)}, "button",
                           [click(SCREEN, "SelectProductsLevel", k)],
                           [text("Label", LEVEL_NAMES[k], 10, {"stretch": ((0, 0), (1, 1)), "size": (0, 0)})])
               for k in range(4)]
    group = style.node("Group", [rect(size=(184, 30)),
                                 {"type": "HorizontalLayoutGroup", "spacing": -7.55, "childAlignment": "MiddleCenter",
                                  "childControlWidth": False, "childControlHeight": False,
                                  "childForceExpandWidth": False, "childForceExpandHeight": False}], buttons)
    mark = style.node("LevelMark", [rect(size=(54, 6), position=(0, -18)), img("bar_fill", style.GOLD, sliced=True)])
    return style.node("LevelBar", [rect(anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -10), size=(184, 30))],
                      [group, mark]), bar


def popup():
    base = PAGE + "/PopUp"
    return style.node("PopUp", [rect(position=(0, POPUP_HIDDEN_Y), size=(300, 250)), img("panel", sliced=True)], [
        style.node("Icon", [rect(position=(0, 40), size=(110, 110)), img("gem", preserve=True)]),
        text("Price", "0", 30, {"position": (0, -40), "size": (260, 40)}),
        button_node("Buy", {"position": (60, -90), "size": (120, 50)}, "button_green", [click(SCREEN, "BuyItem")],
                    [text("Label", "BUY", 22, {"stretch": ((0, 0), (1, 1)), "size": (0, 0)})]),
        button_node("Cancel", {"position": (-60, -90), "size": (120, 50)}, "button",
                    [click(SCREEN, "CanclePurchesing")],
                    [text("Label", "NO", 22, {"stretch": ((0, 0), (1, 1)), "size": (0, 0)})])]), base


def page(hat_icons):
    bar, bar_path = level_bar()
    first = [sum(STACK_BUTTONS[:k]) for k in range(4)]
    levels = style.node("Levels", [rect(stretch=((0, 0), (1, 1)), size=(0, 0))],
                        [level_group(k, first[k]) for k in range(4)])
    selected = style.node("Selected", [rect(size=(BUTTON_SIDE, BUTTON_SIDE))], [
        style.node("Check", [rect(anchor=(0, 1), position=(12, -12), size=(26, 26)), img("check")])])
    rare = text("RareItemsMessage", "RARE HATS COME FROM THE TRACK", 14,
                {"anchor": (0.5, 0), "position": (0, 22), "size": (300, 24)})
    rare["active"] = False
    card = style.node("Card", [rect(anchor=(0.5, 0), pivot=(0.5, 0), position=(24, 10), size=(310, 300)),
                               img("panel", (1.0, 0.96, 0.9, 1), sliced=True, raycast=True)],
                      [bar, levels, selected, rare])
    pop, pop_path = popup()
    blocker = style.node("Blocker", [rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                                     img("panel", (0.08, 0.06, 0.14, 0.6), raycast=True)], active=False)
    close = button_node("Close", {"anchor": (1, 1), "position": (-26, -74), "size": (40, 40)}, "button",
                        [click(SCREEN, "CloseShop"), click("vehicles", "HandleShopClose")],
                        [style.icon("Icon", "close", 28)])
    dev = button_node("UnlockAll", {"anchor": (0, 1), "position": (40, -74), "size": (60, 30)}, "button_orange",
                      [click(SCREEN, "UnlockAll"), click(SCREEN, "UpdateShopUI")],
                      [text("Label", "ALL", 12, {"stretch": ((0, 0), (1, 1)), "size": (0, 0)})],
                      extra=[{"type": "DeveloperOnly"}])
    node = style.node("Page", [rect(size=(360, 640))], tabs(hat_icons) + [card, close, dev, blocker, pop])
    node["scale"] = [SCALE, SCALE, SCALE]
    return node, bar_path, pop_path


def shop_components(products):
    buttons = []
    for level, n in enumerate(STACK_BUTTONS):
        first = sum(STACK_BUTTONS[:level])
        for k in range(n):
            group = CARD + "/Levels/Level%d" % level
            page = "/Page%d" % (k // PAGE_SIZE) if n > PAGE_SIZE else ""
            buttons.append(ref("%s%s/Product%d" % (group, page, first + k)))
    assert len(buttons) == 36
    rewards = [{"rewardType": t, "rewardID": i} for t, i in REWARDS]
    default = {"rewardType": DEFAULT_REWARD[0], "rewardID": DEFAULT_REWARD[1], "rewardIcon": style.sprite("gem")}
    return [
        {"type": "CostumizsationsShop", "products": products, "productsButtons": buttons,
         "productsLevelsButtons": [ref(CARD + "/LevelBar/Group/Level%d" % k) for k in range(4)],
         "objectLevelsRoot": [ref(CARD + "/Levels/Level%d" % k) for k in range(4)],
         "selectedPlaceholder": ref(CARD + "/Selected"),
         "changeProductTypeButton": [ref(PAGE + "/Tab%d" % k) for k in range(3)],
         "changeProductTypeButtonIcons": [ref(PAGE + "/Tab0/Icon"), ref(PAGE + "/Tab1/Worn")],
         "productLevelPlanceholder": ref(CARD + "/LevelBar/LevelMark"),
         "skinsPageSwiper": ref(CARD + "/Levels/Level1"), "pageSwiper": ref(CARD + "/Levels/Level2"),
         "rareItemsMessage": ref(CARD + "/RareItemsMessage"),
         "popupRoot": ref(PAGE + "/PopUp"), "popupIcon": ref(PAGE + "/PopUp/Icon"),
         "popUpPriceText": ref(PAGE + "/PopUp/Price"), "interactionBlocker": ref(PAGE + "/Blocker"),
         "_customizationManager": ref("managers"), "rewards": rewards, "defaultReward": default},
        {"type": "ShopBehaivour", "playerTransform": ref("playerFollower/Mount"), "_globalUpdateManager": ref("managers"),
         "shopEnviroment": ref("shopRoom/Shop"), "myCanvas": ref(SCREEN), "customizationShop": ref(SCREEN),
         "productLevelsBar": ref(CARD + "/LevelBar"), "productLevelsGroup": ref(CARD + "/LevelBar/Group"),
         "xmasSkinsButton": ref(CARD + "/LevelBar/Group/Level3"), "toUnlockItems": OFFER_SKINS,
         "offerEnviroment": ref("shopRoom/Offer")},
    ]


def shop_screen(placeholder):
    """The ShopRoom screen: the placeholder's canvas and UIScreen, with the page in place of its card."""
    products, _, hat_icons, _ = catalogues()
    node, _, _ = page(hat_icons)
    screen = dict(placeholder)
    screen["components"] = list(placeholder["components"]) + shop_components(products)
    screen["children"] = [node]
    return screen


def open_control():
    """The main menu's shop button, right of the title, across from the settings button."""
    return button_node("ShopButton", {"anchor": (1, 0.86), "position": (-90, 0), "size": (150, 150)}, "button_orange",
                       [click(SCREEN, "OpenShop")], [style.icon("Icon", "shop", 100)])


def hook(root):
    """Replaces the ShopRoom placeholder under the screens object "UI", adds the open control to
    the main menu and points the hub's close-shop control at the page's close button."""
    children = root["children"]
    for i, child in enumerate(children):
        if child["name"] == "ShopRoom":
            children[i] = shop_screen(child)
        elif child["name"] == "MainMenu":
            child.setdefault("children", []).append(open_control())
    for c in root["components"]:
        if c["type"] == "UIManager":
            c["closeShopButton"] = ref(PAGE + "/Close")
    return root


# ---------------------------------------------------------------- the podium scenery

def write_materials(write):
    write("materials/shop_podium.json", {"shader": "Lit", "properties": {"_BaseColor": [1.0, 0.78, 0.35, 1]}})
    write("materials/shop_floor.json", {"shader": "Lit", "properties": {"_BaseColor": [0.55, 0.42, 0.78, 1]}})
    write("materials/offer_podium.json", {"shader": "Lit", "properties": {"_BaseColor": [0.4, 0.8, 0.95, 1]}})


def scenery(name, material, active=False):
    """A podium under the figure's feet, a floor, and a camera in front of the figure (which
    faces -z there) that draws over the running camera while the scenery is shown."""
    x, y, z = PODIUM
    return {"name": name, "active": active, "children": [
        mesh("Podium", "cylinder", material, position=(x, y - 0.1, z), scale=(1.6, 0.1, 1.6)),
        mesh("Floor", "plane", "materials/shop_floor.json", position=(x, y - 0.2, z), scale=(4, 1, 4)),
        {"name": "Camera", "position": [x, y + 0.9, z - 5.2], "rotation": [9, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 100, "depth": 5,
             "clearFlags": "SolidColor", "backgroundColor": [0.36, 0.26, 0.55, 1]}]}]}


def environment():
    """The shop room's and the character offer's sceneries; the shop room shows one at a time."""
    return {"id": "shopRoom", "name": "ShopRoom", "children": [
        scenery("Shop", "materials/shop_podium.json"), scenery("Offer", "materials/offer_podium.json")]}

"""The main menu's bar and pages: a bottom bar of three buttons (shop, home, track editor) whose
selected button grows and lifts its icon, a strip of three pages that follows a finger and snaps
page by page, the page dots, and the editor page's shining open button with its delayed
"not now".

The home page (page 1) is see-through: the menu's own controls show through it. Its drag band
over the title is where a swipe starts on that page; the other pages are cards that take drags
anywhere.

    ui_screens.ui_root(menu_children=menubar_data.menu_children(), ...)
"""
import os
import sys

from nodes import ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "uigen"))
import style  # noqa: E402

MENU = "ui/MainMenu"
STRIP = MENU + "/MenuPages"
BAR = MENU + "/MenuBar"
DOTS = MENU + "/PageDots"
EDITOR_PAGE = STRIP + "/EditorPage"
SHOP_SCREEN = "ui/ShopRoom"
CLEAR = [1, 1, 1, 0]
CARD = [0.99, 0.96, 0.9, 1]

# (page name, bar icon, bar label); the home page is page 1, shown when the swiper is enabled.
PAGES = [("ShopPage", "shop", "SHOP"), ("HomePage", "play", "HOME"), ("EditorPage", "hand", "EDITOR")]
HOME = 1
# A bar button at rest is drawn at 0.4 of this, the selected one at 0.5.
BUTTON_SIDE = 400
TIMES = {"buttonScaleTime": 0.2, "iconMoveTime": 0.25, "iconScaleTime": 0.2, "textScaleTime": 0.15}


def call(target, method, argument=None):
    c = {"target": ref(target), "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def catcher(name, lo, hi):
    """A see-through image that takes pointer drags for the strip."""
    return style.node(name, [style.rect(stretch=(lo, hi), size=(0, 0)),
                             {"type": "Image", "color": CLEAR, "raycastTarget": True}])


def card_page(name, title, lines, action):
    """A card over the middle of the screen with a title, a line of text and one big button."""
    text = style.label("Text", lines, 52, colour=style.TEXT_DARK, outline=False, anchor=(0.5, 1),
                       position=(0, -300), size=(760, 200))
    text["components"][1]["horizontalOverflow"] = "Wrap"
    return style.node(name, [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))], [
        style.panel("Card", [style.label("Title", title, 96, anchor=(0.5, 1), position=(0, -140)), text,
                             action], colour=CARD, anchor=(0.5, 0.5), position=(0, 80), size=(900, 1080))])


def editor_page():
    base = EDITOR_PAGE + "/Card"
    draw = style.button("DrawButton", "DRAW A TRACK", "button_green", size=(640, 190), font_size=72,
                        icon_name="hand", on_click=[call("managers", "StartLevelEditor"), call(BAR, "SetMenu", HOME)],
                        anchor=(0.5, 0.5), position=(0, -80))
    draw["children"].append(style.node("Shine", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                                                 {"type": "UIShine", "width": 0.2}]))
    draw["components"] += [
        {"type": "ScaleAnimation", "to": [1.06, 1.06, 1], "duration": 0.6, "loops": -1},
        {"type": "ShineUI", "_shinyEffectForUGUI": ref(base + "/DrawButton/Shine"), "animationSpeed": 0.8,
         "NO_THX": ref(base + "/NotNow"), "myScaleAnimation": ref(base + "/DrawButton"), "nothxDelay": 2.0}]
    not_now = style.button("NotNow", "NOT NOW", "button", size=(360, 120), font_size=52,
                           on_click=[call(BAR, "SetMenu", HOME)], anchor=(0.5, 0.5), position=(0, -330))
    not_now["active"] = False
    page = card_page("EditorPage", "TRACK EDITOR",
                     "Draw a road with your finger from the green circle to the yellow one, then run it.", draw)
    page["children"][0]["children"].append(not_now)
    return page


def shop_page():
    open_shop = style.button("OpenButton", "OPEN SHOP", "button_orange", size=(600, 190), font_size=72,
                             icon_name="shop", on_click=[call(SHOP_SCREEN, "OpenShop")],
                             anchor=(0.5, 0.5), position=(0, -80))
    return card_page("ShopPage", "SHOP", "Skins, hats and vehicles for your rope runner.", open_shop)


def home_page():
    return style.node("HomePage", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0))],
                      [catcher("DragBand", (0, 0.64), (1, 0.84))])


def pages_strip():
    """The strip: every page authored where page 0 stands; enabling spreads them a screen apart."""
    pages = [shop_page(), home_page(), editor_page()]
    dots = [ref(DOTS + "/Dot%d" % i) for i in range(len(PAGES))]
    return style.node("MenuPages", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0)), {
        "type": "PageSwiper", "percentThreshold": 0.2, "currentPage": HOME,
        "pages": [ref(STRIP + "/" + name) for name, _, _ in PAGES], "pagePlaceholders": dots}], pages)


def page_dots():
    dots = []
    for i in range(len(PAGES)):
        mark = style.node("Mark", [style.rect(size=(30, 30)), {"type": "Image", "sprite": style.sprite("circle"),
                                                               "color": style.GOLD, "raycastTarget": False}],
                          active=i == HOME)
        dots.append(style.node("Dot%d" % i, [style.rect(size=(44, 44)), {
            "type": "Image", "sprite": style.sprite("circle"), "color": [1, 1, 1, 0.6], "raycastTarget": False}],
            [mark]))
    return style.node("PageDots", [style.rect(anchor=(0.5, 0.865), size=(240, 50)), {
        "type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter",
        "childControlWidth": False, "childControlHeight": False,
        "childForceExpandWidth": False, "childForceExpandHeight": False}], dots)


def bar_button(i, icon_name, caption):
    path = BAR + "/Buttons/Button%d" % i
    chosen = i == HOME
    return style.node("Button%d" % i, [
        style.rect(size=(BUTTON_SIDE, BUTTON_SIDE)),
        {"type": "Image", "sprite": style.sprite("button"), "imageType": "Sliced"},
        {"type": "Button", "onClick": [call(BAR, "SetMenu", i)]}], [
        style.node("Icon", [style.rect(position=(0, 45 if chosen else 0), size=(220, 220)),
                            {"type": "Image", "sprite": style.sprite(icon_name), "preserveAspect": True,
                             "raycastTarget": False}]),
        dict(style.label("Label", caption, 80, anchor=(0.5, 0), position=(0, 60), size=(400, 110)),
             active=chosen)], scale=[0.5 if chosen else 0.4] * 2 + [1]), path


def menu_bar():
    buttons, records = [], []
    for i, (_, icon_name, caption) in enumerate(PAGES):
        button, path = bar_button(i, icon_name, caption)
        buttons.append(button)
        opens = [call(STRIP, "GoToPage", i)]
        if PAGES[i][0] == "EditorPage":
            opens.append(call(EDITOR_PAGE + "/Card/DrawButton", "ShowNoThanksButton"))
        records.append({"onClick": opens, "root": ref(path), "image": ref(path + "/Icon"),
                        "text": ref(path + "/Label")})
    row = style.node("Buttons", [style.rect(stretch=((0, 0), (1, 1)), size=(0, 0)), {
        "type": "HorizontalLayoutGroup", "spacing": -60, "childAlignment": "MiddleCenter",
        "childControlWidth": False, "childControlHeight": False,
        "childForceExpandWidth": True, "childForceExpandHeight": False}], buttons)
    return style.node("MenuBar", [
        style.rect(stretch=((0, 0), (1, 0)), pivot=(0.5, 0), size=(0, 190)),
        {"type": "Image", "color": [0.1, 0.08, 0.16, 0.7], "raycastTarget": True},
        dict({"type": "NavigationBar", "currentMenu": HOME, "menuButtons": records}, **TIMES)], [row])


def menu_children():
    """The main menu's strip of pages, its dots and its bar, after the menu's own controls."""
    return [pages_strip(), page_dots(), menu_bar()]

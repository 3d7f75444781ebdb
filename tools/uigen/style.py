"""The look of the game's screens as scene-node builders, in the format the tools/levelgen
generators write (dicts of name, components, children).

    from style import canvas, panel, button, label, icon
    screen = canvas("MainMenu", [
        panel("Card", size=(880, 600)),
        button("PlayButton", "PLAY", "button_green", icon_name="play", anchor=(0.5, 0), position=(0, 400)),
        label("Level", "LEVEL 5", 96, anchor=(0.5, 1), position=(0, -60)),
    ])

Sizes are units of the project's reference canvas, 1080x1920 (data/project.json; every canvas
scaler takes it), so a 540x960 screen shows them at half size; landscape and other sizes scale with
the canvas scaler. Every label is outlined bold display text; every sprite comes from the atlas
tools/uigen writes, by name.
"""

ATLAS = "textures/ui/atlas.json"

# The palette: text is white with a dark violet outline, which reads over sky, road and panels.
TEXT = [1, 1, 1, 1]
TEXT_DARK = [0.24, 0.18, 0.36, 1]
OUTLINE = [0.18, 0.13, 0.28, 1]
OUTLINE_WIDTH = 6
GOLD = [1, 0.8, 0.2, 1]

# Button sprites and the outline colour their labels get (a darker shade of the button).
BUTTONS = {
    "button": [0.12, 0.28, 0.6, 1],
    "button_green": [0.14, 0.42, 0.14, 1],
    "button_orange": [0.55, 0.28, 0.02, 1],
}


def sprite(name):
    """The sprite field naming an atlas entry."""
    return "%s#%s" % (ATLAS, name)


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), pivot=None, stretch=None):
    """A RectTransform: anchored at one point (`anchor`), or stretched between two (`stretch` =
    (anchorMin, anchorMax), with `size` then the size delta)."""
    lo, hi = stretch if stretch else (anchor, anchor)
    return {"type": "RectTransform", "anchorMin": list(lo), "anchorMax": list(hi),
            "pivot": list(pivot if pivot is not None else anchor if not stretch else (0.5, 0.5)),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def node(name, components, children=None, active=True, **extra):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(extra)
    return n


def canvas(name, children, sorting_order=0, raycast=True, **extra):
    """A screen-space canvas scaled from the project's reference resolution. Expand keeps the
    whole reference rect on screen: a portrait phone matches its width, a landscape screen its
    height (the layout then has room at the sides, where edge-anchored pieces move)."""
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": sorting_order},
             {"type": "CanvasScaler", "screenMatchMode": "Expand"}]
    if raycast:
        comps.append({"type": "GraphicRaycaster"})
    return node(name, comps, children, **extra)


def image(name, sprite_name, colour=(1, 1, 1, 1), sliced=False, raycast=False, **place):
    comp = {"type": "Image", "sprite": sprite(sprite_name), "color": list(colour), "raycastTarget": raycast}
    if sliced:
        comp["imageType"] = "Sliced"
    return node(name, [rect(**place), comp])


def panel(name, children=None, colour=(1, 1, 1, 1), **place):
    """A rounded card (nine-sliced, so any size keeps its corners)."""
    place.setdefault("size", (880, 640))
    n = image(name, "panel", colour, sliced=True, raycast=True, **place)
    if children:
        n["children"] = children
    return n


def label(name, text, font_size=72, colour=TEXT, outline=True, outline_colour=OUTLINE, outline_width=OUTLINE_WIDTH,
          alignment="MiddleCenter", best_fit=False, **place):
    """Bold display text, outlined unless `outline` is false."""
    place.setdefault("size", (960, font_size * 1.6))
    comp = {"type": "Text", "text": text, "fontSize": font_size, "alignment": alignment, "color": list(colour),
            "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if outline:
        comp["outlineColor"] = list(outline_colour)
        comp["outlineWidth"] = outline_width
    if best_fit:
        comp.update({"resizeTextForBestFit": True, "resizeTextMaxSize": font_size,
                     "resizeTextMinSize": font_size // 2,
                     "horizontalOverflow": "Wrap"})
    return node(name, [rect(**place), comp])


def icon(name, icon_name, side=128, colour=(1, 1, 1, 1), **place):
    """An atlas icon, `side` units square."""
    place.setdefault("size", (side, side))
    return node(name, [rect(**place), {"type": "Image", "sprite": sprite(icon_name), "color": list(colour),
                                       "preserveAspect": True, "raycastTarget": False}])


def button(name, text, sprite_name="button", size=(600, 192), font_size=80, icon_name=None, on_click=None,
           **place):
    """A rounded button with an outlined label (and an icon left of it when `icon_name` is given).
    `on_click` is a list of scene-event entries ({"target": ref, "method": name})."""
    place["size"] = size
    children = []
    label_place = {"stretch": ((0, 0), (1, 1)), "size": (-48, -24), "position": (0, 8)}
    if icon_name:
        isz = size[1] * 0.62
        children.append(icon("Icon", icon_name, isz, anchor=(0, 0.5), pivot=(0, 0.5), position=(36, 8)))
        label_place = {"stretch": ((0, 0), (1, 1)), "size": (-(isz + 80), -24), "position": ((isz + 32) / 2, 8)}
    # One line at the given size: pick a size the button's width holds.
    children.append(label("Label", text, font_size, outline_colour=BUTTONS.get(sprite_name, OUTLINE),
                          **label_place))
    comps = [rect(**place), {"type": "Image", "sprite": sprite(sprite_name), "imageType": "Sliced"},
             {"type": "Button", "onClick": list(on_click or [])}]
    return node(name, comps, children)


def bar(name, value, colour=GOLD, **place):
    """A rounded progress bar: the track and a fill tinted `colour`, filled to `value` (0..1)."""
    place.setdefault("size", (720, 72))
    # The fill is sliced to its share of the track, so both of its ends stay round.
    fill = node("Fill", [rect(stretch=((0, 0), (value, 1)), size=(-16, -16)),
                         {"type": "Image", "sprite": sprite("bar_fill"), "color": list(colour),
                          "imageType": "Sliced", "raycastTarget": False}])
    track = {"type": "Image", "sprite": sprite("bar_bg"), "imageType": "Sliced", "raycastTarget": False}
    return node(name, [rect(**place), track], [fill])

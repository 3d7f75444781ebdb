"""The screens' rewarded-video buttons follow the availability poll: each gets a loading icon as its
direct child (the poll turns the icon on and the button's parent-side Button off while no video can
be shown), and the rewarded-video manager lists those icons."""

from nodes import ref
from ui_screens import full, icon, image, node, rect

# Every screen button that asks for a rewarded video, as a path under the hub "ui".
VIDEO_BUTTONS = [
    "MainMenu/MotorButton",
    "Lose/Revive",
    "Lose/Skip",
    "Win/X2Button",
    "Win/SkinProgression/ProgressVideo",
]

DIM = [0.12, 0.1, 0.18, 0.6]
SPINNER = [1, 1, 1, 0.85]


def loading_icon():
    """A dimmed cover with a ring in its middle; hidden until the poll finds no video."""
    return node("Loading", [full(), image(DIM, "button", target=False)], [
        icon("Ring", rect((0.5, 0.5), (0.5, 0.5), (90, 90)), "circle", SPINNER)], active=False)


def _child(n, name, where):
    for c in n.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError("video button %s: no child %r" % (where, name))


def add_loading_icons(ui_root):
    """Adds the loading icon under every video button of `ui_root` (the hub node) and returns it."""
    for path in VIDEO_BUTTONS:
        n = ui_root
        for name in path.split("/"):
            n = _child(n, name, path)
        if not any(c.get("type") == "Button" for c in n["components"]):
            raise KeyError("video button %s has no Button" % path)
        n.setdefault("children", []).append(loading_icon())
    return ui_root


def manager_fields():
    """The rewarded-video manager's list of loading icons, one per video button."""
    return {"RewardedVideosLoadingIcons": [ref("ui/%s/Loading" % p) for p in VIDEO_BUTTONS]}

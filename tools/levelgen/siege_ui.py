"""The siege's two screens, filled into the hub's CastleAttack and CastleRaid canvases: the attack
screen (the castle still stands) with its two five-level upgrade offers and its continue, and the
raid screen (the castle fell) with its continue. Both continues end the level through the game
manager; an offer first plays a rewarded video that buys the five levels.

    root = siege_ui.fill(ui_screens.ui_root(...))

The panels sit in the lower part of the screen, so the castle view stays in sight above them. An
offer's level label sits two levels below its button (label -> content -> button): the siege
pulses the button it finds that way.
"""

from ui_screens import INK, WHITE, image, rect

# The screens' card colour, a little translucent so the castle shows through.
PANEL = [1.0, 0.96, 0.9, 0.95]


def text(name, r, value, size, colour=WHITE):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size,
                                             "alignment": "MiddleCenter", "color": colour, "raycastTarget": False,
                                             "outlineWidth": 3 if colour == WHITE else 0, "outlineColor": INK}]}


def button(name, r, sprite_name, calls, children):
    on_click = [dict({"target": {"ref": t}, "method": m}, **({"argument": a} if a is not None else {}))
                for t, m, a in calls]
    return {"name": name, "components": [r, image(WHITE, sprite_name),
                                         {"type": "Button", "onClick": on_click}], "children": children}


def offer(name, title, method, centre_x, sprite_name):
    """A rewarded-video offer of five levels of one upgrade. The siege pulses it between 1.31 and
    1.5 times its size, so it is drawn small enough for the two to stay apart at their largest."""
    half_w, half_h = 0.15, 0.1
    return button(name, rect((centre_x - half_w, 0.5 - half_h), (centre_x + half_w, 0.5 + half_h)), sprite_name,
                  [("managers", method, 5)], [
        {"name": "Content", "components": [rect((0, 0), (1, 1))], "children": [
            {"name": "Video", "components": [rect((0.06, 0.56), (0.26, 0.94)),
                                             image(WHITE, "video", target=False, preserveAspect=True)]},
            text("Title", rect((0.24, 0.55), (1, 0.95)), title, 30),
            text("Levels", rect((0, 0.06), (1, 0.5)), "LVL 1 <color=green>></color> LVL 6", 26)]}])


def continue_button(r):
    return button("Continue", r, "button_green", [("managers", "Continue", None)], [
        text("Label", rect((0, 0), (1, 1)), "CONTINUE", 64)])


def panel(children, amin=(0.05, 0.05), amax=(0.95, 0.45)):
    return {"name": "Panel", "components": [rect(amin, amax), image(PANEL, "panel", target=False)],
            "children": children}


def castle_attack():
    return [panel([
        text("Title", rect((0, 0.82), (1, 0.97)), "CASTLE ATTACK", 84, INK),
        text("Hint", rect((0, 0.7), (1, 0.82)), "The castle still stands: power up and hit it again!", 36, INK),
        offer("ForceOffer", "+5 FORCE", "UpgradeForce", 0.26, "button_orange"),
        offer("ScaleOffer", "+5 SCALE", "UpgradeScale", 0.74, "button"),
        continue_button(rect((0.25, 0.05), (0.75, 0.27)))])]


def castle_raid():
    return [panel([
        text("Title", rect((0, 0.72), (1, 0.95)), "CASTLE RAID", 90, INK),
        text("Hint", rect((0, 0.45), (1, 0.7)), "The castle fell! Its island is yours to raid.", 40, INK),
        continue_button(rect((0.25, 0.08), (0.75, 0.38)))], amin=(0.05, 0.08), amax=(0.95, 0.4))]


def fill(ui_root):
    """Gives the hub's two siege canvases their content; the canvases keep their screen wiring."""
    builders = {"CastleAttack": castle_attack, "CastleRaid": castle_raid}
    for child in ui_root["children"]:
        if child.get("name") in builders:
            child["children"] = builders[child["name"]]()
    return ui_root

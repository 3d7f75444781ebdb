"""The game's UI sprites as layered vector shapes.

Each sprite is a list of layers painted bottom first; a layer is (shape, paint, softness) where
paint is an (r, g, b, a) tuple or a function of the pixel giving one, and softness widens the
anti-aliasing ramp (a soft shadow). Icons get a dark outline and a drop shadow so they read over
the 3D view; widgets (panels, buttons, bars) are drawn to be nine-sliced and record their borders.
"""
from shapes import (above, below, capsule, circle, cut, grow, intersect, moved, polygon, regular, right_of,
                    ring, rotated, rounded_box, union)

OUTLINE = (46, 34, 72, 255)
SHADOW = (20, 10, 40, 90)
WHITE = (255, 255, 255, 255)
ICON = 96
OUTLINE_WIDTH = 4.0


def vertical(top, bottom, y0, y1):
    """A paint fading from `top` at row y0 to `bottom` at row y1."""
    def paint(_x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return paint


def shade(colour, k):
    """`colour` lighter (k > 0, toward white) or darker (k < 0, toward black)."""
    r, g, b, a = colour
    if k >= 0:
        return (r + (255 - r) * k, g + (255 - g) * k, b + (255 - b) * k, a)
    return (r * (1 + k), g * (1 + k), b * (1 + k), a)


def icon(parts, shadow=True):
    """Layers of an icon: its drop shadow and outline (the union of its parts, grown) under the
    parts themselves."""
    body = union(*[p[0] for p in parts])
    layers = []
    if shadow:
        layers.append((moved(grow(body, OUTLINE_WIDTH), 0, 3), SHADOW, 3.0))
    layers.append((grow(body, OUTLINE_WIDTH), OUTLINE, 1.0))
    layers += [(p[0], p[1], 1.0) for p in parts]
    return layers


def glossy(shape, colour, y0, y1):
    """A part filled with a light-to-dark gradient of `colour` between rows y0 and y1."""
    return (shape, vertical(shade(colour, 0.35), shade(colour, -0.15), y0, y1))


# ---------------------------------------------------------------- widgets (nine-sliced)

def panel():
    w = h = 128
    body = rounded_box(8, 6, w - 8, h - 10, 34)
    return w, h, [36, 40, 36, 36], [
        (moved(body, 0, 4), SHADOW, 6.0),
        (grow(body, 3), OUTLINE, 1.0),
        (body, vertical((255, 252, 244, 255), (246, 234, 214, 255), 6, h - 10), 1.0),
        (ring(rounded_box(16, 14, w - 16, h - 18, 26), 3), (236, 220, 196, 255), 1.0),
    ]


def button(colour):
    w, h = 160, 112
    face = rounded_box(8, 6, w - 8, h - 18, 36)
    lip = moved(face, 0, 10)
    gloss = intersect(rounded_box(20, 14, w - 20, 54, 20), face)
    return w, h, [46, 52, 46, 44], [
        (moved(grow(lip, 3), 0, 2), SHADOW, 4.0),
        (grow(union(face, lip), 3), OUTLINE, 1.0),
        (lip, shade(colour, -0.35), 1.0),
        (face, vertical(shade(colour, 0.2), shade(colour, -0.1), 6, h - 18), 1.0),
        (gloss, (255, 255, 255, 70), 1.0),
    ]


def circle_sprite():
    # Plain white, to be tinted: a dot, a badge, a pulse ring's fill.
    return ICON, ICON, None, [(circle(48, 48, 44), WHITE, 1.0)]


def bar_bg():
    w, h = 96, 48
    body = rounded_box(3, 3, w - 3, h - 3, 21)
    return w, h, [24, 22, 24, 22], [
        (body, OUTLINE, 1.0),
        (rounded_box(7, 7, w - 7, h - 7, 17), (78, 66, 110, 255), 1.0),
        (rounded_box(7, 7, w - 7, 18, 8), (60, 50, 88, 255), 1.0),
    ]


def bar_fill():
    # White so code tints it; a lighter band on top keeps it round.
    w, h = 96, 40
    body = rounded_box(2, 2, w - 2, h - 2, 18)
    return w, h, [20, 19, 20, 19], [
        (body, (214, 214, 214, 255), 1.0),
        (rounded_box(2, 2, w - 2, h - 8, 18), WHITE, 1.0),
        (intersect(rounded_box(12, 7, w - 12, 15, 4), body), (255, 255, 255, 255), 1.0),
    ]


# ---------------------------------------------------------------- icons

def gem():
    outline = [(28, 22), (68, 22), (84, 40), (48, 80), (12, 40)]
    top = [(28, 22), (68, 22), (84, 40), (12, 40)]
    left = [(28, 22), (40, 22), (34, 40), (12, 40)]
    right = [(68, 22), (84, 40), (48, 80), (62, 40)]
    blue = (70, 190, 255, 255)
    return icon([(polygon(outline), shade(blue, -0.15)), (polygon(top), shade(blue, 0.25)),
                 (polygon(left), shade(blue, 0.6)), (polygon(right), shade(blue, -0.35))])


def key_parts():
    bow = cut(circle(30, 48, 18), circle(30, 48, 7))
    shaft = rounded_box(40, 42, 86, 54, 4)
    teeth = union(rounded_box(66, 50, 74, 66, 2), rounded_box(78, 50, 86, 62, 2))
    return union(bow, shaft, teeth)


def key():
    gold = (255, 196, 40, 255)
    return icon([glossy(key_parts(), gold, 30, 66)])


def key_empty():
    return icon([(key_parts(), (120, 112, 150, 255))], shadow=False)


def hammer():
    handle = capsule(30, 78, 58, 38, 6)
    head = rotated(rounded_box(26, 14, 82, 36, 6), 54, 25, 35)
    return icon([glossy(handle, (190, 120, 60, 255), 38, 78), glossy(head, (170, 180, 200, 255), 5, 45)])


def yarn():
    ball = circle(46, 46, 32)
    red = (240, 80, 120, 255)
    strands = [intersect(ring(circle(cx, cy, r), 4), ball) for cx, cy, r in
               ((70, 22, 30), (70, 22, 46), (16, 70, 28), (16, 70, 44))]
    tail = capsule(70, 70, 86, 84, 4)
    parts = [glossy(ball, red, 14, 78), (tail, red)]
    parts += [(s, shade(red, -0.3)) for s in strands]
    return icon(parts)


def lock():
    shackle = cut(rounded_box(28, 14, 68, 56, 20), rounded_box(37, 23, 59, 60, 12))
    body = rounded_box(20, 42, 76, 84, 10)
    hole = union(circle(48, 58, 6), capsule(48, 58, 48, 72, 3))
    gold = (255, 196, 40, 255)
    return icon([(shackle, (170, 180, 200, 255)), glossy(body, gold, 42, 84), (hole, OUTLINE)])


def shop():
    bag = rounded_box(18, 34, 78, 84, 10)
    handle = intersect(ring(circle(48, 36, 16), 7), above(36))
    pink = (186, 96, 230, 255)
    return icon([(handle, pink), glossy(bag, pink, 34, 84), (circle(48, 58, 8), (255, 220, 90, 255))])


def castle():
    wall = rounded_box(22, 44, 74, 84, 3)
    towers = union(rounded_box(12, 30, 34, 84, 3), rounded_box(62, 30, 84, 84, 3))
    merlons = union(*[rounded_box(x, 22, x + 6, 32, 1) for x in (12, 20, 28, 62, 70, 78)])
    door = union(circle(48, 66, 10), rounded_box(38, 66, 58, 84, 0))
    flag = polygon([(48, 12), (64, 18), (48, 24)])
    stone = (190, 196, 220, 255)
    return icon([(capsule(48, 12, 48, 44, 2), OUTLINE), (flag, (240, 70, 70, 255)),
                 glossy(union(wall, towers, merlons), stone, 22, 84), (door, (110, 80, 60, 255))])


def settings():
    teeth = [rotated(rounded_box(41, 8, 55, 88, 4), 48, 48, a) for a in (0, 45, 90, 135)]
    gear = cut(union(circle(48, 48, 30), *teeth), circle(48, 48, 11))
    return icon([glossy(gear, (170, 180, 200, 255), 8, 88)])


def video():
    body = rounded_box(10, 28, 64, 72, 10)
    lens = polygon([(60, 50), (86, 32), (86, 68)])
    play = polygon([(30, 38), (48, 50), (30, 62)])
    red = (240, 80, 110, 255)
    return icon([glossy(union(body, lens), red, 28, 72), (play, WHITE)])


def play():
    tri = grow(polygon([(34, 22), (74, 48), (34, 74)]), 6)
    return icon([(tri, WHITE)])


def hand():
    finger = capsule(42, 16, 42, 56, 8)
    palm = rounded_box(32, 46, 76, 88, 14)
    knuckles = union(capsule(54, 46, 54, 54, 7), capsule(66, 48, 66, 56, 7))
    thumb = capsule(34, 66, 20, 52, 7)
    skin = (255, 226, 196, 255)
    return icon([glossy(union(finger, palm, knuckles, thumb), skin, 16, 88)])


def close():
    x = union(capsule(34, 34, 62, 62, 6), capsule(62, 34, 34, 62, 6))
    return icon([glossy(circle(48, 48, 38), (240, 80, 80, 255), 10, 86), (x, WHITE)])


def arrow(direction):
    pts = [(20, 48), (50, 18), (50, 36), (78, 36), (78, 60), (50, 60), (50, 78)]
    if direction > 0:
        pts = [(96 - x, y) for x, y in pts]
    return icon([(grow(polygon(pts), 2), WHITE)])


def check():
    tick = union(capsule(22, 50, 40, 68, 8), capsule(40, 68, 74, 28, 8))
    return icon([(tick, (90, 210, 90, 255))])


def star():
    shape = grow(polygon(regular(48, 52, 38, 5, inner=17)), 3)
    return icon([glossy(shape, (255, 204, 40, 255), 14, 88)])


def needle():
    point = union(polygon([(48, 8), (58, 70), (38, 70)]), circle(48, 72, 14))
    return icon([(point, WHITE), (circle(48, 72, 6), (240, 80, 80, 255))])


def skull():
    head = union(circle(48, 42, 30), rounded_box(30, 54, 66, 84, 8))
    eyes = union(circle(36, 46, 8), circle(60, 46, 8))
    nose = polygon([(48, 56), (53, 66), (43, 66)])
    teeth = union(*[rounded_box(x, 72, x + 2, 84, 0) for x in (40, 47, 54)])
    bone = (244, 240, 228, 255)
    return icon([glossy(head, bone, 12, 84), (union(eyes, nose, teeth), OUTLINE)])


def trophy():
    cup = union(intersect(circle(48, 20, 30), below(20)), rounded_box(18, 14, 78, 24, 2))
    handles = union(ring(circle(18, 34, 10), 6), ring(circle(78, 34, 10), 6))
    stem = rounded_box(43, 46, 53, 68, 2)
    base = rounded_box(28, 68, 68, 84, 4)
    gold = (255, 196, 40, 255)
    return icon([(handles, gold), glossy(union(cup, stem, base), gold, 14, 84)])


def coin_burst():
    # The rays behind a reward: soft-edged, no outline, pale so a coloured image reads on them.
    rays = polygon(regular(48, 48, 46, 12, inner=18))
    return ICON, ICON, None, [(rays, (255, 236, 140, 200), 3.0), (circle(48, 48, 20), (255, 250, 210, 230), 6.0)]


def speaker():
    return polygon([(14, 38), (30, 38), (50, 20), (50, 76), (30, 58), (14, 58)])


def sound(on):
    parts = [(grow(speaker(), 2), WHITE)]
    if on:
        right = right_of(56)
        parts += [(intersect(ring(circle(40, 48, r), 6), right), WHITE) for r in (22, 36)]
    else:
        parts.append((union(capsule(60, 36, 82, 60, 5), capsule(82, 36, 60, 60, 5)), (240, 80, 80, 255)))
    return icon(parts)


def vibration(on):
    phone = cut(rounded_box(32, 16, 64, 80, 8), rounded_box(38, 24, 58, 66, 3))
    parts = [(phone, WHITE), (circle(48, 73, 3), WHITE)]
    if on:
        for x, s in ((20, 1), (76, -1)):
            parts.append((union(capsule(x, 30, x - 6 * s, 40, 3), capsule(x - 6 * s, 40, x, 50, 3),
                                capsule(x, 50, x - 6 * s, 60, 3)), WHITE))
    else:
        parts.append((capsule(20, 78, 76, 18, 5), (240, 80, 80, 255)))
    return icon(parts)


def toggle(on):
    # A switch: green with the knob right when on, grey with the knob left when off.
    w, h = 128, 72
    track = rounded_box(6, 6, w - 6, h - 8, 29)
    knob = circle(w - 36 if on else 36, 35, 23)
    colour = (90, 210, 90, 255) if on else (160, 156, 180, 255)
    return w, h, None, [
        (moved(grow(track, 3), 0, 2), SHADOW, 3.0),
        (grow(track, 3), OUTLINE, 1.0),
        (track, vertical(shade(colour, -0.2), shade(colour, 0.1), 6, h - 8), 1.0),
        (grow(knob, 3), OUTLINE, 1.0),
        (knob, vertical(WHITE, (226, 222, 236, 255), 12, 58), 1.0),
    ]


def chest():
    """A treasure box: a rounded lid over a body, a gold band and lock plate."""
    wood = (196, 120, 56, 255)
    gold = (255, 196, 40, 255)
    lid = union(intersect(circle(48, 48, 36), below(44)), rounded_box(12, 36, 84, 46, 3))
    body = rounded_box(12, 46, 84, 84, 6)
    band = union(rounded_box(12, 42, 84, 50, 2), rounded_box(42, 20, 54, 84, 2))
    plate = rounded_box(40, 40, 56, 58, 3)
    return icon([glossy(lid, wood, 12, 46), glossy(body, shade(wood, -0.1), 46, 84), (band, gold),
                 glossy(plate, gold, 40, 58), (circle(48, 49, 3), OUTLINE)])


def gift():
    """A wrapped present with a bow."""
    pink = (240, 90, 150, 255)
    ribbon = (255, 214, 70, 255)
    box = rounded_box(16, 42, 80, 84, 5)
    lid = rounded_box(12, 30, 84, 44, 4)
    straps = union(rounded_box(42, 30, 54, 84, 1), rounded_box(12, 52, 84, 60, 1))
    bow = union(circle(36, 22, 10), circle(60, 22, 10))
    return icon([glossy(box, pink, 42, 84), glossy(lid, shade(pink, 0.1), 30, 44), (straps, ribbon),
                 (bow, ribbon), (circle(48, 26, 6), shade(ribbon, -0.2))])


def medal():
    """A gold medal on its ribbon."""
    gold = (255, 196, 40, 255)
    ribbon = union(polygon([(28, 8), (44, 8), (56, 44), (40, 44)]), polygon([(68, 8), (52, 8), (40, 44), (56, 44)]))
    disc = circle(48, 60, 26)
    return icon([(ribbon, (80, 140, 255, 255)), glossy(disc, gold, 34, 86), (ring(circle(48, 60, 17), 4), shade(gold, -0.25))])


def square(layers):
    return ICON, ICON, None, layers


# The atlas order: the first four are the rich text's <sprite=0..3> (gem, key, hammer, yarn).
SPRITES = [
    ("gem", lambda: square(gem())),
    ("key", lambda: square(key())),
    ("hammer", lambda: square(hammer())),
    ("yarn", lambda: square(yarn())),
    ("panel", panel),
    ("button", lambda: button((70, 150, 255, 255))),
    ("button_green", lambda: button((90, 210, 90, 255))),
    ("button_orange", lambda: button((255, 150, 40, 255))),
    ("circle", circle_sprite),
    ("bar_bg", bar_bg),
    ("bar_fill", bar_fill),
    ("key_empty", lambda: square(key_empty())),
    ("lock", lambda: square(lock())),
    ("shop", lambda: square(shop())),
    ("castle", lambda: square(castle())),
    ("settings", lambda: square(settings())),
    ("video", lambda: square(video())),
    ("play", lambda: square(play())),
    ("hand", lambda: square(hand())),
    ("close", lambda: square(close())),
    ("arrow_left", lambda: square(arrow(-1))),
    ("arrow_right", lambda: square(arrow(1))),
    ("check", lambda: square(check())),
    ("star", lambda: square(star())),
    ("needle", lambda: square(needle())),
    ("skull", lambda: square(skull())),
    ("trophy", lambda: square(trophy())),
    ("coin_burst", coin_burst),
    ("sound_on", lambda: square(sound(True))),
    ("sound_off", lambda: square(sound(False))),
    ("vibration_on", lambda: square(vibration(True))),
    ("vibration_off", lambda: square(vibration(False))),
    ("toggle_on", lambda: toggle(True)),
    ("toggle_off", lambda: toggle(False)),
    ("chest", lambda: square(chest())),
    ("gift", lambda: square(gift())),
    ("medal", lambda: square(medal())),
]

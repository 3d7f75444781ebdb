"""The UI gallery scene: one canvas with every piece of the look (panels, buttons, bars, icons,
outlined and rich text) laid out on the 1080x1920 reference canvas, so a screenshot shows the style at a
glance and a test can load it."""
from sprites import SPRITES
from style import bar, button, canvas, icon, label, node, panel, rect

ICONS = [name for name, _ in SPRITES if name not in
         ("panel", "button", "button_green", "button_orange", "circle", "bar_bg", "bar_fill")]


def toggle_row(name, text, icon_name, y):
    return node(name, [rect(anchor=(0.5, 1), position=(0, y), size=(760, 128), pivot=(0.5, 1))], [
        label("Label", text, 60, anchor=(0, 0.5), pivot=(0, 0.5), position=(16, 0), size=(480, 112),
              alignment="MiddleLeft"),
        icon("Icon", icon_name, 120, anchor=(1, 0.5), pivot=(1, 0.5), position=(-16, 0))])


def icon_grid():
    cells = []
    per_row, step = 7, 124
    for i, name in enumerate(ICONS):
        col, row = i % per_row, i // per_row
        x = (col - (per_row - 1) / 2) * step
        cells.append(icon(name, name, 100, anchor=(0.5, 1), pivot=(0.5, 1), position=(x, -row * step)))
    return node("Icons", [rect(anchor=(0.5, 1), position=(0, -1060), size=(900, 480), pivot=(0.5, 1))], cells)


def scene():
    settings = panel("Settings", [
        label("Title", "SETTINGS", 80, anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -36), size=(760, 112)),
        toggle_row("Sound", "Sound", "sound_on", -164),
        toggle_row("Vibration", "Vibration", "vibration_off", -300),
        icon("Close", "close", 112, anchor=(1, 1), position=(-12, -12))],
        anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -220), size=(880, 480))
    top = [
        label("Level", "LEVEL 5", 80, anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -48), size=(800, 140)),
        node("Gems", [rect(anchor=(1, 1), pivot=(1, 1), position=(-32, -60), size=(300, 112))], [
            icon("Icon", "gem", 96, anchor=(0, 0.5), pivot=(0, 0.5)),
            label("Count", "1250", 64, anchor=(1, 0.5), pivot=(1, 0.5), size=(200, 100), alignment="MiddleRight")]),
        node("Keys", [rect(anchor=(0, 1), pivot=(0, 1), position=(32, -60), size=(300, 112))], [
            icon("Key%d" % i, "key" if i < 2 else "key_empty", 88, anchor=(0, 0.5), pivot=(0, 0.5),
                 position=(i * 92, 0)) for i in range(3)]),
    ]
    middle = [
        bar("Progress", 0.65, anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -740), size=(760, 68)),
        label("Reward", "<sprite=0> +120   <sprite=1> 2   <sprite=2> 3   <sprite=3> 40", 60,
              anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -840), size=(960, 100)),
        label("Cjk", "点击开始 · タップしてプレイ", 56, colour=[1, 0.85, 0.3, 1], anchor=(0.5, 1), pivot=(0.5, 1),
              position=(0, -940), size=(960, 88)),
    ]
    buttons = [
        button("Play", "TAP TO PLAY", "button_green", (600, 170), 60, icon_name="play",
               anchor=(0.5, 0), position=(0, 210)),
        button("Video", "x3 GEMS", "button_orange", (440, 150), 60, icon_name="video", anchor=(0.5, 0),
               position=(-240, 40)),
        button("NoThanks", "NO THANKS", "button", (420, 150), 54, anchor=(0.5, 0), position=(240, 40)),
        icon("Hand", "hand", 150, anchor=(0.5, 0), position=(250, 160)),
    ]
    backdrop = node("Backdrop", [rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                                 {"type": "Image", "color": [0.42, 0.7, 0.93, 1], "raycastTarget": False}])
    ui = canvas("Gallery", [backdrop] + top + [settings] + middle + [icon_grid()] + buttons)
    return {"name": "UIGallery", "objects": [ui]}

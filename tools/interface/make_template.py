#!/usr/bin/env python3
"""Writes the template root with the game's whole interface, and the interface's animation clips.

    python3 tools/interface/make_template.py

Writes content/resources/KelTemplate.json (the root, its modules, and under "UI" every canvas, menu,
HUD item and effect the interface module drives) and content/resources/UI Animations/*.json (the
clips of the menus' state animators). Standard library only; the output is committed.

Layout is in reference pixels of the 1080 x 1920 portrait screen, measured from the top-left corner
of the parent (x right, y down), which is how the art was drawn; the helpers turn that into anchors.
Every object a module field points at is named after that field, and each element's root object
after its element type, so the data reads like the module's header.
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
ANIMATIONS = "UI Animations"  # resource folder of the clips

W, H = 1080, 1920  # reference screen


def rgb(hex_colour, alpha=1.0):
    c = [round(int(hex_colour[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)]
    return c + [alpha] if alpha != 1.0 else c


NAVY = rgb("#1D3557")
CORAL = rgb("#FF6B6B")
SKY = rgb("#4EA8DE")
SUN = rgb("#FFC93C")
GREEN = rgb("#2EC27E")
RED = rgb("#E63946")
MINT = rgb("#BFEBDD")
PALE_TEAL = rgb("#E6F7F2")
WHITE = [1, 1, 1]
BACKDROP = [0, 0, 0, 0.45]


# ----------------------------------------------------------------------------------------------
# ids and references

class Ids:
    """Local ids of one file: objects and components share the counter."""

    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1


IDS = Ids()


def ref(node):
    """A reference to an object (dict with "components") or a component (dict with "type")."""
    if "id" not in node:
        node["id"] = IDS.take()
    return {"ref": node["id"]}


def asset(name):
    return {"asset": name}


class Fields:
    """The editor-set fields of one module: named(field, node) names the object after the field."""

    def __init__(self):
        self.values = {}

    def named(self, field, node):
        node["name"] = field
        self.values[field] = ref(node)
        return node

    def set(self, field, value):
        self.values[field] = value


# ----------------------------------------------------------------------------------------------
# objects and components

def obj(name, components=(), children=(), active=None, scale=None):
    node = {"name": name, "components": list(components)}
    if active is not None:
        node["active"] = active
    if scale is not None:
        node["scale"] = scale
    if children:
        node["children"] = list(children)
    return node


def comp(type_name, **fields):
    node = {"type": type_name}
    if fields:
        node["fields"] = fields
    return node


def at(x, y, w, h):
    """A rectangle at (x, y) from its parent's top-left corner, y downwards."""
    return comp("ScreenRect", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[x, -y],
                sizeDelta=[w, h])


def centred(dx, dy, w, h, anchor=(0.5, 0.5)):
    """A rectangle centred at `anchor` of its parent, moved by (dx, dy) with y downwards."""
    return comp("ScreenRect", anchorMin=list(anchor), anchorMax=list(anchor), pivot=[0.5, 0.5],
                anchoredPosition=[dx, -dy], sizeDelta=[w, h])


def top_strip(y, h):
    """Full width, `h` high, `y` below the top: a bar that the safe area can push down."""
    return comp("ScreenRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -y],
                sizeDelta=[0, h])


def bottom_strip(y, h):
    """Full width, `h` high, `y` above the bottom."""
    return comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, y],
                sizeDelta=[0, h])


def fill(left=0, bottom=0, right=0, top=0):
    return comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[(left - right) / 2, (bottom - top) / 2], sizeDelta=[-left - right, -bottom - top])


def image(sprite=None, color=None, sliced=False, raycast=None, **extra):
    fields = {}
    if sprite:
        fields["sprite"] = asset(sprite)
    if color is not None:
        fields["color"] = color
    if sliced:
        fields["type"] = "Sliced"
    if raycast is not None:
        fields["raycastTarget"] = raycast
    fields.update(extra)
    return comp("Image", **fields)


def ring_fill(color, amount=1.0):
    """The ring as a radial fill from the top, clockwise: the countdown and next-unlock rings."""
    return image("UI/Ring", color, type="Filled", fillMethod="Radial360", fillOrigin=2, fillClockwise=True,
                 fillAmount=amount, raycast=False)


def label(text, size, color=WHITE, outlined=True, font="Fonts/Display", align=None, raycast=False, **extra):
    """A text label: a display caption (white, navy outline and shadow) or plain navy text."""
    fields = {"m_text": text, "Font": asset(font), "FontSize": size, "color": color, "Overflow": "Overflow",
              "raycastTarget": raycast}
    if outlined:
        fields.update(OutlineColor=NAVY, OutlineWidth=0.07, ShadowColor=NAVY[:3] + [0.6], ShadowOffset=[0, -4])
    if align:
        fields["Alignment"] = align
    fields.update(extra)
    return comp("TextLabel", **fields)


def caption(name, text, size, rect, **style):
    return obj(name, [rect, label(text, size, **style)])


def text_line(name, text, size, rect, color=NAVY, font="Fonts/Text", **style):
    """Plain text on a light background."""
    return obj(name, [rect, label(text, size, color=color, outlined=False, font=font, **style)])


def icon(sprite, x, y, size, color=None):
    return obj("Icon", [at(x, y, size, size), image("UI/Icons/" + sprite, color, raycast=False)])


def button(**fields):
    # Pressed, a button dips a little; the sprites' own pressed look is for the art gallery.
    return comp("Button", pressedScale=0.95, **fields)


def pill_button(name, colour, text, rect, icon_sprite=None, size=64, back=False, extra=()):
    """A pill with a lip (UI/Button <colour>), a caption and an optional icon at its left end."""
    w, h = rect["fields"]["sizeDelta"]
    children = []
    caption_left = 0
    if icon_sprite:
        children.append(icon(icon_sprite, 36, (130 - 88) / 2, 88))
        caption_left = 100
    children.append(obj("Caption", [fill(caption_left, h - 130, caption_left / 3, 0), label(text, size)]))
    components = [rect, image("UI/Button " + colour, sliced=True), button(clickOnBack=True) if back else button()]
    return obj(name, components + list(extra), children)


def round_button(name, colour, icon_sprite, x, y, back=False):
    """A round button with a lip (148 x 158) and a white glyph."""
    return obj(name, [at(x, y, 148, 158), image("UI/Round Button " + colour),
                      button(clickOnBack=True) if back else button()],
               [icon(icon_sprite, 30, 30, 88)])


def text_button(name, text, rect, size=48):
    """A quiet button that is only its words (the "no, thanks" of the result menus); still a thumb high."""
    return obj(name, [rect, label(text, size, color=[1, 1, 1, 0.92], raycast=True), button()])


def panel(name, rect, children=(), color=None):
    """The white panel with its baked shadow; content goes 36 in from the sides and 24 from the top."""
    return obj(name, [rect, image("UI/Panel", color, sliced=True)], children)


def backdrop():
    """The dimmed backdrop behind a menu; it also keeps taps off what lies behind."""
    return obj("Backdrop", [fill(), image(None, BACKDROP)])


def coin_counter(name, x, y, label_node):
    """The coin plate: a dark pill with the coin overlapping its left end and the amount."""
    return obj(name, [at(x, y, 320, 88), image("UI/Pill", NAVY, sliced=True, raycast=False)], [
        obj("Coin", [at(-20, -8, 104, 104), image("UI/Coin", raycast=False)]),
        label_node,
    ])


def counter_rect():
    """The amount's place on a coin plate. Its pivot is its left end, by the coin: that is where
    flying coins land, since they fly to the counter's position."""
    return comp("ScreenRect", anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[84, 0],
                sizeDelta=[216, 88])


def fade_group(alpha=1.0, **fields):
    return comp("FadeGroup", alpha=alpha, **fields)


def states(*pairs):
    """A state animator in unscaled time with (state name, clip resource) pairs; the first is entered
    when it is switched on."""
    return comp("StateAnimator", States=[{"Name": n, "Clip": asset(ANIMATIONS + "/" + c)} for n, c in pairs],
                UnscaledTime=True)


# ----------------------------------------------------------------------------------------------
# animation clips (resources under "UI Animations/")

CLIPS = {}


def keys(*pairs):
    """Linear keys [time, value]."""
    return [[t, v, 0, 0] for t, v in pairs]


def track(path, prop, *curves, smooth=False):
    t = {"Path": path, "Property": prop, "Curves": list(curves)}
    if smooth:
        t["Interpolation"] = "Curve"
    return t


def clip(name, length, *tracks, loop=False):
    fields = {"Length": length, "Tracks": list(tracks)}
    if loop:
        fields["Loop"] = True
    CLIPS[name] = {"type": "AnimationClip", "fields": fields}
    return name


def pop(path, start=0.0, length=0.3):
    """Scale 0.85 -> 1.05 -> 1 (the menus' out-back show) on all three axes."""
    k = keys((start, 0.85), (start + length * 0.6, 1.05), (start + length, 1.0))
    return track(path, "Scale", k, k, keys((0, 1)))


def drop(path, x, y, height=260, start=0.0):
    """Falls from `height` above its place and bounces twice before it settles (anchored position)."""
    top = -y + height
    ys = keys((start, top), (start + 0.22, -y), (start + 0.3, -y + 40), (start + 0.38, -y), (start + 0.43, -y + 12),
              (start + 0.48, -y))
    return track(path, "AnchoredPosition", keys((0, x)), ys)


def fade(path, a, b, length):
    return track(path, "FadeAlpha", keys((0, a), (length, b)))


def stamp(path, length=0.35):
    """A caption slammed in: big and clear, then a little overshoot."""
    k = keys((0, 1.8), (length * 0.55, 0.92), (length * 0.8, 1.06), (length, 1.0))
    return track(path, "Scale", k, k, keys((0, 1))), track(path, "Alpha", keys((0, 0), (length * 0.4, 1)))


MENU_HIDE = clip("Menu Hide", 0.2, fade("", 1, 0, 0.2),
                 track("Window", "Scale", keys((0, 1), (0.2, 0.95)), keys((0, 1), (0.2, 0.95)), keys((0, 1))))
MENU_SHOW = clip("Menu Show", 0.3, fade("", 0, 1, 0.25), pop("Window"))


# ----------------------------------------------------------------------------------------------
# the interface

UI = Fields()
ELEMENTS = []


def element(type_name, driver, components, children, show="", hide=""):
    """An element's root, named after its type, with its driving component first in `components`."""
    root = obj(type_name, components, children)
    entry = {"m_type": type_name, "m_navigationHandler": ref(driver)}
    if show:
        entry["ShowAnimation"] = show
    if hide:
        entry["HideAnimation"] = hide
    ELEMENTS.append(entry)
    return root


def faded_element(type_name, rect, children, alpha=1.0):
    group = fade_group(alpha)
    return element(type_name, group, [rect, group], children)


def animated_menu(type_name, children, show_clip=MENU_SHOW):
    """A menu with a show and a hide state: fades its root and pops its "Window"."""
    animator = states(("Show", show_clip), ("Hide", MENU_HIDE))
    return element(type_name, animator, [fill(), fade_group(), animator], children, show="Show", hide="Hide")


def canvas(name, order, children, panels=None):
    components = [comp("Canvas", sortingOrder=order), comp("ScreenRect"),
                  comp("CanvasScaler", referenceResolution=[W, H], matchWidthOrHeight=0.5)]
    if panels:
        top, bottom = panels
        components.append(comp("NotchCompensator", referenceResolution=H, topPanels=[ref(p) for p in top],
                               bottomPanels=[ref(p) for p in bottom]))
    return obj(name, components, children)


# --- HUD ----------------------------------------------------------------------------------------

PROGRESS_SLOTS = 5


def hud():
    restart = UI.named("topRestartLevelButton", round_button("", "Sky", "Restart", 0, 0))
    skip = UI.named("topSkipLevelButton", round_button("", "Sun", "Skip", 0, 0))
    level = UI.named("topCurrentLevelText", caption("", "LEVEL 1", 84, fill()))
    coins_label = UI.named("totalCoinsText", caption("", "0", 56, counter_rect()))
    pulse = UI.named("totalCoinsTextAnim", obj("", [centred(0, 0, 320, 88)], [coin_counter("Plate", 0, 0, coins_label)]))

    slots, slot_nodes = [], []
    for i in range(PROGRESS_SLOTS):
        node = obj("Slot %d" % (i + 1), [at(116 + i * 86, 8, 72, 72),
                                         image("UI/Progress Slot Bonus" if i == PROGRESS_SLOTS - 1 else "UI/Progress Slot",
                                               raycast=False)])
        slot_nodes.append(node)
        slots.append(ref(node))
    UI.set("progressbarSlots", slots)
    UI.set("progressbarInactive", asset("UI/Progress Slot"))
    UI.set("progressbarInactiveBonus", asset("UI/Progress Slot Bonus"))
    UI.set("progressbarActive", asset("UI/Progress Slot Active"))

    def stage_disc(field, x, number, colour):
        text = UI.named(field, caption("", number, 48, fill()))
        return obj(field + " Disc", [at(x, 0, 88, 88), image("UI/Circle", colour, raycast=False)], [text])

    top_bar = obj("TopBar", [top_strip(0, 320)], [
        faded_element("TopRestartButton", at(40, 40, 148, 158), [restart]),
        faded_element("TopCurrentLevelText", at(200, 48, 680, 130), [level]),
        faded_element("TopSkipLevelButton", at(892, 40, 148, 158), [skip]),
        faded_element("TotalCoinsText", at(720, 216, 320, 88), [pulse]),
        faded_element("Progressbar", at(40, 216, 640, 88), [
            obj("Track", [at(60, 18, 560, 52), image("UI/Bar Track", NAVY[:3] + [0.25], sliced=True, raycast=False)]),
            stage_disc("currentStageText", 0, "1", SKY),
            stage_disc("nextStageText", 116 + PROGRESS_SLOTS * 86 - 2, "2", SKY),
        ] + slot_nodes),
    ])

    callout = faded_element("CalloutText", centred(0, 640, 1000, 160, anchor=(0.5, 1)), [
        UI.named("calloutText", caption("", "PERFECT!", 120, fill(), color=SUN))])

    def tutorial(type_name, field, text, y):
        plate = obj("Plate", [fill(-40, -10, -40, -10), image("UI/Pill", NAVY[:3] + [0.55], sliced=True, raycast=False)])
        return faded_element(type_name, centred(0, y, 880, 120), [plate, UI.named(field, caption("", text, 56, fill()))])

    fps_label = obj("FPSLabel", [fill(), label("00", 40, align="Left"),
                                 comp("FPSDisplay", fpsColors=[{"Color": RED, "MinimumFPS": 0},
                                                               {"Color": SUN, "MinimumFPS": 30},
                                                               {"Color": GREEN, "MinimumFPS": 50}])])
    fps = faded_element("FPSCounter", comp("ScreenRect", anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0],
                                           anchoredPosition=[24, 24], sizeDelta=[160, 60]), [fps_label])

    children = [top_bar, callout, tutorial("SwipeTutorial", "swipeTutorialText", "SWIPE TO TURN THE HEAD", 520),
                tutorial("TapToDoStuffTutorial", "tapToDoStuffTutorialText", "TAP TO CRACK!", 520), fps]
    return canvas("HUDCanvas", 0, children, panels=([top_bar], []))


# --- main menu ------------------------------------------------------------------------------------

def main_menu():
    settings_button = UI.named("settingsButton", round_button("", "Grey", "Gear", 40, 40))

    def toggle_row(field, sprite, text, y):
        toggle = UI.named(field, round_button("", "Sky", sprite, 60, y))
        return [toggle, text_line(text.title() + " Caption", text, 48, at(230, y + 40, 300, 70), align="Left")]

    panel_w = 580
    panel_rect = at(40, 200, panel_w, 500)
    panel_rect["fields"]["pivot"] = [0.1, 1]  # opens out of the gear
    panel_rect["fields"]["anchoredPosition"] = [40 + 0.1 * panel_w, -200]
    settings = UI.named("settingsPanel", panel("", panel_rect, [
        text_line("Title", "SETTINGS", 52, at(36, 44, panel_w - 72, 70), font="Fonts/Display"),
    ] + toggle_row("settingsSoundButton", "Speaker", "SOUND", 130) + toggle_row("settingsVibrationButton", "Vibration",
                                                                                 "VIBRATION", 290)))
    settings["scale"] = [0, 0, 1]  # closed until the gear opens it

    # Above the patient's head, so the title and the patient share the screen.
    title = obj("Title", [centred(0, 400, 1000, 400, anchor=(0.5, 1))], [
        caption("Crack", "CRACK", 170, at(0, 0, 1000, 190), color=CORAL, OutlineWidth=0.09),
        caption("Doctor", "DOCTOR", 136, at(0, 176, 1000, 160), color=SKY, OutlineWidth=0.09),
        text_line("Tagline", "the friendliest clinic in town", 42, at(0, 336, 1000, 56), color=WHITE,
                  OutlineColor=NAVY, OutlineWidth=0.12),
    ])

    coins_label = UI.named("mainMenuCoinsText", caption("", "0", 56, counter_rect()))
    # The title rides in the top strip, so the safe area pushes it down with the buttons.
    top = obj("MainMenuTop", [top_strip(0, 660)], [title, settings_button, coin_counter("Coins", 720, 70, coins_label),
                                                   settings])

    start = UI.named("startLevelButton", pill_button("", "Coral", "PLAY", at(160, 0, 760, 142), "Play", size=80))
    levels = UI.named("galleryButton", pill_button("", "Sky", "LEVELS", at(100, 190, 420, 142), "Levels", size=56))
    shop = UI.named("shopButton", pill_button("", "Sun", "SHOP", at(560, 190, 420, 142), "Shop", size=56))
    bottom = obj("MainMenuBottom", [bottom_strip(80, 340)], [start, levels, shop])
    return faded_element("MainMenu", fill(), [bottom, top]), top, bottom  # the settings panel on top


# --- result menus -----------------------------------------------------------------------------------

WINDOW_W = 920


def window(h, children, y=None):
    """The centred panel of a result menu, `h` high."""
    return panel("Window", centred(0, y if y is not None else 0, WINDOW_W, h), children)


def ribbon(name, text, colour, y, size=96):
    """A coloured pill plate across the panel's top with the caption on it."""
    return obj(name, [at((WINDOW_W - 760) / 2, y, 760, 150), image("UI/Button " + colour, sliced=True, raycast=False)],
               [obj("Caption", [fill(0, 12, 0, 0), label(text, size)])])


def completed_menu():
    caption_y = -20
    text = ribbon("Caption Ribbon", "WELL DONE!", "Green", caption_y)
    UI.named("levelCompletedText", text["children"][0])
    stars = [obj("Star %d" % (i + 1), [at(150 + i * 225, 180 - (26 if i == 1 else 0), 170, 170),
                                       image("UI/Star Full", raycast=False)]) for i in range(3)]
    restart = UI.named("levelCompletedRestartButton", pill_button("", "Sky", "RETRY", at(70, 500, 360, 142), "Restart",
                                                                  size=56))
    nxt = UI.named("levelCompletedNextLevelButton", pill_button("", "Coral", "NEXT", at(470, 500, 380, 142), "Play",
                                                                size=64))
    show = clip("Level Completed Show", 0.55, fade("", 0, 1, 0.2), pop("Window"),
                drop("Window/Caption Ribbon", (WINDOW_W - 760) / 2, caption_y, start=0.05))
    return animated_menu("LevelCompletedMenu", [backdrop(), window(470, [text] + stars + [restart, nxt], y=-200)],
                         show_clip=show)


def empty_stars(y):
    return [obj("Star %d" % (i + 1), [at(205 + i * 180, y - (20 if i == 1 else 0), 150, 150),
                                      image("UI/Star Empty", raycast=False)]) for i in range(3)]


def failed_menu():
    # RestartOnly: one big retry under the caption.
    appear = clip("Level Failed Appear", 0.5, pop("Window"),
                  drop("Window/Caption Ribbon", (WINDOW_W - 760) / 2, -20, start=0.05))
    restart = UI.named("levelFailedRestartButton", pill_button("", "Coral", "TRY AGAIN", at(130, 420, 660, 142),
                                                               "Restart", size=64))
    restart_only = UI.named("levelFailedRestartOnlyModeAnim", obj("", [fill(), states(("LevelFailedPanelAppear",
                                                                                         appear))], [
        window(620, [ribbon("Caption Ribbon", "OUCH!", "Coral", -20)] + empty_stars(150) + [
            text_line("Hint", "That one did not crack right.", 48, at(60, 320, 800, 70)), restart], y=-60)]))

    # AllowSkip: the countdown ring empties and then skips on; an advert buys a retry.
    ring_x, ring_y, ring = (WINDOW_W - 300) / 2, 180, 300
    countdown = obj("Countdown", [at(ring_x, ring_y, ring, ring)], [
        obj("Track", [fill(), image("UI/Ring", NAVY[:3] + [0.15], raycast=False)]),
        UI.named("levelFailedCountdownOutline", obj("", [fill(-10, -10, -10, -10), ring_fill(NAVY)])),
        UI.named("levelFailedCountdown", obj("", [fill(), ring_fill(SUN)])),
        obj("Disc", [fill(50, 50, 50, 50), image("UI/Circle", SKY, raycast=False)], [
            obj("Icon", [fill(45, 45, 45, 45), image("UI/Icons/Skip", raycast=False)])]),
    ])
    rewarded = UI.named("levelFailedRestartButtonRewarded", pill_button("", "Green", "RETRY", at(150, 530, 620, 142),
                                                                        "Play", size=64))
    continue_label = label("SKIP LEVEL", 52, raycast=True)
    cont = obj("levelFailedContinueButton", [at(210, 730, 500, 120), continue_label, button()])
    UI.set("levelFailedContinueButton", ref(cont))
    advanced = clip("Level Failed Appear Advanced", 0.5, pop("Window"),
                    drop("Window/Caption Ribbon", (WINDOW_W - 760) / 2, -20, start=0.05),
                    track("Window/levelFailedContinueButton", "Alpha", keys((0, 0), (0.35, 0), (0.5, 1))))
    allow_skip = UI.named("levelFailedAllowSkipModeAnim", obj("", [fill(), states(
        ("LevelFailedPanelAppearAdvancedVariant", advanced))], [
        window(740, [ribbon("Caption Ribbon", "OUCH!", "Coral", -20), countdown, rewarded, cont], y=-40)], active=False))
    return faded_element("LevelFailedMenu", fill(), [backdrop(), restart_only, allow_skip])


STICK_ZONE_BOUNDS = [15, 35, 60]  # degrees from upright, as painted on UI/Bonus Gauge (which ends at 90)


def gauge_labels():
    """The multipliers over the gauge's zones: x5 within the first bound, one less in each zone
    further out, mirrored on both sides, each at its zone's middle."""
    bounds = [0] + STICK_ZONE_BOUNDS + [90]
    zones = [(0, len(STICK_ZONE_BOUNDS) + 2)]
    for i in range(1, len(bounds) - 1):
        middle = (bounds[i] + bounds[i + 1]) / 2
        zones += [(middle, len(STICK_ZONE_BOUNDS) + 2 - i), (-middle, len(STICK_ZONE_BOUNDS) + 2 - i)]
    radius = 300  # the middle of the painted half ring
    nodes = []
    for angle, multiplier in zones:
        a = math.radians(angle)
        text = "x%d" % multiplier
        nodes.append(caption("Zone %s %g" % (text, angle), text, 60 if angle == 0 else 48,
                             centred(round(radius * math.sin(a), 1), round(-radius * math.cos(a), 1), 120, 70,
                                     anchor=(0.5, 0))))
    return nodes


def stick_capsule():
    """The stick: a white capsule with a navy outline from the hub to the tip, turned by its swing."""
    return [obj("Outline", [fill(), image("UI/Pill", NAVY, sliced=True, raycast=False)]),
            obj("Face", [fill(8, 8, 8, 8), image("UI/Pill", WHITE, sliced=True, raycast=False)])]


def bonus_menu():
    UI.set("bonusLevelRewardBarStickAngles", STICK_ZONE_BOUNDS)
    amount_v1 = UI.named("bonusLevelRewardV1Amount", caption("", "100", 72, at(120, 0, 260, 110), align="Left"))
    stick = UI.named("bonusLevelRewardBarStick", obj("", [
        comp("ScreenRect", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 0],
             sizeDelta=[44, 420]),
        states(("Swing", "Stick Swing")),
    ], stick_capsule()))
    clip("Stick Swing", 2.0, track("", "Rotation", keys((0, 0)), keys((0, 0)),
                                   [[0, 75, 0, 0], [1.0, -75, 0, 0], [2.0, 75, 0, 0]], smooth=True), loop=True)
    ad_v1 = obj("bonusLevelRewardV1AdButton", [at(150, 790, 620, 142), image("UI/Button Green", sliced=True), button(),
                                               comp("PointerEventListener")],
                [icon("Play", 36, 21, 88), obj("Caption", [fill(100, 12, 0, 0), label("CLAIM", 64)])])
    UI.set("bonusLevelRewardV1AdButton", ref(ad_v1))
    cont_v1 = UI.named("bonusLevelRewardV1ContinueButton", text_button("", "NO, THANKS", at(260, 990, 400, 120)))
    v1 = UI.named("bonusLevelRewardV1", obj("", [fill()], [window(980, [
        ribbon("Caption Ribbon", "BONUS!", "Sun", -20),
        text_line("Hint", "Stop the stick on the best zone!", 46, at(60, 160, 800, 70)),
        obj("Gauge", [at((WINDOW_W - 760) / 2, 250, 760, 400)], [
            obj("Arc", [fill(), image("UI/Bonus Gauge", raycast=False)]),
        ] + gauge_labels() + [stick, obj("Hub", [centred(0, 0, 70, 70, anchor=(0.5, 0)), image("UI/Circle", NAVY,
                                                                                                raycast=False)])]),
        obj("Reward", [at((WINDOW_W - 400) / 2, 670, 400, 110)], [
            obj("Coin", [at(0, 0, 110, 110), image("UI/Coin", raycast=False)]), amount_v1]),
        ad_v1, cont_v1], y=-40)]))

    amount_v2 = UI.named("bonusLevelRewardV2Amount", caption("", "100", 96, at(180, 0, 300, 160), align="Left"))
    claim = UI.named("bonusLevelRewardV2ClaimText", caption("", "x3 CLAIM", 64, fill(100, 12, 0, 0)))
    ad_v2 = UI.named("bonusLevelRewardV2AdButton", obj("", [at(150, 450, 620, 142), image("UI/Button Green",
                                                                                          sliced=True), button()],
                                                       [icon("Play", 36, 21, 88), claim]))
    cont_v2 = UI.named("bonusLevelRewardV2ContinueButton", text_button("", "NO, THANKS", at(260, 650, 400, 120)))
    v2 = UI.named("bonusLevelRewardV2", obj("", [fill()], [window(640, [
        ribbon("Caption Ribbon", "BONUS!", "Sun", -20),
        obj("Reward", [at((WINDOW_W - 480) / 2, 220, 480, 160)], [
            obj("Coin", [at(0, 0, 160, 160), image("UI/Coin", raycast=False)]), amount_v2]),
        ad_v2, cont_v2], y=-40)], active=False))

    show = clip("Bonus Show", 0.55, fade("", 0, 1, 0.2), pop("bonusLevelRewardV1/Window"),
                pop("bonusLevelRewardV2/Window"),
                drop("bonusLevelRewardV1/Window/Caption Ribbon", (WINDOW_W - 760) / 2, -20, start=0.05),
                drop("bonusLevelRewardV2/Window/Caption Ribbon", (WINDOW_W - 760) / 2, -20, start=0.05))
    hide = clip("Bonus Hide", 0.2, fade("", 1, 0, 0.2))
    animator = states(("Show", show), ("Hide", hide))
    return element("BonusLevelRewardMenu", animator, [fill(), fade_group(), animator], [backdrop(), v1, v2],
                   show="Show", hide="Hide")


def next_unlock_panel():
    ring_size = 260
    ring = obj("Ring", [at((760 - ring_size) / 2, 120, ring_size, ring_size)], [
        obj("Track", [fill(), image("UI/Ring", NAVY[:3] + [0.15], raycast=False)]),
        UI.named("nextUnlockProgress", obj("", [fill(), ring_fill(SUN, 0.5)])),
        obj("Disc", [fill(36, 36, 36, 36), image("UI/Circle", PALE_TEAL, raycast=False)]),
        UI.named("nextUnlockIcon", obj("", [fill(60, 60, 60, 60), image("Items/Icons/Crown", raycast=False,
                                                                         preserveAspect=True)])),
        UI.named("nextUnlockLockIcon", obj("", [at(ring_size - 110, ring_size - 120, 110, 110)], [
            obj("Disc", [fill(), image("UI/Circle", NAVY, raycast=False)]),
            obj("Icon", [fill(22, 22, 22, 22), image("UI/Icons/Lock", raycast=False)])])),
    ])
    percent = UI.named("nextUnlockProgressText", caption("", "50%", 72, at(0, 390, 760, 100)))
    unlocked = UI.named("nextUnlockUnlockedAnim", obj("", [at(0, 380, 760, 110), label("UNLOCKED!", 80, color=SUN),
                                                           states(("ItemUnlockedText", clip(
                                                               "Item Unlocked Text", 0.35, *stamp(""))))],
                                                      active=False))
    equip = UI.named("nextUnlockEquipButton", pill_button("", "Green", "EQUIP", at(180, 480, 400, 142), "Check",
                                                          size=60))
    equip["active"] = False
    win = panel("Window", centred(0, 540, 760, 680), [
        text_line("Title", "NEXT ITEM", 52, at(0, 50, 760, 70), font="Fonts/Display"), ring, percent, unlocked, equip])
    return animated_menu("NextUnlockPanel", [win])


def dialog():
    label_node = UI.named("dialogLabel", text_line("", "Are you sure?", 56, at(80, 60, 700, 260)))
    no = UI.named("dialogNoButton", pill_button("", "Coral", "NO", at(90, 360, 320, 142), "Close", size=64, back=True))
    yes = UI.named("dialogYesButton", pill_button("", "Green", "YES", at(450, 360, 320, 142), "Check", size=64))
    return animated_menu("Dialog", [backdrop(), panel("Window", centred(0, 0, 860, 600), [label_node, no, yes])])


# --- level list ---------------------------------------------------------------------------------------

GALLERY = Fields()
GALLERY_ZOOM = 3  # the screen lays cells out 100 units wide; the zoom makes them thumb-sized


def screen_header(title, close_field, fields, extra=()):
    close = fields.named(close_field, round_button("", "Coral", "Back", 40, 40, back=True))
    return obj("Header", [top_strip(0, 240)], [close, caption("Title", title, 96, at(220, 52, 460, 130), align="Left")] +
               list(extra))


def gallery_menu():
    # The cells live in a node scaled by GALLERY_ZOOM; their sliced borders keep the screen's size.
    zoomed = {"pixelsPerUnitMultiplier": GALLERY_ZOOM}
    template = obj("GalleryItem", [comp("ScreenRect"), image("UI/Card", WHITE, sliced=True, **zoomed), button()], [
        obj("Icon", [fill(8, 26, 8, 8), image("UI/Card", PALE_TEAL, sliced=True, raycast=False, preserveAspect=True,
                                              **zoomed)]),
        obj("Score", [fill(0, 0, 0, 74), label("Score: 0%", 15, color=NAVY, outlined=False, font="Fonts/Text")]),
        obj("Lock", [centred(0, -8, 40, 40)], [obj("Disc", [fill(), image("UI/Circle", NAVY, raycast=False)]),
                                                 obj("Icon", [fill(8, 8, 8, 8), image("UI/Icons/Lock",
                                                                                      raycast=False)])]),
    ])
    kids = {c["name"]: c for c in template["children"]}
    gallery_item = comp("GalleryItem", m_background=ref(template["components"][1]), icon=ref(kids["Icon"]),
                        highscoreText=ref(kids["Score"]), lockIcon=ref(kids["Lock"]))
    template["components"].append(gallery_item)
    GALLERY.named("galleryItemTemplate", template)
    GALLERY.set("m_lockedItemColor", [0.45, 0.5, 0.58, 1])
    GALLERY.set("activeItemBackgroundColor", SUN)

    view_w, view_h = 1000, 1260
    holder = GALLERY.named("itemsHolder", obj("", [
        comp("ScreenRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, 0],
             sizeDelta=[0, 0]),
        comp("GridLayout", CellSize=[100, 100], Spacing=[10, 10], Padding={"Top": 10, "Bottom": 10},
             Constraint="FixedColumnCount", ConstraintCount=3, ChildAlignment="UpperCenter", ResizeToFit=True)]))
    highlight = GALLERY.named("selectedItemHighlight", obj("", [at(0, 0, 100, 100), image(
        "UI/Highlight", CORAL, sliced=True, raycast=False, **zoomed)], active=False))  # coral: the active cell is sun
    zoom = obj("Zoom", [at(0, 0, view_w / GALLERY_ZOOM, view_h / GALLERY_ZOOM)], [holder, highlight],
               scale=[GALLERY_ZOOM, GALLERY_ZOOM, 1])
    scroll = GALLERY.named("itemsScrollView", obj("", [
        at(40, 280, view_w, view_h), image(None, [1, 1, 1, 0.001]), comp("RectMask"),
        comp("ScrollView", Content=ref(holder), Horizontal=False, Vertical=True, MovementType="Elastic")], [zoom]))
    play = GALLERY.named("playButton", pill_button("", "Coral", "PLAY", at(160, 0, 760, 142), "Play", size=72))
    bottom = obj("Bottom", [bottom_strip(80, 160)], [play])
    templates = obj("Templates", [comp("ScreenRect")], [template], active=False)
    root = faded_element("GalleryMenu", fill(), [
        obj("Background", [fill(), image(None, MINT)]),
        screen_header("LEVELS", "closeButton", GALLERY),
        scroll, bottom, templates])
    return root, bottom


# --- shop -------------------------------------------------------------------------------------------------

SHOP = Fields()
# The panel of tabs and items takes the lower part of the screen; above it the level's shop camera
# shows the patient wearing what the player picks (the backdrop ends at the panel's top edge).
SHOP_PANEL_BOTTOM = 280
SHOP_PANEL_HEIGHT = 720
SHOP_TAB_HEIGHT = 132  # of the panel's height, above its background


def shop_menu():
    tab = obj("ShopTab", [comp("ScreenRect", anchorMin=[0, 1], anchorMax=[0.33, 1], pivot=[0.5, 1],
                               anchoredPosition=[0, 0], sizeDelta=[-16, 150])], [])
    tab_bg = obj("Background", [fill(), image("UI/Tab Inactive", sliced=True)])
    tab_icon = obj("Icon", [centred(0, -12, 110, 110), image("Items/Icons/Tab Hat", raycast=False, preserveAspect=True)])
    tab["children"] = [tab_bg, tab_icon]
    tab_button = button(targetGraphic=ref(tab_bg["components"][1]))
    tab["components"] += [tab_button, comp("ShopTab", m_icon=ref(tab_icon), m_background=ref(tab_bg),
                                           m_button=ref(tab_button))]

    item = obj("ShopItem", [comp("ScreenRect"), image("UI/Card", WHITE, sliced=True), button()], [
        obj("Icon", [fill(26, 40, 26, 14), image("Items/Icons/Cap", raycast=False, preserveAspect=True)]),
        obj("Price", [at(110, 210, 160, 70), label("200", 44, align="Left")]),
        obj("Coin", [at(50, 214, 60, 60), image("UI/Coin", raycast=False)]),
        obj("Lock", [at(206, 12, 84, 84)], [obj("Disc", [fill(), image("UI/Circle", NAVY, raycast=False)]),
                                              obj("Icon", [fill(16, 16, 16, 16), image("UI/Icons/Lock",
                                                                                       raycast=False)])]),
    ])
    kids = {c["name"]: c for c in item["children"]}
    item["components"].append(comp("ShopItem", icon=ref(kids["Icon"]), priceText=ref(kids["Price"]),
                                   lockIcon=ref(kids["Lock"]), coinIcon=ref(kids["Coin"])))
    SHOP.named("shopTabTemplate", tab)
    SHOP.named("shopItemTemplate", item)
    SHOP.set("tabActiveSprite", asset("UI/Tab Active"))
    SHOP.set("tabInactiveSprite", asset("UI/Tab Inactive"))
    SHOP.set("lockedItemColor", [0.72, 0.76, 0.82, 1])
    SHOP.set("randomUnlockSwapCurve", [[0, 0, 0, 0], [0.6, 0.15, 0.6, 0.6], [1, 1, 3, 3]])

    # The top of the screen stays open: the patient shows there what the player picks.
    coins = SHOP.named("coinsText", caption("", "0", 56, counter_rect()))
    rank_icon = SHOP.named("rankIcon", obj("", [at(0, 0, 120, 120), image("Items/Icons/Rank Intern", raycast=False,
                                                                          preserveAspect=True)]))
    rank_text = SHOP.named("rankText", caption("", "INTERN", 52, at(140, 0, 420, 70), align="Left"))
    rank_bar = obj("Rank Bar", [at(140, 76, 420, 40), image("UI/Bar Track", NAVY[:3] + [0.6], sliced=True,
                                                            raycast=False)], [
        SHOP.named("nextRankProgress", obj("", [fill(5, 5, 5, 5), image("UI/Bar Fill", GREEN, type="Filled",
                                                                       fillMethod="Horizontal", fillAmount=0.3,
                                                                       raycast=False)]))])
    rank_up = SHOP.named("rankUpAnim", obj("", [at(140, 0, 420, 80), label("RANK UP!", 64, color=SUN, align="Left"),
                                                states(("ShopRankUpText", clip("Shop Rank Up Text", 0.35,
                                                                                *stamp(""))))], active=False))
    rank = SHOP.named("rankProgressRoot", obj("", [at(40, 250, 600, 130)], [rank_icon, rank_text, rank_bar, rank_up]))
    # The rank display rides in the header, so the safe area pushes both down together.
    header = screen_header("SHOP", "closeButton", SHOP, [coin_counter("Coins", 720, 70, coins), rank])

    # Tabs, their background panel and the grid share one parent: the chosen tab sits just in front of
    # the background, the others just behind it.
    # The highlight waits, off, among the cells; the screen moves it onto the chosen cell.
    highlight = SHOP.named("selectedItemHighlight", obj("", [centred(0, 0, 300, 300), image(
        "UI/Highlight", SUN, sliced=True, raycast=False)], active=False))
    holder = SHOP.named("itemsHolder", obj("", [
        comp("ScreenRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, 0],
             sizeDelta=[0, 0]),
        comp("GridLayout", CellSize=[300, 300], Spacing=[24, 24], Padding={"Top": 24, "Bottom": 24},
             Constraint="FixedColumnCount", ConstraintCount=3, ChildAlignment="UpperCenter", ResizeToFit=True)],
        [highlight]))
    scroll = SHOP.named("itemsScrollView", obj("", [
        comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, -75],
             sizeDelta=[-40, -190]), image(None, [1, 1, 1, 0.001]), comp("RectMask"),
        comp("ScrollView", Content=ref(holder), Horizontal=False, Vertical=True, MovementType="Elastic")], [holder]))
    background = SHOP.named("background", obj("", [
        comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, -SHOP_TAB_HEIGHT // 2],
             sizeDelta=[0, -SHOP_TAB_HEIGHT]), image("UI/Card", PALE_TEAL, sliced=True)]))
    tabs = SHOP.named("tabsHolder", obj("", [
        comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, SHOP_PANEL_BOTTOM],
             sizeDelta=[-40, SHOP_PANEL_HEIGHT])], [background, scroll]))
    templates = obj("Templates", [comp("ScreenRect")], [tab, item], active=False)

    buy_label = SHOP.named("buyButtonLabelText", caption("", "BUY", 48, at(20, 6, 300, 60), AutoSize=True,
                                                         MinFontSize=24))  # "RANDOM UNLOCK" shrinks to fit
    buy_price = SHOP.named("buyButtonPriceText", caption("", "250", 44, at(150, 62, 170, 56), align="Left"))
    buy = SHOP.named("buyButton", obj("", [at(40, 0, 340, 142), image("UI/Button Sun", sliced=True), button()], [
        buy_label, obj("Coin", [at(96, 66, 48, 48), image("UI/Coin", raycast=False)]), buy_price]))
    ad_item = SHOP.named("watchVideoAdButton", pill_button("", "Green", "FREE", at(400, 0, 300, 142), "Play", size=48))
    ad_coins_text = SHOP.named("watchVideoAdForCoinsButtonText", caption("", "+500", 52, fill(130, 12, 0, 0)))
    ad_coins = SHOP.named("watchVideoAdForCoinsButton", obj("", [at(720, 0, 320, 142), image("UI/Button Sky",
                                                                                             sliced=True), button()],
                                                            [icon("Play", 24, 21, 88),
                                                             obj("Coin", [at(96, 36, 60, 60), image("UI/Coin",
                                                                                                    raycast=False)]),
                                                             ad_coins_text]))
    bottom = obj("Bottom", [bottom_strip(100, 142)], [buy, ad_item, ad_coins])

    content = SHOP.named("shopFadeGroup", obj("", [fill(), fade_group()], [header, tabs, bottom, templates]))
    root = faded_element("ShopMenu", fill(), [
        obj("Backdrop", [comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, 0],
                              sizeDelta=[0, SHOP_PANEL_BOTTOM + SHOP_PANEL_HEIGHT - SHOP_TAB_HEIGHT]),
                         image(None, MINT)]), content])
    return root, header, bottom


# --- effects: flying coins and confetti -------------------------------------------------------------

def effects():
    coin_image = obj("Coin", [centred(0, 0, 96, 96), image("UI/Coin", raycast=False)])
    coin = UI.named("spawnedCoinTemplate", obj("", [centred(0, 0, 96, 96), comp("SpawnedCoin", coinIcon=ref(
        coin_image))], [coin_image], active=False))
    parent = UI.named("spawnedCoinParent", obj("", [fill()], [coin]))
    UI.set("collectedCoinsScaleCurve", [[0, 0.6, 0, 3], [0.25, 1.2, 0, 0], [0.85, 0.9, -0.5, -0.5], [1, 0.6, -2, 0]])

    colours = [CORAL, SKY, SUN, GREEN]
    systems = []
    bursts = []
    # One colour per effect: a range between two palette colours would mix muddy in-betweens.
    for i, (sprite, x) in enumerate((("Strip", -360), ("Star", 360), ("Strip", 0), ("Star", 0))):
        a = b = colours[i]
        system = comp("ParticleSystem", Looping=False, PlayOnAwake=False, Duration=2.5, MaxParticles=90,
                      EmissionRate=0, UnscaledTime=True, Bursts=[{"Time": 0, "Count": 45}],
                      StartLifetime={"Min": 1.8, "Max": 2.8}, StartSpeed={"Min": 1300, "Max": 2200},
                      StartSize={"Min": 26, "Max": 44}, StartRotation={"Min": 0, "Max": 360},
                      RotationSpeed={"Min": -360, "Max": 360}, Gravity=[0, -1400, 0],
                      Shape={"Type": "Cone", "Angle": 28 if x == 0 else 22, "Radius": 30},
                      StartColor={"From": a, "To": b}, ColorOverLifetime={"From": [1, 1, 1, 1], "To": [1, 1, 1, 0]})
        node = obj("Confetti " + sprite + " %d" % (i + 1), [
            comp("ScreenRect", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0.5], anchoredPosition=[x, -40],
                 sizeDelta=[10, 10]), system, comp("ParticleGraphic", Sprite=asset("UI/Confetti " + sprite))])
        if x:  # the side bursts lean inwards
            node["rotation"] = [0, 0, 18 if x > 0 else -18]
        systems.append(ref(system))
        bursts.append(node)
    holder = UI.named("celebrationParticles", obj("", [fill(), comp("ParticlesHolder", Particles=systems)], bursts))
    root = UI.named("celebrationParticlesRoot", obj("", [fill()], [holder], active=False))
    return canvas("EffectsCanvas", 20, [parent, root])


def fade_canvas():
    group = fade_group(0)
    overlay = obj("FadeOverlay", [fill(), image(None, [0, 0, 0, 1]), group], active=False)
    UI.set("FadeOverlay", {"m_navigationHandler": ref(group)})
    return canvas("FadeCanvas", 30, [overlay])


def interface():
    main, main_top, main_bottom = main_menu()
    gallery, gallery_bottom = gallery_menu()
    shop, shop_top, shop_bottom = shop_menu()
    menus = canvas("MenuCanvas", 10, [main, gallery, shop, completed_menu(), failed_menu(), bonus_menu(),
                                      next_unlock_panel(), dialog()],
                   panels=([main_top, shop_top], [main_bottom, gallery_bottom, shop_bottom]))
    hud_canvas = hud()
    UI.set("UIElements", ELEMENTS)
    UI.set("m_levelCompleteMenuType", "ShowTextThenFadeOut")
    UI.set("m_levelFailedMenuType", "RestartOnly")
    UI.set("m_bonusLevelRewardMenuType", "RotatingStick")
    UI.set("m_bonusLevelRewardAmount", 100)
    UI.set("m_bonusLevelRewardV2Multiplier", 3)
    return [hud_canvas, menus, effects(), fade_canvas()]


# ----------------------------------------------------------------------------------------------
# the root

def template():
    canvases = interface()
    ui = {"type": "UIModule"}
    shop = {"type": "ShopModule"}
    gallery = {"type": "GalleryModule"}
    ads = {"type": "AdsModule"}
    audio = {"type": "AudioModule", "fields": {
        "neutralButtonClick": asset("Sounds/button_click_neutral"),
        "positiveButtonClick": asset("Sounds/button_click_positive"),
        "negativeButtonClick": asset("Sounds/button_click_negative"),
        "ButtonClickSoundEnabled": True,
    }}
    ui["fields"] = ordered(UI.values, "FadeOverlay", "UIElements")
    shop["fields"] = SHOP.values
    gallery["fields"] = GALLERY.values
    root = {"name": "KelTemplate", "components": [
        {"type": "KelTemplate", "fields": {"uiModule": ref(ui), "shopModule": ref(shop), "galleryModule": ref(gallery),
                                           "adsModule": ref(ads), "audioModule": ref(audio)}}],
            "children": [
                {"name": "UI", "components": [ui], "children": canvases},
                {"name": "Shop", "components": [shop]},
                {"name": "Gallery", "components": [gallery]},
                {"name": "Ads", "components": [ads]},
                {"name": "Audio", "components": [audio]},
            ]}
    return {"objects": [root]}


def ordered(values, *first):
    out = {k: values[k] for k in first}
    out.update({k: v for k, v in values.items() if k not in first})
    return out


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


def compact_list(value, pad):
    """A long list one entry a line (the element list), anything else on one line."""
    if not isinstance(value, list) or len(compact(value)) <= 200:
        return compact(value)
    return "[\n" + ",\n".join(pad + compact(v) for v in value) + "\n" + pad[:-2] + "]"


def dump_object(node, indent):
    """An object per line block: its own keys, one line per component, its children indented."""
    pad = " " * indent
    head = {k: v for k, v in node.items() if k not in ("components", "children")}
    lines = [pad + "{" + compact(head)[1:-1] + ', "components": [']
    for c in node["components"]:
        line = compact(c)
        if len(line) > 200 and "fields" in c:  # a module: one field a line
            fields = [pad + "    " + compact(k) + ": " + compact_list(v, pad + "      ") + ","
                      for k, v in c["fields"].items()]
            fields[-1] = fields[-1][:-1]
            head = {k: v for k, v in c.items() if k != "fields"}
            line = compact(head)[:-1] + ', "fields": {\n' + "\n".join(fields) + "\n" + pad + "  }}"
        lines.append(pad + "  " + line + ",")
    if node["components"]:
        lines[-1] = lines[-1][:-1]
    if node.get("children"):
        lines.append(pad + '], "children": [')
        for child in node["children"]:
            lines += dump_object(child, indent + 2)
            lines[-1] += ","
        lines[-1] = lines[-1][:-1]
    lines.append(pad + "]}")
    return lines


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if "objects" in data:
            lines = []
            for root in data["objects"]:
                lines += dump_object(root, 2)
            f.write('{"objects": [\n' + "\n".join(lines) + "\n]}\n")
        else:
            f.write(json.dumps(data, indent=1) + "\n")


def main():
    write(os.path.join(CONTENT, "resources", "KelTemplate.json"), template())
    folder = os.path.join(CONTENT, "resources", ANIMATIONS)
    for old in os.listdir(folder) if os.path.isdir(folder) else []:
        os.remove(os.path.join(folder, old))  # the folder holds only what this writes
    for name, data in CLIPS.items():
        write(os.path.join(folder, name + ".json"), data)


if __name__ == "__main__":
    main()

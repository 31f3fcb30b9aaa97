"""Paints the models' base-colour textures: body atlases (normal and broken), the gown's cloth, the
shop's skins, eyes, hair, room details."""

import os

import geometry as g
import patient as p
from paint import Canvas, mix

NAVY = '#1D3557'
SKIN_TONES = {'Light': '#F5D0B5', 'Medium': '#D9A27E', 'Dark': '#94603F'}
GOWNS = {'Sky': '#8FCBEF', 'Mint': '#7FD8BE', 'Sun': '#FFD66B'}
BODY_VARIANTS = [('A', 'Light', 'Sky'), ('B', 'Medium', 'Mint'), ('C', 'Dark', 'Sun')]
# The shop's skins (body atlases, each also broken): name -> (skin, blush strength, freckles). The
# default skin is Body_A.
SHOP_SKINS = {'Tan': ('#D9965F', 0.45, False), 'Pale': ('#FBE1CF', 0.45, False),
              'Freckles': ('#F4C7A1', 0.45, True), 'Olive': ('#C9A171', 0.45, False),
              'Deep': ('#8D5A3B', 0.35, False), 'Rosy': ('#F5BFA8', 0.9, False)}
# The gown's own textures over the gown's faces of the atlas: name -> (cloth, pattern, trim, striped).
# Cloth is white for the shop's gowns, whose materials tint it.
GOWN_CLOTHS = {'Sky': ('#8FCBEF', mix('#8FCBEF', '#FFFFFF', 0.55), mix('#8FCBEF', NAVY, 0.3), False),
               'Cloth': ('#FFFFFF', '#DCE3EB', '#9AA6B8', False),
               'Striped': ('#FFFFFF', '#3B5BA9', '#24407F', True)}
HAIR_COLOURS = {'Brown': '#6B4226', 'Black': '#2E2A33', 'Blonde': '#E3B860', 'Ginger': '#C8642D', 'Grey': '#B9BBC4'}
BRUISE, BRUISE_CORE = '#E63946', '#A8264A'


def sub(rect, u0, v0, u1, v1):
    """A rectangle inside an atlas island, in the island's own 0-1 coordinates."""
    a, b = p.island(rect, u0, v0), p.island(rect, u1, v1)
    return a[0], a[1], b[0], b[1]


def gown(c, rect, colour, dots=True, light=None):
    c.rect(*rect, colour)
    if dots:
        light = light or mix(colour, '#FFFFFF', 0.55)
        for row in range(int((rect[3] - rect[1]) / 0.03) + 1):
            for col in range(int((rect[2] - rect[0]) / 0.03) + 1):
                cu = rect[0] + 0.015 + col * 0.03 + (0.015 if row % 2 else 0.0)
                cv = rect[1] + 0.015 + row * 0.03
                if cu < rect[2] - 0.006 and cv < rect[3] - 0.006:
                    c.disc(cu, cv, 0.0055, light, soft=0.3)


def body(skin, gown_colour, broken, blush_strength=0.45, freckles=False):
    c = Canvas(512, skin)
    dark = mix(gown_colour, NAVY, 0.3)
    gown(c, p.TORSO, gown_colour)
    c.rect(*sub(p.TORSO, 0, 0, 1, 0.06), dark)                           # hem
    c.rect(*sub(p.TORSO, 0, 0.87, 1, 0.9), dark)                         # collar
    c.rect(*sub(p.TORSO, 0, 0.9, 1, 1), skin)
    local = lambda u, v: ((u - p.TORSO[0]) / (p.TORSO[2] - p.TORSO[0]), (v - p.TORSO[1]) / (p.TORSO[3] - p.TORSO[1]))
    c.region(*sub(p.TORSO, 0.4, 0.72, 0.6, 0.9), lambda u, v: p.v_neck(*local(u, v)), skin)
    opening, waist = p.BACK_OPENING                                      # the gown's open back
    for u0, u1 in ((0.0, opening), (1 - opening, 1.0)):
        c.rect(*sub(p.TORSO, u0, waist, u1, p.COLLAR), skin)
    gown(c, sub(p.ARMS, 0, 0.62, 1, 1), gown_colour)                     # sleeves
    c.rect(*sub(p.ARMS, 0, 0.6, 1, 0.64), dark)
    gown(c, sub(p.LEGS, 0, 0.22, 1, 1), gown_colour)                     # trousers of the same cloth
    c.rect(*sub(p.LEGS, 0, 0.22, 1, 0.27), dark)
    c.rect(*sub(p.LEGS, 0, 0, 1, 0.18), '#F2F4F7')                       # slippers
    blush = mix(skin, '#FF6B6B', blush_strength)
    for u in (0.394, 0.606):
        c.ellipse(*p.island(p.HEAD, u, 0.34), 0.018, 0.016, blush, soft=0.8)
    if freckles:
        spots = mix(skin, '#8A4B2A', 0.45)
        rng = g.seeded(13)
        for side in (0.394, 0.606):                                      # over the nose and cheeks
            for _ in range(14):
                c.disc(*p.island(p.HEAD, side + rng.uniform(-0.05, 0.05), 0.36 + rng.uniform(-0.04, 0.05)),
                       0.004, spots, soft=0.4)
    mu, mv, mr = p.MOUTH
    c.disc(mu, mv, mr * 1.05, '#7A2233')
    c.ellipse(mu, mv - mr * 0.55, mr * 0.55, mr * 0.4, '#E8707A', soft=0.3)   # tongue
    c.region(mu - mr, mv + mr * 0.62, mu + mr, mv + mr * 1.05,
             lambda u, v: (u - mu) ** 2 + (v - mv) ** 2 < (mr * 0.97) ** 2, '#FFFFFF')   # upper teeth
    c.disc(*p.BROW, 0.04, '#4A3222')
    c.disc(*p.LASH, 0.04, NAVY)
    if broken:
        bruise(c, skin)
    return c


def bruise(c, skin):
    """Cartoon bruises where the neck, the spine and the forearms break: red blotches, nothing gory."""
    rng = g.seeded(3)

    def blotch(u, v, r):
        c.disc(u, v, r * 1.25, BRUISE, soft=0.5, alpha=0.75)
        for _ in range(3):
            c.disc(u + rng.uniform(-r, r) * 0.5, v + rng.uniform(-r, r) * 0.5, r * 0.6, BRUISE, soft=0.3)
        c.disc(u, v, r * 0.45, BRUISE_CORE, soft=0.5)

    c.tint(*p.NECK, BRUISE, 0.3)
    for k in range(6):
        blotch(*p.island(p.NECK, (k + 0.5) / 6, 0.5 + 0.25 * ((k % 2) - 0.5)), 0.03)
    for k in range(5):
        v = 0.3 + 0.14 * k
        blotch(*p.island(p.TORSO, 0.04, v), 0.028)
        blotch(*p.island(p.TORSO, 0.96, v), 0.028)
    lower = sub(p.ARMS, 0, 0.14, 1, 0.36)
    c.tint(*lower, BRUISE, 0.3)
    for k in range(8):
        blotch(lower[0] + (k + 0.5) / 8 * (lower[2] - lower[0]), (lower[1] + lower[3]) / 2 + 0.02 * ((k % 2) - 0.5),
               0.025)


def gown_cloth(cloth, pattern, trim, striped):
    """The gown's texture: its faces sample the torso, sleeve and leg islands of the atlas."""
    c = Canvas(512, cloth)
    if striped:
        for k in range(34):
            c.rect(0, k / 34, 1, k / 34 + 0.012, pattern)
    else:
        gown(c, (0, 0, 1, 1), cloth, light=pattern)
    c.rect(*sub(p.TORSO, 0, 0, 1, 0.06), trim)                          # hem
    c.rect(*sub(p.TORSO, 0, 0.87, 1, p.COLLAR), trim)                   # collar
    opening, waist = p.BACK_OPENING
    for u0 in (opening, 1 - opening - 0.006):                            # the edges of the open back
        c.rect(*sub(p.TORSO, u0, waist, u0 + 0.006, p.COLLAR), trim)
    c.rect(*sub(p.ARMS, 0, 0.6, 1, 0.64), trim)                          # sleeve hems
    c.rect(*sub(p.LEGS, 0, 0.22, 1, 0.27), trim)                         # trouser hems
    return c


def eyes(iris):
    c = Canvas(128, '#FFFFFF')
    c.disc(0.5, 0.5, 0.3, iris, soft=0.08)
    c.disc(0.5, 0.5, 0.17, '#14213D', soft=0.1)
    c.disc(0.6, 0.61, 0.075, '#FFFFFF', soft=0.2)
    c.disc(0.42, 0.41, 0.035, '#FFFFFF', soft=0.3)
    return c


def hair(colour):
    c = Canvas(256, colour)
    rng = g.seeded(11)
    darker, lighter = mix(colour, '#000000', 0.22), mix(colour, '#FFFFFF', 0.18)
    for _ in range(70):
        u = rng.random()
        c.rect(u, 0, u + rng.uniform(0.002, 0.006), 1, darker if rng.random() < 0.6 else lighter)
    return c


def chart():
    """A wall chart: a spine diagram and lines of text, in the interface's colours."""
    c = Canvas(256, '#FFFFFF')
    c.rect(0, 0.86, 1, 1, '#FF6B6B')
    for k in range(3):
        c.rect(0.1 + 0.27 * k, 0.9, 0.3 + 0.27 * k, 0.94, '#FFFFFF')
    c.disc(0.3, 0.74, 0.08, NAVY)
    for k in range(9):
        w = 0.05 + 0.012 * k
        c.ellipse(0.3, 0.62 - k * 0.058, w, 0.022, '#4EA8DE' if k % 3 else '#2EC27E')
    for k in range(10):
        c.rect(0.55, 0.75 - k * 0.06, 0.92 - 0.08 * (k % 3), 0.77 - k * 0.06, '#B8C0CC')
    c.rect(0, 0, 1, 0.02, NAVY)
    return c


def floor():
    c = Canvas(256, '#E9D6B8')
    rng = g.seeded(5)
    for k in range(8):
        c.rect(0, k / 8, 1, k / 8 + 0.006, '#CDB48F')
        for _ in range(2):
            u = rng.random()
            c.rect(u, k / 8, u + 0.006, (k + 1) / 8, '#CDB48F')
        c.tint(0, k / 8 + 0.006, 1, (k + 1) / 8, '#F3E4CB' if k % 2 else '#E2CCA8', 0.5)
    return c


def write_all(folder):
    """Paints every texture into folder; returns {name: path}."""
    os.makedirs(folder, exist_ok=True)
    out = {}

    def save(name, canvas):
        path = os.path.join(folder, name + '.png')
        canvas.save(path)
        out[name] = path

    for tag, skin, gown_name in BODY_VARIANTS:
        save('Body_' + tag, body(SKIN_TONES[skin], GOWNS[gown_name], False))
        save('Body_' + tag + '_Broken', body(SKIN_TONES[skin], GOWNS[gown_name], True))
    for name, (skin, blush_strength, freckles) in SHOP_SKINS.items():
        save('Skin_' + name, body(skin, GOWNS['Sky'], False, blush_strength, freckles))
        save('Skin_' + name + '_Broken', body(skin, GOWNS['Sky'], True, blush_strength, freckles))
    for name, look in GOWN_CLOTHS.items():
        save('Gown_' + name, gown_cloth(*look))
    save('Eyes_Brown', eyes('#6B4A2E'))
    save('Eyes_Blue', eyes('#3C8DC8'))
    for name, colour in HAIR_COLOURS.items():
        save('Hair_' + name, hair(colour))
    save('Chart', chart())
    save('Floor', floor())
    return out

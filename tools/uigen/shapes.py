"""Signed-distance shapes in pixel space (x right, y down, as the image rows run).

A shape is a function (x, y) -> distance in pixels: negative inside, positive outside. Drawing
turns the distance into coverage with a one-pixel ramp, which is the anti-aliasing: an edge that
crosses a pixel centre covers half of it. Everything here is plain float arithmetic, so the atlas
comes out the same byte for byte wherever the generator runs.
"""
import math


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled circle distance: exact on the axes, close enough for soft shapes elsewhere.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rounded_box(x0, y0, x1, y1, r):
    """An axis-aligned box from (x0, y0) to (x1, y1) with corner radius r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    """A segment from a to b thickened to radius r (round ends)."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def d(x, y):
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(points):
    """A closed polygon (any winding, may be concave): distance to the nearest edge, signed by the
    even-odd rule."""
    pts = list(points)
    edges = [(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]

    def d(x, y):
        best = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            ex, ey = bx - ax, by - ay
            ll = ex * ex + ey * ey
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def regular(cx, cy, r, n, start_deg=-90.0, inner=None):
    """The points of a regular n-gon, or an n-pointed star when `inner` gives the inner radius."""
    pts = []
    steps = n * 2 if inner else n
    for i in range(steps):
        a = math.radians(start_deg + 360.0 * i / steps)
        rr = inner if inner and i % 2 else r
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def ring(shape, width):
    """The band of `width` around the edge of `shape` (half inside, half outside)."""
    return lambda x, y: abs(shape(x, y)) - width / 2


def grow(shape, by):
    """The shape made `by` pixels thicker all round (an outline's outer edge)."""
    return lambda x, y: shape(x, y) - by


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max([shape(x, y)] + [-h(x, y) for h in holes])


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def above(y0):
    """The rows above y0 (smaller y)."""
    return lambda x, y: y - y0


def below(y0):
    return lambda x, y: y0 - y


def right_of(x0):
    return lambda x, y: x0 - x


def coverage(distance):
    """The part of a pixel a shape covers, from the distance at its centre."""
    return max(0.0, min(1.0, 0.5 - distance))


def rotated(shape, cx, cy, degrees):
    """`shape` turned by `degrees` (clockwise on screen) about (cx, cy)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def d(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c)
    return d


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)

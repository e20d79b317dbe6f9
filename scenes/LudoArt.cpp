/*
 * Draws the art of the Ludo board at run time and registers it with the device's resources under
 * path names. RegisterSprites is the entry: simple shapes go through Shape, and the rest come from
 * functions that pass a colour formula to Painted, which samples it into pixels. The formulas work
 * in a square from -0.5 to 0.5 with v pointing up, so their sizes are fractions of the picture and
 * do not depend on its resolution. The name functions, such as DiceFace and PawnOf, give the same
 * paths for registering and for looking up.
 */
#include "scenes/LudoArt.h"

#include <algorithm>
#include <cmath>

#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::LudoArt {

using Runtime::Color;
using Runtime::Sprite;

// Moves each channel the fraction k of its way to white and keeps alpha: 0.5 with k = 0.4 becomes
// 0.5 + 0.5 * 0.4 = 0.7.
Color Tint(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

Color Faded(Color c) {
    // The mix comes from the style: 0 would leave the colour as it is, 1 would turn it into plain
    // grey of 0.62.
    const float k = Kit::Style().depth.fadedMix, grey = 0.62f;
    return {c.r + (grey - c.r) * k, c.g + (grey - c.g) * k, c.b + (grey - c.b) * k, c.a};
}

// Red and yellow come out faded, green and blue at full strength, the two colours in which the
// pawns and the dice faces are made. Blue leaves the switch, so the function also returns a colour
// for a value outside the enum.
Color ColourOf(BoardColour c) {
    switch (c) {
        case BoardColour::Red:
            return Faded(Red);
        case BoardColour::Green:
            return Green;
        case BoardColour::Yellow:
            return Faded(Yellow);
        case BoardColour::Blue:
            break;
    }
    return Blue;
}

namespace {

void Shape(const std::string& path, Sprite::Shape shape, Color fill, Color outline = Color::Clear(),
           float outlineWidth = 0, float corner = 0, float ringWidth = 0.2f) {
    Runtime::Resources::Device().RegisterShape(path, shape, fill, outline, outlineWidth, corner, ringWidth);
}

// Unlike Tint this darkens or brightens by a factor; the clamp keeps a factor above 1, such as the
// 1.12 of a die's face, within range.
Color Scaled(Color c, float k) {
    return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a};
}
// Alpha is blended too and k is not clamped, so callers keep k between 0 and 1 themselves.
Color Mix(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Light on a surface of normal (nx, ny, nz): a dim ambient, the diffuse light and a small highlight.
Color Lit(Color base, float nx, float ny, float nz) {
    const auto& d = Kit::Style().depth;
    const float len = std::sqrt(d.lightX * d.lightX + d.lightY * d.lightY + d.lightZ * d.lightZ);
    const float lx = d.lightX / len, ly = d.lightY / len, lz = d.lightZ / len;
    const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A normal of length zero has no direction; the plain colour is returned before the division
    // below.
    if (nl <= 0) return base;
    nx /= nl, ny /= nl, nz /= nl;
    const float diffuse = std::max(0.f, nx * lx + ny * ly + nz * lz);
    // The half vector between the light and the viewer (0, 0, 1).
    float hx = lx, hy = ly, hz = lz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const float spec = std::pow(std::clamp((nx * hx + ny * hy + nz * hz) / hl, 0.f, 1.f), 24.f);
    // A surface facing the light gets 0.55 + 0.6 = 1.15 times its colour, one turned away keeps
    // 0.55. The highlight goes at most 60% of the way to white, and the power of 24 above keeps it
    // a small spot.
    return Mix(Scaled(base, 0.55f + 0.6f * diffuse), Color::White(), spec * 0.6f);
}

}  // namespace

// Calls `paint` four times for each pixel of an n by n picture and averages the results, which
// smooths the hard edges of the formulas. Rows are stored from the top down while v points up,
// hence the flipped sign for v below. A picture of 128 needs 65,536 calls, so this suits work done
// once, not each frame.
Sprite Painted(const std::string& path, int n, const std::function<Color(float u, float v)>& paint) {
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = s.height = n;
    s.rgba.assign(std::size_t(n) * n * 4, 0);
    static constexpr float offsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const auto& o : offsets) {
                const Color c = paint((x + o[0]) / n - 0.5f, 0.5f - (y + o[1]) / n);
                // Colours are weighted by their alpha, so clear samples do not darken an edge.
                // With two opaque red samples and two clear ones, a is 2 and the red sum 2: the
                // pixel gets full red, 2 / 2, with alpha 2 / 4. When all four are clear the pixel
                // keeps the zeros it was filled with.
                r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
            }
            std::uint8_t* px = &s.rgba[(std::size_t(y) * n + x) * 4];
            auto byte = [](float f) { return std::uint8_t(std::clamp(f, 0.f, 1.f) * 255 + 0.5f); };
            if (a > 0) px[0] = byte(r / a), px[1] = byte(g / a), px[2] = byte(b / a);
            px[3] = byte(a / 4);
        }
    return s;
}

namespace {

// The distance from a square of half width `half` with corners of radius r: zero on the edge and
// positive outside. With half 0.40 and r 0.10 the point (0.40, 0) gives 0.10 - 0.10 = 0. Deep
// inside the result stays at -r, so a rim tested with it must be thinner than r.
float RoundedBox(float u, float v, float half, float r) {  // < 0 inside
    const float dx = std::max(std::fabs(u) - (half - r), 0.f), dy = std::max(std::fabs(v) - (half - r), 0.f);
    return std::sqrt(dx * dx + dy * dy) - r;
}

// A die seen from above and a little to the right: its darker sides show below and to the
// right of the face; the face is lit from the upper left and the pips are sunk into it.
Sprite DiceSprite(const std::string& path, Color body, int value, float turn) {
    // The row is the die's value, so `value` must not exceed 6; row 0 is there only to let the
    // value be the index. Positions run from 0 to 1 with y down, and are turned into u and v where
    // they are used.
    static constexpr float pips[7][6][2] = {
        {},
        {{0.5f, 0.5f}},
        {{0.28f, 0.72f}, {0.72f, 0.28f}},
        {{0.28f, 0.72f}, {0.5f, 0.5f}, {0.72f, 0.28f}},
        {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
        {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.5f, 0.5f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
        {{0.28f, 0.25f}, {0.72f, 0.25f}, {0.28f, 0.5f}, {0.72f, 0.5f}, {0.28f, 0.75f}, {0.72f, 0.75f}},
    };
    const float c = std::cos(turn), s = std::sin(turn);
    return Painted(path, 128, [&](float u0, float v0) {
        // The sample point is turned, not the die, so a positive `turn` shows the die turned
        // clockwise. Sides, shadow and shading are computed from the turned point and go round
        // with it.
        const float u = c * u0 - s * v0, v = s * u0 + c * v0;
        const float fu = u + 0.03f, fv = v - 0.03f;  // the face, up and left of the body
        const float face = RoundedBox(fu, fv, 0.40f, 0.10f);
        const float side = RoundedBox(u - 0.02f, v + 0.02f, 0.42f, 0.12f);
        // Tested from front to back: face, then side, then shadow. What lies outside all three is
        // clear.
        if (face > 0) {
            if (side > 0) {  // the shadow on the table
                const float shadow = RoundedBox(u - 0.05f, v + 0.05f, 0.42f, 0.14f);
                return shadow < 0 ? Color{0, 0, 0, 0.25f} : Color::Clear();
            }
            return Scaled(body, 0.62f);
        }
        // The face: lighter to the upper left, a bevel at its rim.
        Color col = Mix(Scaled(body, 1.12f), Scaled(body, 0.9f), std::clamp((fu - fv) * 0.7f + 0.5f, 0.f, 1.f));
        // The distance is negative on the face, so this picks a band 0.025 wide just inside its
        // edge.
        if (face > -0.025f) col = Mix(col, Color::White(), 0.25f);
        for (int p = 0; p < value; ++p) {
            const float px = pips[value][p][0] - 0.5f, py = 0.5f - pips[value][p][1];
            const float du = fu - px, dv = fv - py, d2 = du * du + dv * dv;
            if (d2 < 0.0064f) {
                // Sunk: the rim nearest the light is in shade.
                const float shade = (du * 0.6f - dv * 0.6f) / 0.08f;
                // At the upper left rim of a pip, du = -0.057 and dv = 0.057 give a shade of about
                // -0.85 and a mix of 0.98, nearly the full grey; the lower right rim stays white.
                return Mix(Color::White(), Color::Hex(0xc8cfdc), std::clamp(-shade * 0.8f + 0.3f, 0.f, 1.f));
            }
        }
        return col;
    });
}

// A head and shoulders in `figure` on a round `background`: the avatars and the default picture.
bool InEllipse(float u, float v, float cu, float cv, float rx, float ry) {
    // Scaling each axis by its radius turns the ellipse into a unit circle; both radii must be
    // other than zero.
    const float du = (u - cu) / rx, dv = (v - cv) / ry;
    return du * du + dv * dv < 1;
}

// One player's face: a background, hair of a style, a face with or without glasses and
// beard, and a shirt.
struct Face {
    unsigned background, skin, hair, shirt;
    enum Hair { Bald, Short, Long, Bun, Spiky, Cap, Curly } style;
    bool glasses, beard;
};

// Row i is the avatar numbered i + 1, so changing the order changes the face behind a number. If
// AvatarCount grew without new rows, the added ones would be all zeros: black, bald faces.
const Face faces[AvatarCount] = {
    {0xe67e22, 0xf1c27d, 0x3b2314, 0x2f80ed, Face::Short, false, false},
    {0x9b59b6, 0xe0ac69, 0x111111, 0xf2c94c, Face::Long, false, false},
    {0x16a085, 0x8d5524, 0x1b1b1b, 0xeb5757, Face::Curly, false, false},
    {0xc0392b, 0xffdbac, 0xd4a017, 0x27ae60, Face::Bun, true, false},
    {0x2980b9, 0xc68642, 0x2c1608, 0xf39c12, Face::Bald, false, true},
    {0xd35400, 0xf1c27d, 0x7b3f00, 0x8e44ad, Face::Spiky, false, false},
    {0x27ae60, 0xffdbac, 0x5a3825, 0x1d2b4f, Face::Cap, false, false},
    {0x8e44ad, 0xe0ac69, 0xb03a2e, 0x16a085, Face::Long, true, false},
    {0xf39c12, 0x8d5524, 0x0b0b0b, 0xc0392b, Face::Short, true, true},
    {0x34495e, 0xc68642, 0xecf0f1, 0xe67e22, Face::Curly, false, true},
};

// The layers are painted from back to front by overwriting `c`, so the order of the tests decides
// what covers what. Moving the head before the shirt, for example, would put cloth over the chin.
Sprite FaceSprite(const std::string& path, const Face& f) {
    const Color bg = Color::Hex(f.background), skin = Color::Hex(f.skin), hair = Color::Hex(f.hair),
                shirt = Color::Hex(f.shirt), ink = Color::Hex(0x1b1b2f), lips = Color::Hex(0xa93226);
    return Painted(path, 160, [&](float u, float v) {
        const float r2 = u * u + v * v;
        // The picture is a disc of radius 0.5, and 0.2304 is 0.48 squared, which leaves a rim 0.02
        // wide.
        if (r2 > 0.25f) return Color::Clear();
        if (r2 > 0.2304f) return Color::Hex(0xfdf6e3);  // the white rim of the picture
        Color c = Mix(bg, Color::White(), 0.18f * (0.5f + v));
        const bool head = InEllipse(u, v, 0, 0.05f, 0.19f, 0.22f);
        // Hair behind the head.
        if ((f.style == Face::Long && InEllipse(u, v, 0, 0.0f, 0.26f, 0.3f) && v > -0.22f) ||
            (f.style == Face::Curly && InEllipse(u, v, 0, 0.09f, 0.25f, 0.24f)))
            c = hair;
        // The bun reaches down to 0.22 while the head ends at 0.27, so the head painted later
        // hides its lower part and no gap shows.
        if (f.style == Face::Bun && u * u + (v - 0.31f) * (v - 0.31f) < 0.0081f) c = hair;
        // Shirt and neck.
        if (InEllipse(u, v, 0, -0.5f, 0.36f, 0.3f)) c = shirt;
        // The neck is slightly darker than the skin, so the chin stands out against it.
        if (std::fabs(u) < 0.065f && v < -0.12f && v > -0.24f) c = Mix(skin, ink, 0.12f);
        if (head) c = skin;
        // The ears are centred on the sides of the head, and only the halves outside it are drawn.
        if (!head && (InEllipse(u, v, -0.19f, 0.04f, 0.035f, 0.05f) || InEllipse(u, v, 0.19f, 0.04f, 0.035f, 0.05f)))
            c = Mix(skin, ink, 0.08f);
        if (head) {
            // Hair on top.
            const float top = 0.13f;
            // A sine wave makes the hairline uneven: for short hair it moves between 0.11 and
            // 0.15. Spikes and caps are left to the end, since they also reach outside the head,
            // where this block does not run.
            switch (f.style) {
                case Face::Bald: break;
                case Face::Short: case Face::Long: case Face::Bun:
                    if (v > top + 0.02f * std::sin(u * 30)) c = hair;
                    break;
                case Face::Curly:
                    if (v > top - 0.02f + 0.025f * std::fabs(std::sin(u * 40))) c = hair;
                    break;
                case Face::Spiky: break;
                case Face::Cap: break;
            }
            // Eyes, brows and mouth.
            for (float side : {-1.f, 1.f}) {
                const float ex = side * 0.075f;
                if ((u - ex) * (u - ex) + (v - 0.05f) * (v - 0.05f) < 0.0005f) c = ink;
                // No brows under a cap, whose peak covers the height they would sit at.
                if (std::fabs(u - ex) < 0.035f && std::fabs(v - 0.1f) < 0.008f && f.style != Face::Cap) c = Mix(hair, ink, 0.3f);
                if ((u - side * 0.12f) * (u - side * 0.12f) + (v + 0.02f) * (v + 0.02f) < 0.0009f)
                    c = Mix(c, Color::Hex(0xff7675), 0.35f);
                if (f.glasses) {
                    const float d = std::sqrt((u - ex) * (u - ex) + (v - 0.05f) * (v - 0.05f));
                    if (d > 0.04f && d < 0.052f) c = ink;
                }
            }
            // The bridge of the glasses: the rings end 0.023 from the middle, so a bar reaching
            // 0.035 to each side meets both.
            if (f.glasses && std::fabs(u) < 0.035f && std::fabs(v - 0.055f) < 0.006f) c = ink;
            // The beard covers the lower face but leaves an opening round the mouth. The lips come
            // after it, as the lower part of the smile reaches past that opening.
            if (f.beard && v < -0.01f && !InEllipse(u, v, 0, -0.06f, 0.06f, 0.025f)) c = hair;
            const float m = std::sqrt(u * u + (v + 0.0f) * (v + 0.0f));
            // The smile is the lowest piece of a ring round the centre of the picture, cut off at
            // 0.06 to each side.
            if (v < -0.045f && m > 0.075f && m < 0.095f && std::fabs(u) < 0.06f) c = lips;
        }
        // Spikes and the cap sit over the forehead and above the head.
        if (f.style == Face::Spiky) {
            const float tooth = 0.2f + 0.07f * std::fabs(std::sin((u + 0.02f) * 22));
            // Below 0.2 the spikes are kept to the head, which is narrower there than their 0.2 to
            // each side; otherwise hair would hang in the air beside the forehead.
            if (std::fabs(u) < 0.2f && v > 0.12f && v < tooth + 0.05f && (head || v > 0.2f)) c = hair;
        }
        if (f.style == Face::Cap) {
            if (InEllipse(u, v, 0, 0.14f, 0.21f, 0.15f) && v > 0.12f) c = Color::Hex(0xeb5757);
            // The peak comes after the dome and covers its lower edge. It runs from -0.2 to 0.3,
            // so it sticks out to the right.
            if (v > 0.11f && v < 0.145f && u > -0.2f && u < 0.3f) c = Color::Hex(0xb03a2e);
        }
        return c;
    });
}

Sprite Portrait(const std::string& path, Color background, Color figure) {
    return Painted(path, 128, [&](float u, float v) {
        if (u * u + v * v > 0.25f) return Color::Clear();
        const bool head = u * u + (v - 0.1f) * (v - 0.1f) < 0.034f;
        const bool shoulders = v < -0.12f && u * u / 0.09f + (v + 0.42f) * (v + 0.42f) / 0.08f < 1;
        // The background darkens downwards: unchanged at the top, where the mix is 0, and at 0.8
        // of its brightness at the bottom, where it is 1.
        return head || shoulders ? figure : Mix(background, Scaled(background, 0.8f), 0.5f - v);
    });
}

// A three-pointed crown with a band and jewels.
Sprite CrownSprite(const std::string& path) {
    const Color gold = Yellow, shade = Kit::Style().colour.coinEdge;
    return Painted(path, 96, [&](float u, float v) {
        // Working with the distance from the middle makes the two halves of the outline mirror
        // each other.
        const float au = std::fabs(u);
        if (v < -0.3f || v > 0.42f || au > 0.44f) return Color::Clear();
        if (v < -0.12f) {  // the band, with a red jewel in the middle
            if (u * u + (v + 0.21f) * (v + 0.21f) < 0.003f) return Red;
            return v > -0.16f ? shade : Mix(gold, shade, (u + 0.44f) * 0.6f);
        }
        // The distance to the nearest point of the crown; the points stand at 0 and at 0.38 to
        // either side.
        const float spike = std::min(au, std::fabs(au - 0.38f));
        // The white balls on the tips are tested before the outline, because they rise above it
        // and would be cut away by the next check.
        if (au < 0.42f && std::hypot(au - (au < 0.19f ? 0.f : 0.38f), v - 0.37f) < 0.045f) return Color::White();
        // The outline falls from 0.34 at a tip by 2.4 for each unit sideways. Halfway between two
        // tips, at 0.19, it is 0.34 - 0.456 = -0.116, just above the band that ends at -0.12.
        const float top = 0.34f - spike * 2.4f;
        if (v > top) return Color::Clear();
        return v > top - 0.05f ? shade : Mix(gold, shade, (u + 0.44f) * 0.6f);
    });
}

bool InStar(float u, float v, float outer, float inner) {
    const float pi = 3.14159265f;
    float a = std::atan2(u, v);  // from straight up
    const float r = std::hypot(u, v);
    const float sector = 2 * pi / 5;
    // Folds the full circle into one sector of 72 degrees. The added full turn keeps the argument
    // of fmod positive, as atan2 also returns negative angles.
    a = std::fmod(a + 2 * pi, sector) - sector / 2;  // -36..36 degrees from a point
    // The edge between a point (angle 0, outer) and a notch (angle 36, inner).
    const float ax = 0, ay = outer, bx = inner * std::sin(sector / 2), by = inner * std::cos(sector / 2);
    // Taking the angle without its sign mirrors the sector, so one straight edge serves all ten
    // edges of the star.
    const float px = r * std::sin(std::fabs(a)), py = r * std::cos(std::fabs(a));
    // Inside when on the centre's side of the line a-b.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax) <= 0;
}

Sprite StarSprite(const std::string& path) {
    const Color gold = Yellow, edge = Kit::Style().colour.coinEdge;
    return Painted(path, 96, [&](float u, float v) {
        // Two stars of different size are tested, the larger first; what lies between them becomes
        // the dark edge.
        if (!InStar(u, v, 0.48f, 0.2f)) return Color::Clear();
        if (!InStar(u, v, 0.40f, 0.165f)) return edge;
        return Mix(Tint(gold, 0.4f), gold, std::clamp(0.5f - v + u * 0.5f, 0.f, 1.f));
    });
}

// The centre of the board: four triangles from the sides to the middle, each in the colour
// whose home column enters there, with a thin light edge between them.
Sprite CentreSprite() {
    return Painted(Centre, 204, [](float u, float v) {
        BoardColour c;
        // Points on the diagonals belong to blue or green, as these tests include equality; the
        // white seam covers them anyway.
        if (v <= -std::fabs(u)) c = BoardColour::Blue;
        else if (v >= std::fabs(u)) c = BoardColour::Green;
        else c = u < 0 ? BoardColour::Red : BoardColour::Yellow;
        // Zero on the diagonals, where two triangles meet, and growing away from them.
        const float seam = std::min(std::fabs(std::fabs(u) - std::fabs(v)), 1.f);
        Color col = ColourOf(c);
        // The triangles slope up to the middle: lighter towards it.
        col = Mix(col, Tint(col, 0.35f), std::clamp(0.5f - std::max(std::fabs(u), std::fabs(v)), 0.f, 0.5f));
        return seam < 0.008f ? Color::White() : col;
    });
}

// `direction` counts quarter turns clockwise: 0 points up, 1 right, 2 down and 3 left. With 1, the
// sample (0.38, 0) becomes (0, 0.38), the tip of the upright arrow.
Sprite ArrowSprite(const std::string& path, Color colour, int direction) {
    return Painted(path, 64, [&](float u0, float v0) {
        // Turn the sample so the arrow is drawn pointing up.
        float u = u0, v = v0;
        for (int i = 0; i < direction; ++i) {
            const float t = u;
            u = -v, v = t;
        }
        const bool head = v > 0.0f && v < 0.38f && std::fabs(u) < (0.38f - v) * 0.95f;
        // The shaft runs on to 0.01, a little into the head, so no gap can open where they join.
        const bool shaft = v > -0.36f && v <= 0.01f && std::fabs(u) < 0.11f;
        return head || shaft ? colour : Color::Clear();
    });
}

// A pawn lit from the upper left: a round base, a tapering body, a collar and a head,
// with a dark edge so it stands out on its own colour.
Sprite PawnSprite(const std::string& path, Color colour) {
    // Reports which part of the pawn covers a point: 1 head, 2 collar, 3 body, 4 base, or 0 for
    // none. The order is also the order in front, so the head hides the collar where they overlap.
    // `g` enlarges each part by the same amount, which gives the outline.
    auto inside = [](float u, float v, float g, int& part) {
        part = 0;
        if (u * u + (v - 0.2f) * (v - 0.2f) < (0.18f + g) * (0.18f + g)) return part = 1, true;
        if (std::pow(u / (0.21f + g), 2.f) + std::pow((v - 0.0f) / (0.055f + g), 2.f) < 1) return part = 2, true;
        if (v > -0.34f - g && v < 0.02f && std::fabs(u) < 0.12f + (0.02f - v) * 0.5f + g) return part = 3, true;
        if (std::pow(u / (0.36f + g), 2.f) + std::pow((v + 0.34f) / (0.11f + g), 2.f) < 1) return part = 4, true;
        return false;
    };
    const Color edge = Scaled(colour, 0.35f);
    return Painted(path, 128, [&](float u0, float v0) {
        const float u = u0 * 0.86f, v = v0 * 0.86f - 0.03f;  // the pawn fills its square
        int part;
        // A point outside the pawn but inside the copy enlarged by 0.03 is the dark edge. The part
        // number from that second call is not used.
        if (!inside(u, v, 0, part)) return inside(u, v, 0.03f, part) ? edge : Color::Clear();
        switch (part) {
            case 1: {  // a sphere
                const float nx = u / 0.18f, ny = (v - 0.2f) / 0.18f;
                // The depth of the sphere at this point follows from the unit length of the
                // normal; the max keeps rounding at the rim from giving the root of a negative
                // number.
                return Lit(colour, nx, ny, std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny)));
            }
            case 2:
                // The normals here need not have unit length, as Lit normalises them. The 0.0441
                // is the collar's radius 0.21 squared.
                return Lit(Tint(colour, 0.15f), u / 0.21f, 0.5f, std::sqrt(std::max(0.f, 1 - u * u / 0.0441f)));
            case 3: {  // a cone: lit across its width
                const float w = 0.12f + (0.02f - v) * 0.5f, nx = u / w;
                return Lit(colour, nx, 0.25f, std::sqrt(std::max(0.f, 1 - nx * nx)));
            }
            default: {
                const float nx = u / 0.36f;
                return Lit(Scaled(colour, 0.9f), nx, 0.1f, std::sqrt(std::max(0.f, 1 - nx * nx)));
            }
        }
    });
}

Sprite HeartSprite(const std::string& path, bool filled) {
    // A smaller `scale` shrinks the heart. The middle of the picture gives a = 0.0025 - 0.16,
    // whose cube is negative, so it counts as inside.
    auto inHeart = [](float u, float v, float scale) {
        const float x = u / scale, y = v / scale + 0.05f;
        // The classic implicit heart curve.
        const float a = x * x + y * y - 0.16f;
        return a * a * a - x * x * y * y * y * 0.9f < 0;
    };
    return Painted(path, 64, [&](float u, float v) {
        if (!inHeart(u, v, 1.0f)) return Color::Clear();
        // The empty heart is a see-through white: stronger between the full outline and a copy of
        // 0.78 of its size, faint within.
        if (!filled) return inHeart(u, v, 0.78f) ? Color{1, 1, 1, 0.12f} : Color{1, 1, 1, 0.55f};
        // White, tinted by the caller; a highlight on the upper left lobe.
        const float hx = u + 0.16f, hy = v - 0.12f;
        if (hx * hx + hy * hy < 0.006f) return Color::White();
        return Mix(Color::White(), Color::Hex(0xb8c0cc), std::clamp(0.5f - v * 0.6f + u * 0.8f, 0.f, 1.f) * 0.6f);
    });
}

Sprite SwordSprite(const std::string& path) {
    // Two crossed blades: what a capture counts.
    return Painted(path, 64, [](float u, float v) {
        // The second pass mirrors the sword. The one pointing to the upper right is tested first
        // and lies in front where they cross.
        for (float s : {1.f, -1.f}) {
            const float a = (u * s + v) * 0.7071f, b = (-u * s + v) * 0.7071f;  // along, across
            if (a > -0.22f && a < 0.42f && std::fabs(b) < 0.045f) return Color::Hex(0xe8edf5);
            if (std::fabs(a + 0.22f) < 0.04f && std::fabs(b) < 0.14f) return Yellow;
            if (a > -0.42f && a < -0.22f && std::fabs(b) < 0.035f) return Color::Hex(0x8a5a2b);
        }
        return Color::Clear();
    });
}

Sprite PointerSprite(const std::string& path) {
    return Painted(path, 64, [](float u, float v) {
        // The arrow points down: the head has no width at its tip, -0.42, and widens towards 0,
        // where the shaft begins.
        const bool head = v < 0.0f && v > -0.42f && std::fabs(u) < (v + 0.42f) * 0.95f;
        const bool shaft = v >= -0.01f && v < 0.42f && std::fabs(u) < 0.13f;
        // The same two shapes made larger. They are tested after the gold ones, so only what
        // sticks out shows, as a dark edge.
        const bool edgeHead = v < 0.04f && v > -0.47f && std::fabs(u) < (v + 0.47f) * 0.95f + 0.02f;
        const bool edgeShaft = v >= -0.03f && v < 0.47f && std::fabs(u) < 0.18f;
        if (head || shaft) return Mix(Tint(Yellow, 0.3f), Yellow, 0.5f - u);
        if (edgeHead || edgeShaft) return Kit::Style().colour.coinEdge;
        return Color::Clear();
    });
}

Sprite GlowSprite(const std::string& path) {
    return Painted(path, 96, [](float u, float v) {
        const float r = std::hypot(u, v) * 2;
        if (r > 1) return Color::Clear();
        // Fades with the square of the distance left to the rim: full in the middle, a quarter
        // halfway out, nothing at the edge, so no border shows.
        return Color{1, 1, 1, (1 - r) * (1 - r)};
    });
}

Sprite ChooseRingSprite(const std::string& path) {
    // Eight gold dashes round a white glow: it turns, so the dashes show the motion.
    return Painted(path, 96, [](float u, float v) {
        const float r = std::hypot(u, v);
        if (r > 0.5f) return Color::Clear();
        const float a = std::atan2(v, u) / (2 * 3.14159265f) * 8;
        // The angle was scaled to 8 units a turn, so each dash fills 62% of its unit. Adding 8
        // keeps the argument of fmod positive for the lower half.
        const bool dash = std::fmod(a + 8, 1.f) < 0.62f;
        if (r > 0.40f && r < 0.49f && dash) return r > 0.47f ? Kit::Style().colour.coinEdge : Yellow;
        // The glow grows outwards, from nothing at 0.33 to an alpha of 0.6 where it meets the
        // dashes.
        if (r > 0.33f && r <= 0.40f) return Color{1, 1, 0.85f, (r - 0.33f) / 0.07f * 0.6f};
        return Color::Clear();
    });
}

Sprite CoinSprite(const std::string& path) {
    const Color gold = Kit::Style().colour.coin, edge = Kit::Style().colour.coinEdge;
    return Painted(path, 64, [&](float u, float v) {
        const float r = std::hypot(u, v);
        if (r > 0.48f) return Color::Clear();
        if (r > 0.40f) return edge;
        // A thin darker groove inside the rim, so the coin does not look flat.
        if (r > 0.30f && r < 0.34f) return Mix(gold, edge, 0.5f);
        return Mix(Tint(gold, 0.45f), gold, std::clamp(0.5f - v + u, 0.f, 1.f));
    });
}

}  // namespace

// Numbers start at 1 and end at AvatarCount, the range registered below.
std::string Avatar(int number) { return "Avatars/Avatar_" + std::to_string(number); }

std::string DiceFace(bool blue, int value) { return std::string(blue ? "Ludo/BlueDice" : "Ludo/GreenDice") + std::to_string(value); }
// Frames count from 1. RegisterSprites shows the values 5, 3 and 1 in turn, from 1 + (frame * 4) %
// 6, and turns each frame 0.55 radians further than the last.
std::string DiceBlur(int frame) { return "Ludo/DiceRoll" + std::to_string(frame); }
std::string PawnOf(bool blue) { return blue ? "Ludo/PawnBlue" : "Ludo/PawnGreen"; }
std::string EntryArrow(BoardColour c, int direction) {
    return "Ludo/Arrow" + std::to_string(int(c)) + "_" + std::to_string(direction);
}

void RegisterSprites() {
    auto& res = Runtime::Resources::Device();
    // Tile is the first sprite registered, so finding it means an earlier call has done the work.
    // Repeated calls cost one lookup.
    if (res.Load(Tile)) return;
    const Color line = Kit::Style().colour.line;
    Shape(Tile, Sprite::Shape::Rect, Color::White(), line, 2);
    Shape(SafeTile, Sprite::Shape::Rect, Color::White(), line, 2);
    Shape(Panel, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, 0.15f);
    Shape(Disc, Sprite::Shape::Circle, Color::White());
    Shape(Ring, Sprite::Shape::Ring, Color::White(), Color::Clear(), 0, 0, 0.18f);
    Shape(Token, Sprite::Shape::Circle, Color::White(), Color::Hex(0x1b1b1b), 4);
    Shape(Trail, Sprite::Shape::Circle, Color{1, 1, 1, 0.6f});
    res.Register(StarSprite(Star));
    res.Register(GlowSprite(Glow));
    // The same soft white disc as the glow, under a name of its own; the colour is left to whoever
    // shows it.
    res.Register(GlowSprite(Shadow));
    res.Register(ChooseRingSprite(ChooseRing));
    res.Register(HeartSprite(Heart, true));
    res.Register(HeartSprite(HeartEmpty, false));
    res.Register(PointerSprite(Pointer));
    res.Register(SwordSprite(Sword));
    res.Register(PawnSprite(PawnOf(true), Blue));
    res.Register(PawnSprite(PawnOf(false), Green));
    res.Register(CentreSprite());
    // All four colours in all four directions, 16 arrows. The loop relies on the values of
    // BoardColour running from 0 to 3, the numbers that EntryArrow puts in the path.
    for (int c = 0; c < 4; ++c)
        for (int d = 0; d < 4; ++d)
            res.Register(ArrowSprite(EntryArrow(BoardColour(c), d), ColourOf(BoardColour(c)), d));
    for (int v = 1; v <= 6; ++v) {
        res.Register(DiceSprite(DiceFace(true, v), Blue, v, 0));
        res.Register(DiceSprite(DiceFace(false, v), Green, v, 0));
    }
    // The rolling frames: a plain die turning, a different face up each time.
    for (int f = 1; f <= DiceBlurFrames; ++f)
        res.Register(DiceSprite(DiceBlur(f), Color::Hex(0x8796b0), 1 + (f * 4) % 6, f * 0.55f));

    Shape(Card, Sprite::Shape::RoundedRect, Color::White(), Color::Hex(0x5d7bb8), 4, 0.12f);
    res.Register(CoinSprite(Coin));
    res.Register(CrownSprite(Crown));
    res.Register(Portrait(DefaultPicture, Color::Hex(0x8a94a6), Color::Hex(0xe9edf3)));
    // The ten avatars a player chooses from, and that stand for a player without a picture.
    for (int i = 1; i <= AvatarCount; ++i) res.Register(FaceSprite(Avatar(i), faces[i - 1]));
}

}  // namespace Com::Zorvani::Pavrelo::LudoArt

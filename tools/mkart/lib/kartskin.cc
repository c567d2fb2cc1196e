/*
 * Paints the game's GUI skin and its textures from code, then writes a Tcl script that registers
 * every brush. kArtMakeSkin drives the run. Brushes of exactly 1024 by 768 become their own screen
 * textures, painted by Screen. The other brushes are arranged by Pack, painted one by one by
 * PaintBrush into a shared 2048-pixel atlas, and marked clear when no pixel has any alpha.
 * SkinScript then lists each brush in the art list's order with its texture and rectangle. The
 * drawing helpers share the palette constants and the two text styles, Title and Plain.
 */
#include "kartskin.h"
#include "kartlettering.h"
#include "karttextures.h"
#include "content/kgameartlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace
{

// Side of the square atlas in pixels; Pack stops the program once a row would reach past it, and
// the edge-copy loop never writes beyond it.
const int AtlasSize = 2048;
// Blank pixels left between brushes in a row and between rows; the edge-copy loop in kArtMakeSkin
// fills the first of them with the brush's last column or row.
const int Gutter = 2;
// The same name goes into each packed brush's texture field and into the atlas file's path, so the
// script and the file agree.
const char* const AtlasTexture = "game";
const float Pi = 3.14159265f;

// Also serves as a one-pixel soft edge: Clamp01(y - ridge) is 0 above a ridge, 0.5 half a pixel
// below it and 1 from a pixel down.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

//--- the look ----------------------------------------------------------------------
const kRgba Gold = kRgbaHex(0xF2C23A);
const kRgba GoldLight = kRgbaHex(0xFFF0A8);
const kRgba Bronze = kRgbaHex(0x8A5A1E);
const kRgba Ink = kRgbaHex(0x1C140C);
const kRgba Navy = kRgbaHex(0x142448);
const kRgba PanelDark = kRgbaHex(0x0E1424, 0.78f);

// Outline, shadow offset and shadow blur grow with size but keep floors; size 128 gives outline
// 9.14, offset 7 and blur 6, while size 46 gives outline 3.29, offset 3 and blur 2.
kArtTextStyle Title(int size)
{
    kArtTextStyle s;
    s.family = "DejaVu Serif";
    s.size = size;
    s.italic = true;
    s.outlineWidth = std::max(3.0f, float(size) / 14.0f);
    s.shadowOffset = std::max(3, size / 18);
    s.shadowBlur = std::max(2, size / 20);
    return s;
}

// The gradient runs from the colour down to 85% of it; outline and shadow stay fixed at any size,
// and family and italic keep the style's defaults.
kArtTextStyle Plain(int size, const kRgba& colour)
{
    kArtTextStyle s;
    s.size = size;
    s.top = colour;
    s.bottom = kShade(colour, 0.85f);
    s.outlineWidth = 2.0f;
    s.shadowOffset = 2;
    s.shadowBlur = 2;
    return s;
}

/// A brass-edged plaque: the face of buttons and frames.
void Plaque(kCanvas& c, float x0, float y0, float x1, float y1, const kRgba& top, const kRgba& bottom, float radius)
{
    // The shadow sits 2 px low and the bronze rim stops 2 px short of the bottom, so a dark lip
    // shows under the plaque.
    c.RoundRect(x0, y0 + 2, x1, y1, radius, kRgbaHex(0x000000, 0.45f));
    c.RoundRect(x0, y0, x1, y1 - 2, radius, Bronze);
    // Kept at least 1 so the gradient and the shine never divide by zero on a flat plaque.
    const float span = std::max(1.0f, y1 - y0);
    c.Paint(int(x0), int(y0), int(x1 + 1), int(y1 + 1), [=](float x, float y) {
        // The face is inset 3 px on the sides and top and 5 px at the bottom, with its radius cut
        // by 3 but kept at least 1; kCoverage turns the signed distance into alpha.
        const float d = kRoundRectDistance(x, y, x0 + 3, y0 + 3, x1 - 3, y1 - 5, std::max(1.0f, radius - 3));
        kRgba face = kMix(top, bottom, (y - y0) / span);
        // A shine along the top.
        face = kMix(face, kRgbaHex(0xFFFFFF), 0.25f * Clamp01(1.0f - (y - y0 - 4.0f) / (span * 0.3f)));
        return kWithAlpha(face, kCoverage(d));
    });
    // Drawn on the face's own rounded edge, so the light line borders the face inside the bronze
    // rim.
    c.RoundFrame(x0 + 3, y0 + 3, x1 - 3, y1 - 5, std::max(1.0f, radius - 3), 1.5f, kRgbaHex(0xFFE8A0, 0.6f));
}

// PaintBrush picks these from the brush name's _h, _p and _d suffixes.
enum ButtonState
{
    Normal,
    Highlighted,
    Pressed,
    Disabled,
};

// Covers the whole canvas with one plaque inset by 2 px and rounded to 30% of the height; Pressed
// drops the plaque and its text by 2 px, and empty text leaves only the plate.
void Button(kCanvas& c, const std::string& text, ButtonState s)
{
    const float w = float(c.Width()), h = float(c.Height());
    const float press = s == Pressed ? 2.0f : 0.0f;
    kRgba top = kRgbaHex(0x3A6AC0), bottom = kRgbaHex(0x16306A);
    if (s == Highlighted) {
        top = kRgbaHex(0x5A9AF0);
        bottom = kRgbaHex(0x2A56A8);
    } else if (s == Pressed) {
        top = kRgbaHex(0x1E3E7A);
        bottom = kRgbaHex(0x2E5AA8);
    } else if (s == Disabled) {
        top = kRgbaHex(0x606470);
        bottom = kRgbaHex(0x3A3C44);
    }
    Plaque(c, 2, 2 + press, w - 2, h - 2 + press, top, bottom, h * 0.3f);
    if (text.empty()) {
        return;
    }
    // The letters are 45% of the button's height, so a 64 px button gets 28 px type, and the width
    // limit leaves 12 px free on each side.
    kArtTextStyle t = Plain(int(h * 0.45f), s == Disabled ? kRgbaHex(0xA0A0A8) : GoldLight);
    t.bottom = s == Disabled ? kRgbaHex(0x808088) : Gold;
    kArtText(c, text, t, w * 0.5f, h * 0.48f + press, w - 24.0f);
}

//--- pictures on screens --------------------------------------------------------
void SkyBackground(kCanvas& c, uint32_t top, uint32_t bottom, int seed)
{
    // Noise above 0.55 turns into cloud and is full at 0.8, so n = 0.7 gives 0.6; clouds fade
    // toward the top and are full only below 62.5% of the height; alpha is forced to 1, so the
    // screen stays opaque.
    const int w = c.Width(), h = c.Height();
    c.Paint(0, 0, w, h, [&](float x, float y) {
        kRgba sky = kMix(kRgbaHex(top), kRgbaHex(bottom), y / float(h));
        const float n = kFractalNoise(x / 180.0f, y / 70.0f, 5, seed);
        const float cloud = Clamp01((n - 0.55f) * 4.0f) * Clamp01(y / float(h) * 1.6f);
        return kWithAlpha(kMix(sky, kRgbaHex(0xFFFFFF), cloud * 0.55f), 1.0f);
    });
}

// The two sines sum to at most 1, so the ridge never rises above base - amp, and the painted
// region starting at base - 2 * amp always holds it; seed shifts the phases.
void HillsBand(kCanvas& c, float base, float amp, uint32_t colour, int seed)
{
    const int w = c.Width(), h = c.Height();
    c.Paint(0, int(base - amp * 2.0f), w, h, [&](float x, float y) {
        const float ridge = base - amp * (0.6f * std::sin(x * 0.006f + float(seed)) + 0.4f * std::sin(x * 0.017f + float(seed) * 2.0f));
        return kWithAlpha(kRgbaHex(colour), Clamp01(y - ridge));
    });
}

// tri is a triangle wave from 0 to 1, with peaks every 230 px plus 61 px detail, so the ridge
// stays between base - amp and base; pixels within a quarter of amp below the ridge line take the
// snow tint.
void Mountains(kCanvas& c, float base, float amp, uint32_t colour, int seed)
{
    const int w = c.Width(), h = c.Height();
    c.Paint(0, int(base - amp * 2.0f), w, h, [&](float x, float y) {
        auto tri = [](float v) { return std::fabs(v - std::floor(v) - 0.5f) * 2.0f; };
        const float ridge = base - amp * (tri(x / 230.0f + float(seed) * 0.37f) * 0.8f + 0.2f * tri(x / 61.0f));
        kRgba m = kRgbaHex(colour);
        if (y < ridge + amp * 0.25f) {
            m = kMix(m, kRgbaHex(0xF0F4FA), 0.8f);
        }
        return kWithAlpha(m, Clamp01(y - ridge));
    });
}

// Places 14 blocks at i * w / 13, so the last one starts at the right edge, each shifted and
// raised by noise and given a 12 px chimney 90 px tall; windows sit on a 16 by 22 px grid and are
// lit where the noise passes 0.4.
void Factory(kCanvas& c, float base, uint32_t colour, int seed)
{
    const int w = c.Width();
    for (int i = 0; i < 14; i++) {
        const float x = float(i) * float(w) / 13.0f + 20.0f * kNoise(float(i), 1.0f, seed);
        const float top = base - 60.0f - 120.0f * kNoise(float(i) * 2.7f, 3.0f, seed);
        c.FillRect(x - 40.0f, top, x + 40.0f, float(c.Height()), kRgbaHex(colour));
        c.FillRect(x + 10.0f, top - 90.0f, x + 22.0f, top, kRgbaHex(colour));
        for (float wy = top + 14.0f; wy < base; wy += 22.0f) {
            for (float wx = x - 32.0f; wx < x + 32.0f; wx += 16.0f) {
                if (kNoise(wx, wy, seed) > 0.4f) {
                    c.FillRect(wx, wy, wx + 8.0f, wy + 10.0f, kRgbaHex(0xFFC860));
                }
            }
        }
    }
}

/// The kite's side view, as on the title picture: length units across.
void KiteSilhouette(kCanvas& c, float cx, float cy, float scale, const kRgba& hull, const kRgba& dark)
{
    // Points are in units scaled by scale around (cx, cy), with y pointing down; the hull's bottom
    // bows to 0.9 units, deepest where t^0.8 = 0.5, at t of about 0.42; the 1.0001 bound keeps the
    // t = 1 point despite float steps.
    auto P = [&](float x, float y) { return std::vector<float>{ cx + x * scale, cy + y * scale }; };
    std::vector<float> boat;
    for (float t = 0.0f; t <= 1.0001f; t += 0.05f) {
        const float x = -3.3f + 6.8f * t;
        const float y = 0.1f + 0.8f * std::sin(Pi * std::pow(t, 0.8f));
        const std::vector<float> p = P(x, y);
        boat.insert(boat.end(), p.begin(), p.end());
    }
    c.Polygon(boat, hull);
    c.FillRect(cx - 3.2f * scale, cy - 0.1f * scale, cx + 3.4f * scale, cy + 0.2f * scale, dark);
    // Mast, rotor, sail, riders.
    c.Line(cx, cy, cx, cy - 2.3f * scale, 0.12f * scale, dark);
    // The rotor bar tilts by 0.1 units from end to end.
    c.Line(cx - 3.1f * scale, cy - 2.35f * scale, cx + 3.1f * scale, cy - 2.25f * scale, 0.14f * scale, dark);
    std::vector<float> sail = { cx - 1.9f * scale, cy - 1.7f * scale, cx - 0.8f * scale, cy - 0.6f * scale,
                                cx - 1.9f * scale, cy + 0.0f * scale, cx - 3.0f * scale, cy - 0.6f * scale };
    c.Polygon(sail, kRgbaHex(0xE8DCB8));
    // Rider 0 sits at -1.5 units and riders 1 and 2 at +1.0, with rider 2 raised to 1.2 so it sits
    // above rider 1; each has a head above a rounded body.
    for (int i = 0; i < 3; i++) {
        const float rx = cx + (i == 0 ? -1.5f : 1.0f) * scale;
        const float ry = cy - (i == 2 ? 1.2f : 0.7f) * scale;
        c.Disc(rx, ry - 0.55f * scale, 0.22f * scale, kRgbaHex(0xEAB48C));
        c.RoundRect(rx - 0.2f * scale, ry - 0.35f * scale, rx + 0.2f * scale, ry + 0.2f * scale, 0.1f * scale,
                    kRgbaHex(i == 0 ? 0x3E7A3A : (i == 1 ? 0x2E4E9A : 0xB42E2E)));
    }
    // A translucent disc of the dark colour at the stern.
    c.Disc(cx - 3.45f * scale, cy + 0.1f * scale, 0.55f * scale, kWithAlpha(dark, 0.35f));
}

/// The page's framed panel, where the art list puts it.
void Panel(kCanvas& c, const std::string& page)
{
    // Shadow offset by 4 and 6 px, all with radius 18; the rectangle comes from the art list, not
    // from the canvas.
    const kArtPanel* panel = kFindArtPanel(page.c_str());
    const float x0 = float(panel->x0), y0 = float(panel->y0), x1 = float(panel->x1), y1 = float(panel->y1);
    c.RoundRect(x0 + 4, y0 + 6, x1 + 4, y1 + 6, 18, kRgbaHex(0x000000, 0.35f));
    c.RoundRect(x0, y0, x1, y1, 18, PanelDark);
    c.RoundFrame(x0, y0, x1, y1, 18, 3, kWithAlpha(Gold, 0.85f));
}

/// The help page's table of controls: a heading, then a line per control
/// with its keyboard key, mouse action and controller input.
void HelpControls(kCanvas& c, float x, float y, float step)
{
    // X offsets and width limits of the four columns; the action column has no heading, so the
    // heading loop starts at column 1.
    const float columns[] = { 0.0f, 340.0f, 500.0f, 700.0f };
    const float widths[] = { 335.0f, 150.0f, 196.0f, 190.0f };
    const char* const headings[] = { "", "Keyboard", "Mouse", "Controller" };
    kArtTextStyle heading = Plain(24, Gold);
    kArtTextStyle line = Plain(22, kRgbaHex(0xF4F0E4));
    line.bottom = kRgbaHex(0xD8D0BC);
    for (int col = 1; col < 4; col++) {
        kArtTextLeft(c, headings[col], heading, x + columns[col], y, widths[col]);
    }
    // Row i sits at y + step * (i + 1), one step under the headings; with the help screen's y =
    // 172 and step 31, the first row is at 203, and empty cells draw nothing.
    for (int i = 0; i < kArtHelpControlsSize; i++) {
        const kArtHelpControl& control = kArtHelpControls[i];
        const char* const cells[] = { control.action, control.keyboard, control.mouse, control.controller };
        const float cy = y + step * float(i + 1);
        for (int col = 0; col < 4; col++) {
            if (cells[col][0]) {
                kArtTextLeft(c, cells[col], line, x + columns[col], cy, widths[col]);
            }
        }
    }
}

/// The page's title where the art list puts it, in the pages' one style.
void PageTitle(kCanvas& c, const std::string& page)
{
    // A page missing from the art list ends the whole run with status 1; the title is centred at x
    // 512 within a 940 px width.
    const kArtPageTitle* title = kFindArtPageTitle(page.c_str());
    if (!title) {
        fprintf(stderr, "mkart: the art list has no title for the page '%s'\n", page.c_str());
        exit(1);
    }
    kArtText(c, title->text, Title(title->size), 512, float(title->cy), 940);
}

// Each screen name picks its scene; mainmenu_bg and mission_options_bg share one picture, and only
// the latter adds the panel and its caption; any other name gets the closing scene.
kCanvas Screen(const std::string& name)
{
    kCanvas c(1024, 768);
    if (name == "mainmenu_bg" || name == "mission_options_bg") {
        SkyBackground(c, 0x1E4C9A, 0xF4C88A, 3);
        c.Disc(790, 300, 90, kRgbaHex(0xFFF0C0, 0.5f));
        c.Disc(790, 300, 60, kRgbaHex(0xFFF6D8));
        HillsBand(c, 620, 40, 0x6A9A70, 1);
        HillsBand(c, 690, 35, 0x3A6A2E, 5);
        KiteSilhouette(c, 300, 380, 34, kRgbaHex(0xC02A24), kRgbaHex(0x3A1A10));
        kArtTextStyle small = Title(46);
        kArtText(c, "Pennyroyal", small, 512, 70, 900);
        kArtText(c, "GALE RIGS", Title(128), 512, 165, 980);
        if (name == "mission_options_bg") {
            Panel(c, name);
            kArtText(c, "Choose your mission", Plain(40, GoldLight), 512, 340, 380);
        }
    } else if (name == "help_bg") {
        SkyBackground(c, 0x183A70, 0x7AA6D8, 7);
        PageTitle(c, name);
        Panel(c, name);
        HelpControls(c, 70, 172, 31);
        kArtTextStyle hint = Plain(24, GoldLight);
        const char* const items[] = {
            "Health and fuel mend the kite. Clocks give or take time.",
            "Speed and slow items change the pace. Coins score points.",
            "Weapons and upgrades (multishot, fire rate, power) arm the guns.",
            "Fly past the exit before the time runs out. Refuel at the fuel towers!",
        };
        // The four hint lines are 33 px apart, starting at y 560.
        for (int i = 0; i < 4; i++) {
            kArtText(c, items[i], hint, 512, 560 + 33 * float(i), 860);
        }
    } else if (name == "credits_bg") {
        SkyBackground(c, 0x2A1E50, 0xE08A6A, 9);
        PageTitle(c, name);
        Panel(c, name);
        const std::vector<std::string> lines = {
            "Pennyroyal - Gale Rigs",
            "made with the Kestrel engine",
            "and the Tollgate game framework",
            "Every model, picture and sound is made by code",
            "Physics by ODE, scripts by Tcl 8.6",
            "XML by TinyXML, music by Ogg Vorbis",
            "Windows by SDL, sound by OpenAL",
            "Videos by FFmpeg",
            "Lettering in DejaVu and Liberation fonts",
        };
        kArtTextStyle t = Plain(30, kRgbaHex(0xF4F0E4));
        // The first line uses the larger gold style, and each line after it is 50 px lower.
        for (size_t i = 0; i < lines.size(); i++) {
            kArtText(c, lines[i], i == 0 ? Plain(36, GoldLight) : t, 512, 220 + 50 * float(i), 700);
        }
    } else if (name == "menuhc_bg") {
        SkyBackground(c, 0x101C40, 0x4A6AA8, 13);
        PageTitle(c, name);
        Panel(c, name);
    } else if (name == "rsendabrechnung") {
        SkyBackground(c, 0x1A3A2A, 0x8AB070, 17);
        HillsBand(c, 700, 30, 0x2E5A26, 2);
        PageTitle(c, name);
        Panel(c, name);
    } else if (name == "pause_screen1_bg") {
        SkyBackground(c, 0x1C2844, 0x9AAAC0, 19);
        Mountains(c, 560, 220, 0x5A6478, 1);
        Mountains(c, 660, 150, 0x3A4252, 4);
        KiteSilhouette(c, 340, 360, 26, kRgbaHex(0xE8C020), kRgbaHex(0x3A2A10));
        PageTitle(c, name);
        kArtText(c, "Now over the snowy peaks...", Plain(40, GoldLight), 512, 175, 800);
    } else if (name == "pause_screen2_bg") {
        SkyBackground(c, 0x2A1828, 0xF09048, 23);
        Factory(c, 640, 0x2E2428, 8);
        KiteSilhouette(c, 330, 330, 26, kRgbaHex(0xB8C0CC), kRgbaHex(0x202830));
        PageTitle(c, name);
        kArtText(c, "Ahead lies the iron citadel...", Plain(40, GoldLight), 512, 175, 800);
    } else {
        SkyBackground(c, 0x2F6CC8, 0xFFE6A8, 29);
        c.Disc(512, 560, 260, kRgbaHex(0xFFF0B0, 0.35f));
        HillsBand(c, 650, 40, 0x5A9A48, 3);
        // Forty discs placed by noise with a fixed seed, so every run gives the same pattern; when
        // i is a multiple of 3 the disc takes the second colour.
        for (int i = 0; i < 40; i++) {
            const float x = 60.0f + 900.0f * kNoise(float(i) * 1.3f, 2.0f, 31);
            const float y = 260.0f + 300.0f * kNoise(float(i) * 2.1f, 5.0f, 31);
            c.Disc(x, y, 5, i % 3 ? kRgbaHex(0xFFD040) : kRgbaHex(0xF06060));
        }
        KiteSilhouette(c, 512, 470, 30, kRgbaHex(0xC02A24), kRgbaHex(0x3A1A10));
        // Uses a fixed page name, so any screen that reaches this branch shows that page's title.
        PageTitle(c, "pause_screen3_bg");
        kArtText(c, "The citadel has fallen and the skies are free.", Plain(36, GoldLight), 512, 220, 900);
    }
    return c;
}

//--- HUD pieces -------------------------------------------------------------------
void FuelCan(kCanvas& c, float x0, float y0, float s, const kRgba& body)
{
    // Everything is in units of s from the top-left corner: a darker backing, the body, a handle
    // frame across the top and a crossed mark on the front.
    c.RoundRect(x0 + 0.15f * s, y0 + 0.25f * s, x0 + 0.85f * s, y0 + 0.95f * s, 0.1f * s, kShade(body, 0.5f));
    c.RoundRect(x0 + 0.18f * s, y0 + 0.28f * s, x0 + 0.82f * s, y0 + 0.92f * s, 0.08f * s, body);
    c.RoundFrame(x0 + 0.3f * s, y0 + 0.05f * s, x0 + 0.6f * s, y0 + 0.3f * s, 0.06f * s, 0.07f * s, kShade(body, 0.5f));
    c.Line(x0 + 0.3f * s, y0 + 0.4f * s, x0 + 0.7f * s, y0 + 0.8f * s, 0.08f * s, kRgbaHex(0xF6D23A));
    c.Line(x0 + 0.7f * s, y0 + 0.4f * s, x0 + 0.3f * s, y0 + 0.8f * s, 0.08f * s, kRgbaHex(0xF6D23A));
}

void Heart(kCanvas& c, float cx, float cy, float s, const kRgba& colour)
{
    // Shape takes a distance function that is negative inside; u and v are normalised by s, with y
    // flipped and nudged by 0.1, and the curve value is scaled by 4s before it serves as a
    // distance.
    c.Shape(int(cx - s), int(cy - s), int(cx + s + 1), int(cy + s + 1),
            [=](float x, float y) {
                const float u = (x - cx) / s, v = -(y - cy) / s + 0.1f;
                // The classic heart curve as a distance estimate.
                const float a = u * u + v * v - 0.5f;
                const float d = a * a * a - u * u * v * v * v;
                return d * s * 4.0f;
            },
            colour);
}

/// The pilot's face, more battered with every step.
void Portrait(kCanvas& c, const kRgba& frame, int damage)
{
    // Assumes a square canvas, since only Width is read; damage over 10 steps gives t from 0 to 1,
    // so at damage 5 the skin mixes 30% toward the darker tone and the lenses 50%.
    const float s = float(c.Width());
    c.RoundRect(1, 1, s - 1, s - 1, 10, kShade(frame, 0.45f));
    c.RoundRect(3, 3, s - 3, s - 3, 8, frame);
    c.RoundRect(6, 6, s - 6, s - 6, 6, kRgbaHex(0x2A4A7A));
    const float t = float(damage) / 10.0f;
    const float cx = s * 0.5f, cy = s * 0.55f;
    const kRgba skin = kMix(kRgbaHex(0xEAB48C), kRgbaHex(0x9A7A6A), t * 0.6f);
    c.Disc(cx, cy, s * 0.27f, skin);
    // Leather cap and goggles.
    c.Shape(6, 6, int(s - 6), int(cy), [=](float x, float y) { return std::hypot(x - cx, y - cy + 2) - s * 0.29f; },
            kRgbaHex(0x6A3E1E));
    // From damage 6 the right lens gets a white crack.
    const bool cracked = damage >= 6;
    for (int side = -1; side <= 1; side += 2) {
        const float gx = cx + float(side) * s * 0.12f, gy = cy - s * 0.06f;
        c.Disc(gx, gy, s * 0.09f, kRgbaHex(0x3A2A1A));
        c.Disc(gx, gy, s * 0.065f, kMix(kRgbaHex(0x9CD4F0), kRgbaHex(0x4A6A80), t));
        if (cracked && side == 1) {
            c.Line(gx - 4, gy - 4, gx + 3, gy + 4, 1.2f, kRgbaHex(0xFFFFFF));
        }
    }
    // The mouth: a grin that turns into a grimace.
    const float mouth = 1.0f - 2.0f * t;
    c.Shape(int(cx - s * 0.15f), int(cy + s * 0.05f), int(cx + s * 0.15f + 1), int(cy + s * 0.25f),
            [=](float x, float y) {
                const float u = (x - cx) / (s * 0.12f);
                const float curve = cy + s * 0.14f + mouth * s * 0.05f * (1.0f - u * u);
                return std::max(std::fabs(y - curve) - 1.3f, std::fabs(u) * s * 0.12f - s * 0.12f);
            },
            kRgbaHex(0x3A1A10));
    // Soot, a bandage, sweat.
    for (int i = 0; i < damage; i++) {
        const float x = cx + s * 0.22f * (kNoise(float(i) * 3.1f, 1.0f, 5) - 0.5f) * 2.0f;
        const float y = cy + s * 0.2f * (kNoise(float(i) * 1.7f, 2.0f, 5) - 0.3f);
        c.Disc(x, y, s * 0.04f, kRgbaHex(0x202020, 0.55f));
    }
    // The bandage appears from damage 3; from 8 a sweat drop and a red wash are added, the wash at
    // alpha 0.18 per step past 7, that is 0.18 at 8 and 0.54 at 10.
    if (damage >= 3) {
        c.Line(cx - s * 0.25f, cy - s * 0.22f, cx + s * 0.05f, cy - s * 0.3f, s * 0.06f, kRgbaHex(0xF4F0E8));
    }
    if (damage >= 8) {
        c.Line(cx + s * 0.22f, cy + s * 0.02f, cx + s * 0.22f, cy + s * 0.12f, 2.0f, kRgbaHex(0x9CD4F0));
        c.RoundRect(6, 6, s - 6, s - 6, 6, kRgbaHex(0xD02020, 0.18f * float(damage - 7)));
    }
}

void LifeToken(kCanvas& c, const kRgba& colour)
{
    // Assumes a square canvas: a shaded ring, then the colour disc, with the kite drawn in a
    // darker shade of the same colour.
    const float s = float(c.Width());
    c.Disc(s * 0.5f, s * 0.5f, s * 0.46f, kShade(colour, 0.45f));
    c.Disc(s * 0.5f, s * 0.5f, s * 0.38f, colour);
    // A little kite: hull and rotor.
    c.RoundRect(s * 0.25f, s * 0.5f, s * 0.75f, s * 0.66f, 2, kShade(colour, 0.35f));
    c.Line(s * 0.5f, s * 0.5f, s * 0.5f, s * 0.3f, 1.5f, kShade(colour, 0.35f));
    c.Line(s * 0.25f, s * 0.3f, s * 0.75f, s * 0.3f, 1.5f, kShade(colour, 0.35f));
}

/// A dark frame with an edge, gold unless told: the HUD's boxes.
void HudFrame(kCanvas& c, const kRgba& edge = Gold)
{
    // The corner radius follows the height at 30%, and the edge is drawn at 90% alpha.
    const float w = float(c.Width()), h = float(c.Height());
    c.RoundRect(1, 1, w - 1, h - 1, h * 0.3f, kRgbaHex(0x0A0E1A, 0.72f));
    c.RoundFrame(1, 1, w - 1, h - 1, h * 0.3f, 2.5f, kWithAlpha(edge, 0.9f));
}

void WeaponIcon(kCanvas& c, const std::string& kind)
{
    const float w = float(c.Width()), h = float(c.Height());
    const kRgba metal = kRgbaHex(0xC6D0DA), dark = kRgbaHex(0x3A3F4A);
    c.RoundRect(1, 1, w - 1, h - 1, 6, kRgbaHex(0x101828, 0.6f));
    // canon gets two barrels 4 px above and below the middle line, mgheavy one 7 px barrel and
    // mglight one 4 px barrel; kinds that match no branch, such as nothing, get a grey cross.
    if (kind == "mglight" || kind == "canon" || kind == "mgheavy") {
        const int barrels = kind == "canon" ? 2 : 1;
        const float thick = kind == "mgheavy" ? 7.0f : 4.0f;
        for (int i = 0; i < barrels; i++) {
            const float y = h * 0.45f + (barrels == 2 ? (i ? 4.0f : -4.0f) : 0.0f);
            c.Line(w * 0.3f, y, w * 0.9f, y, thick, metal);
        }
        c.RoundRect(w * 0.1f, h * 0.3f, w * 0.42f, h * 0.72f, 3, dark);
        c.RoundRect(w * 0.16f, h * 0.6f, w * 0.3f, h * 0.9f, 2, kRgbaHex(0x7A4A2A));
    } else if (kind == "bombs") {
        for (int i = 0; i < 2; i++) {
            const float x = w * (0.32f + 0.36f * float(i));
            c.Disc(x, h * 0.58f, h * 0.26f, kRgbaHex(0x24222A));
            c.Disc(x - 2, h * 0.5f, h * 0.07f, kRgbaHex(0x8A96A6));
            c.Line(x, h * 0.32f, x + 3, h * 0.16f, 1.5f, kRgbaHex(0xC69A3C));
            c.Disc(x + 3, h * 0.16f, 2.0f, kRgbaHex(0xFFE65A));
        }
    } else if (kind == "rocket") {
        c.Polygon({ w * 0.15f, h * 0.4f, w * 0.72f, h * 0.4f, w * 0.9f, h * 0.5f, w * 0.72f, h * 0.6f, w * 0.15f, h * 0.6f },
                  kRgbaHex(0xD0302A));
        c.Polygon({ w * 0.15f, h * 0.4f, w * 0.28f, h * 0.2f, w * 0.32f, h * 0.4f }, metal);
        c.Polygon({ w * 0.15f, h * 0.6f, w * 0.28f, h * 0.8f, w * 0.32f, h * 0.6f }, metal);
        c.Disc(w * 0.09f, h * 0.5f, h * 0.12f, kRgbaHex(0xFF9A2A));
    } else {
        c.Line(w * 0.3f, h * 0.3f, w * 0.7f, h * 0.7f, 3, kRgbaHex(0x8A8C92));
        c.Line(w * 0.7f, h * 0.3f, w * 0.3f, h * 0.7f, 3, kRgbaHex(0x8A8C92));
    }
}

/// An on-screen message: big lettering on a soft dark band.
void Message(kCanvas& c, const std::string& text, const kRgba& top, const kRgba& bottom)
{
    const float w = float(c.Width()), h = float(c.Height());
    // The dark band peaks at alpha 0.4 in the middle and fades to 0 at the sides; vertically it
    // falls to 0 once |v| reaches about 0.845, which is 1 / sqrt(1.4).
    c.Paint(0, 0, int(w), int(h), [&](float x, float y) {
        const float u = (x - w * 0.5f) / (w * 0.5f), v = (y - h * 0.5f) / (h * 0.5f);
        return kRgbaHex(0x000000, 0.4f * Clamp01(1.0f - u * u) * Clamp01(1.0f - v * v * 1.4f));
    });
    // The lettering is half the canvas height and keeps Title's outline and shadow, in another
    // family and the given colours.
    kArtTextStyle t = Title(int(h * 0.5f));
    t.family = "Liberation Sans";
    t.italic = true;
    t.top = top;
    t.bottom = bottom;
    kArtText(c, text, t, w * 0.5f, h * 0.5f, w - 24.0f);
}

/// The quoted words of a look text: "\"Game Over\"" gives Game Over.
std::string Quoted(const char* look)
{
    // With no quote, or with only one, the whole look text is returned; Press "Start" now gives
    // Start.
    const char* a = strchr(look, '"');
    const char* b = a ? strchr(a + 1, '"') : nullptr;
    return (a && b) ? std::string(a + 1, size_t(b - a - 1)) : std::string(look);
}

/// Paints one small brush of the art list.
void PaintBrush(kCanvas& c, const kArtImage& brush)
{
    // The checks run in order and that order matters: rshealth comes before the rs...player test,
    // rsextralife is kept out of the life tokens so it reaches the messages, and rsweaponstatus
    // comes before the rsweapon prefix.
    const std::string name = brush.name;
    const float w = float(c.Width()), h = float(c.Height());
    // Needs the name to be longer than the suffix, so a name that is only "_p" does not count.
    auto ends = [&](const char* suffix) {
        return name.size() > strlen(suffix) && 0 == name.compare(name.size() - strlen(suffix), strlen(suffix), suffix);
    };
    if (name.compare(0, 5, "btnmm") == 0 || name.compare(0, 10, "btnmorebig") == 0) {
        ButtonState s = Normal;
        // The art list has the big button's _h pressed and _p highlighted.
        const bool big = name.compare(0, 10, "btnmorebig") == 0;
        if (ends("_p")) {
            s = big ? Highlighted : Pressed;
        } else if (ends("_h")) {
            s = big ? Pressed : Highlighted;
        } else if (ends("_d")) {
            s = Disabled;
        }
        Button(c, Quoted(brush.look), s);
    } else if (name.compare(0, 11, "btncontinue") == 0) {
        // The button writes its own text on the plate.
        Button(c, "", ends("_p") ? Pressed : Normal);
    } else if (name.compare(0, 16, "mission_options_") == 0) {
        Button(c, Quoted(brush.look), ends("_h") ? Highlighted : Normal);
    } else if (name == "black_alpha") {
        // The in-game windows lie over the whole level; they show it as it is.
        c.Set(0, 0, int(w), int(h), kRgbaHex(0x000000, 0.0f));
    } else if (name == "rspauseveil") {
        c.Set(0, 0, int(w), int(h), kRgbaHex(0x000000, 0.384f));
    } else if (name == "textcursor") {
        c.Set(0, 0, int(w), int(h), kRgbaHex(0xFFF0A8));
    } else if (name == "rspause") {
        c.RoundRect(8, 8, w - 8, h - 8, 30, kRgbaHex(0x0A0E1A, 0.7f));
        c.RoundFrame(8, 8, w - 8, h - 8, 30, 4, Gold);
        kArtText(c, "Pause", Title(int(h * 0.55f)), w * 0.5f, h * 0.47f, w - 60.0f);
    } else if (name == "rskanister") {
        FuelCan(c, 2, 2, w - 4, kRgbaHex(0x3EA030));
    } else if (name == "rshealth") {
        // The figure fills the frame but for its bottom edge, where the
        // heart hangs.
        HudFrame(c, kRgbaHex(0xE8302A));
        Heart(c, w * 0.5f, h * 0.86f, h * 0.16f, kRgbaHex(0x5A0A0A));
        Heart(c, w * 0.5f, h * 0.85f, h * 0.13f, kRgbaHex(0xE8302A));
    } else if (name.compare(0, 2, "rs") == 0 && name.find("player") != std::string::npos) {
        // For rsyellowplayer4 the colour is "yellow" and the damage is atoi("4") = 4; colours
        // other than yellow and red get a white frame.
        const size_t at = name.find("player");
        const std::string colour = name.substr(2, at - 2);
        const int damage = atoi(name.c_str() + at + 6);
        const kRgba frame = colour == "yellow" ? kRgbaHex(0xF6D23A) : (colour == "red" ? kRgbaHex(0xE03A2A) : kRgbaHex(0xF0F0F0));
        Portrait(c, frame, damage);
    } else if (ends("life") && name != "rsextralife") {
        // Drops the two-letter prefix and the four letters of "life": rsredlife gives substr(2, 3)
        // = "red".
        const std::string colour = name.substr(2, name.size() - 6);
        LifeToken(c, colour == "yellow" ? kRgbaHex(0xF6D23A) : (colour == "red" ? kRgbaHex(0xE03A2A) : kRgbaHex(0xF4F4F4)));
    } else if (name == "rsweaponstatus" || name == "rspointsonly") {
        HudFrame(c);
    } else if (name == "rsinfinity") {
        HudFrame(c);
        // Where the munition count stands, right of the weapon picture.
        c.Ring(w * 0.58f, h * 0.5f, h * 0.16f, 4, GoldLight);
        c.Ring(w * 0.77f, h * 0.5f, h * 0.16f, 4, GoldLight);
    } else if (name == "ingametime") {
        HudFrame(c);
        // The clock sits at the left end of the frame, with its centre half the height plus 4 px
        // in from the left; the two hands point up and down to the right.
        c.Disc(h * 0.5f + 4, h * 0.5f, h * 0.32f, kRgbaHex(0xF4F0E4));
        c.Ring(h * 0.5f + 4, h * 0.5f, h * 0.32f, 2.5f, Bronze);
        c.Line(h * 0.5f + 4, h * 0.5f, h * 0.5f + 4, h * 0.28f, 2, Ink);
        c.Line(h * 0.5f + 4, h * 0.5f, h * 0.66f + 4, h * 0.58f, 2, Ink);
    } else if (name.compare(0, 8, "rsweapon") == 0) {
        // rsweaponcanon gives "canon"; a suffix the icon does not know draws the grey cross.
        WeaponIcon(c, name.substr(8));
    } else if (name == "rsnothing") {
        WeaponIcon(c, "nothing");
    } else {
        // The on-screen messages: bad news red, good news gold, the rest green.
        const std::string text = Quoted(brush.look);
        if (name == "rsgameover" || name == "rsoutoftime" || name == "rshurryup" || name == "rstimerunning") {
            Message(c, text, kRgbaHex(0xFFB0A0), kRgbaHex(0xE0201A));
        } else if (name == "rsgetready" || name == "rslevelcom" || name == "rscloudlord" || name == "rsextralife") {
            Message(c, text, GoldLight, kRgbaHex(0xF0A020));
        } else {
            Message(c, text, kRgbaHex(0xE8FFC0), kRgbaHex(0x50C030));
        }
    }
}

//--- packing ------------------------------------------------------------------------
struct Placed
{
    // Points into the static art list, so kArtMakeSkin can find a Placed by comparing addresses.
    const kArtImage* brush;
    std::string texture;
    // Top-left pixel in the atlas; screens, which fill their own texture, keep 0, 0.
    int x, y;
    /// Painted wholly clear: the skin gives it no alpha, so the GUI draws
    /// no quad of it.
    bool clear = false;
};

// Scans every pixel and returns false at the first with any alpha above 0; a zero-sized canvas
// counts as clear.
bool IsClear(const kCanvas& c)
{
    for (int y = 0; y < c.Height(); y++) {
        for (int x = 0; x < c.Width(); x++) {
            if (c.At(x, y).a > 0.0f) {
                return false;
            }
        }
    }
    return true;
}

bool IsScreen(const kArtImage& b)
{
    // Only this exact size counts as a screen; any other brush goes into the atlas.
    return b.width == 1024 && b.height == 768;
}

/// Rows of brushes, tallest first, with a gutter between them.
std::vector<Placed> Pack(const std::vector<const kArtImage*>& brushes)
{
    // Shelf packing: the stable sort keeps the art list's order among equal heights, and each
    // row's height is that of its first, tallest brush. With widths 1000, 1000 and 100, the third
    // would start at x 2004, so it opens a new row at y = row + 2; a full atlas ends the run with
    // status 1.
    std::vector<const kArtImage*> order = brushes;
    std::stable_sort(order.begin(), order.end(), [](const kArtImage* a, const kArtImage* b) { return a->height > b->height; });
    std::vector<Placed> placed;
    int x = 0, y = 0, row = 0;
    for (const kArtImage* b : order) {
        if (x + b->width > AtlasSize) {
            x = 0;
            y += row + Gutter;
            row = 0;
        }
        if (y + b->height > AtlasSize) {
            fprintf(stderr, "mkart: the skin's atlas is full at brush '%s'\n", b->name);
            exit(1);
        }
        placed.push_back({ b, AtlasTexture, x, y });
        x += b->width + Gutter;
        row = std::max(row, b->height);
    }
    return placed;
}

std::string SkinScript(const std::vector<Placed>& brushes)
{
    // A fixed header creates the skin and sets its text colours; the brush lines go between
    // beginbrushes and endbrushes, and the script finally installs the skin.
    std::string s =
        "# The game's skin, made by mkart with its atlas and screens.\n"
        "set skin [/sys/servers/gui.newskin game]\n"
        "$skin.settextureprefix {textures:gui/}\n"
        "$skin.settexturepostfix {.dds}\n"
        "$skin.setactivewindowcolor 1 1 1 1\n"
        "$skin.setinactivewindowcolor 1 1 1 1\n"
        "$skin.settitletextcolor 1 0.94 0.66 1\n"
        "$skin.setbuttontextcolor 1 0.94 0.66 1\n"
        "$skin.setlabeltextcolor 1 1 1 1\n"
        "$skin.setentrytextcolor 1 1 1 1\n"
        "$skin.settextcolor 1 1 1 1\n"
        "$skin.setmenutextcolor 1 1 1 1\n"
        "$skin.setwindowborder 0 0 0 0\n"
        "$skin.beginbrushes\n";
    char line[200];
    for (const Placed& p : brushes) {
        // Each line holds name, texture, x, y, width and height, then 1 1 1, then the alpha flag:
        // 0 for a clear brush and 1 otherwise; lines come out in the order given.
        snprintf(line, sizeof(line), "$skin.addbrush %s %s %d %d %d %d 1 1 1 %d\n", p.brush->name, p.texture.c_str(),
                 p.x, p.y, p.brush->width, p.brush->height, p.clear ? 0 : 1);
        s += line;
    }
    s += "$skin.endbrushes\n"
         "/sys/servers/gui.setskin $skin\n"
         "set skin\n";
    return s;
}

//--- the art list's textures --------------------------------------------------------
kCanvas StartPicture()
{
    // The loading picture is a full 1024 by 768 scene drawn with the same helpers as the screens.
    kCanvas c(1024, 768);
    SkyBackground(c, 0x0E1A3A, 0x3A6AB0, 37);
    HillsBand(c, 690, 30, 0x1E3A26, 7);
    KiteSilhouette(c, 512, 470, 30, kRgbaHex(0xC02A24), kRgbaHex(0x3A1A10));
    kArtText(c, "Get ready!", Title(120), 512, 200, 940);
    kArtText(c, "Loading the next part...", Plain(34, GoldLight), 512, 700, 800);
    return c;
}

kCanvas MenuTexture(const std::string& name)
{
    kCanvas c(256, 256);
    // The active frame is more opaque, with a thicker, lighter edge and lighter corner studs.
    if (name == "MenuInOut" || name == "MenuInOutactive") {
        const bool active = name == "MenuInOutactive";
        c.RoundRect(8, 8, 248, 248, 28, kRgbaHex(0x0E1424, active ? 0.85f : 0.7f));
        c.RoundFrame(8, 8, 248, 248, 28, active ? 8 : 5, active ? GoldLight : Gold);
        for (int i = 0; i < 4; i++) {
            const float x = (i & 1) ? 224.0f : 32.0f, y = (i & 2) ? 224.0f : 32.0f;
            c.Disc(x, y, 10, active ? GoldLight : Bronze);
        }
        return c;
    }
    // Other names lose their first four characters, so MenuHelp draws "Help" on a band across the
    // middle.
    const std::string word = name.substr(4);
    c.RoundRect(4, 80, 252, 176, 24, kRgbaHex(0x0E1424, 0.75f));
    c.RoundFrame(4, 80, 252, 176, 24, 4, Gold);
    kArtText(c, word, Title(56), 128, 126, 230);
    return c;
}

/// "textures:gui/MenuHelp.dds" gives MenuHelp.
std::string BaseName(const char* file)
{
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept; with no
    // dot, substr up to npos keeps the rest.
    std::string s = file;
    const size_t slash = s.rfind('/');
    s = s.substr(slash + 1);
    return s.substr(0, s.rfind('.'));
}

void AddGuiTexture(kArtFiles& files, const std::string& name, const kCanvas& canvas, kDdsWriter::Format format)
{
    // The GUI draws its textures one to one: no mip levels.
    kArtAddTexture(files, name, canvas, format, 1);
}

} // namespace

// Each screen texture is named screens/<brush name> and stored as DXT1; the atlas uses DXT5. Pack
// runs before any painting, and each clear flag is set after its brush is painted, before
// SkinScript reads it.
void kArtMakeSkin(kArtFiles& files)
{
    std::vector<const kArtImage*> small;
    std::vector<Placed> all;
    for (int i = 0; i < kArtBrushesSize; i++) {
        const kArtImage& b = kArtBrushes[i];
        if (IsScreen(b)) {
            const std::string texture = std::string("screens/") + b.name;
            AddGuiTexture(files, "textures:gui/" + texture + ".dds", Screen(b.name), kDdsWriter::DXT1);
            all.push_back({ &b, texture, 0, 0 });
        } else {
            small.push_back(&b);
        }
    }
    std::vector<Placed> packed = Pack(small);
    kCanvas atlas(AtlasSize, AtlasSize);
    for (Placed& p : packed) {
        kCanvas brush(p.brush->width, p.brush->height);
        PaintBrush(brush, *p.brush);
        p.clear = IsClear(brush);
        // The gutter right of and below a brush repeats its edge: a brush's uv
        // rectangle ends on its last pixel's outer edge, so a scaled brush
        // filters in the pixels beyond it.
        const int w = p.brush->width, h = p.brush->height;
        // The bounds are inclusive, so x == w and y == h copy the clamped last column and row one
        // pixel further, into the gutter; the AtlasSize tests stop the copy at the atlas edge.
        for (int y = 0; y <= h && p.y + y < AtlasSize; y++) {
            for (int x = 0; x <= w && p.x + x < AtlasSize; x++) {
                atlas.Set(p.x + x, p.y + y, p.x + x + 1, p.y + y + 1, brush.At(std::min(x, w - 1), std::min(y, h - 1)));
            }
        }
    }
    all.insert(all.end(), packed.begin(), packed.end());
    AddGuiTexture(files, std::string("textures:gui/") + AtlasTexture + ".dds", atlas, kDdsWriter::DXT5);
    // The brushes in the art list's order.
    std::vector<Placed> ordered;
    // For each art-list entry, its Placed is found by address in all, which holds each brush once;
    // a manifest line is written for every brush.
    for (int i = 0; i < kArtBrushesSize; i++) {
        for (const Placed& p : all) {
            if (p.brush == &kArtBrushes[i]) {
                ordered.push_back(p);
            }
        }
        files.Manifest(std::string("brush ") + kArtBrushes[i].name);
    }
    files.Add("home:export/gui/gameskin.tcl", SkinScript(ordered));

    for (int i = 0; i < kArtTexturesSize; i++) {
        const kArtImage& t = kArtTextures[i];
        const std::string base = BaseName(t.name);
        // Only the texture whose base name is start gets the loading picture, stored as DXT1; all
        // the others are menu textures written uncompressed as A8R8G8B8.
        const kCanvas picture = (base == "start") ? StartPicture() : MenuTexture(base);
        AddGuiTexture(files, t.name, picture, base == "start" ? kDdsWriter::DXT1 : kDdsWriter::A8R8G8B8);
    }
}

// mkskin: makes the GUI's default skin, the look of the system GUI's tool
// windows: one texture atlas of procedurally drawn brushes, a plain white
// texture, and the Tcl script that defines the skin's brushes on the atlas.
//
//     mkskin <export folder>
//
// writes <export>/textures/gui/system.dds, <export>/textures/gui/white.dds
// and <export>/gui/systemskin.tcl. The script creates the skin "system"
// and makes it the GUI server's system skin; run it in OnGuiServerOpen.
#include "content/kddswriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{

const uint32_t AtlasWidth = 1024;
const uint32_t AtlasHeight = 512;

/// 0xAARRGGBB.
uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

/// Each channel of c scaled by f (alpha kept), clamped.
uint32_t Shade(uint32_t c, float f)
{
    auto ch = [&](int shift) {
        const float v = float((c >> shift) & 0xFF) * f;
        return int(v > 255.0f ? 255.0f : v);
    };
    return Argb(int(c >> 24), ch(16), ch(8), ch(0));
}

struct Rect
{
    int x, y, w, h;
};

class Painter
{
public:
    explicit Painter(kDdsWriter::Image& img) : image(img) {}

    void Fill(const Rect& r, uint32_t c)
    {
        for (int y = r.y; y < r.y + r.h; y++) {
            for (int x = r.x; x < r.x + r.w; x++) {
                this->Put(x, y, c);
            }
        }
    }
    /// A one-pixel frame in one colour.
    void Frame(const Rect& r, uint32_t c)
    {
        this->Fill({ r.x, r.y, r.w, 1 }, c);
        this->Fill({ r.x, r.y + r.h - 1, r.w, 1 }, c);
        this->Fill({ r.x, r.y, 1, r.h }, c);
        this->Fill({ r.x + r.w - 1, r.y, 1, r.h }, c);
    }
    /// A raised (or, pressed, sunken) face with a dark outline.
    void Bevel(const Rect& r, uint32_t face, bool pressed)
    {
        this->Fill(r, face);
        const uint32_t light = Shade(face, 1.35f);
        const uint32_t dark = Shade(face, 0.6f);
        const uint32_t topLeft = pressed ? dark : light;
        const uint32_t bottomRight = pressed ? light : dark;
        this->Fill({ r.x + 1, r.y + 1, r.w - 2, 1 }, topLeft);
        this->Fill({ r.x + 1, r.y + 1, 1, r.h - 2 }, topLeft);
        this->Fill({ r.x + 1, r.y + r.h - 2, r.w - 2, 1 }, bottomRight);
        this->Fill({ r.x + r.w - 2, r.y + 1, 1, r.h - 2 }, bottomRight);
        this->Frame(r, Argb(255, 40, 44, 52));
    }
    /// A line of thickness 1.5 px from (x0, y0) to (x1, y1), inside r.
    void Line(const Rect& r, float x0, float y0, float x1, float y1, uint32_t c)
    {
        this->Shape(r, c, [&](float px, float py) {
            const float dx = x1 - x0;
            const float dy = y1 - y0;
            const float len2 = dx * dx + dy * dy;
            float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float ex = x0 + t * dx - px;
            const float ey = y0 + t * dy - py;
            return ex * ex + ey * ey <= 0.75f * 0.75f;
        });
    }
    /// Every pixel centre of r (relative to r's corner) that inside accepts.
    void Shape(const Rect& r, uint32_t c, const std::function<bool(float, float)>& inside)
    {
        for (int y = 0; y < r.h; y++) {
            for (int x = 0; x < r.w; x++) {
                if (inside(float(x) + 0.5f, float(y) + 0.5f)) {
                    this->Put(r.x + x, r.y + y, c);
                }
            }
        }
    }
    void Put(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && uint32_t(x) < this->image.width && uint32_t(y) < this->image.height) {
            this->image.At(uint32_t(x), uint32_t(y)) = c;
        }
    }

private:
    kDdsWriter::Image& image;
};

//--- the look -------------------------------------------------------------------------
const uint32_t Face = Argb(255, 150, 160, 178);
const uint32_t Panel = Argb(235, 200, 206, 216);
const uint32_t Title = Argb(255, 52, 84, 140);
const uint32_t Ink = Argb(255, 24, 28, 36);
const uint32_t Field = Argb(255, 250, 250, 250);
const uint32_t Selection = Argb(255, 70, 110, 190);

enum State
{
    Normal,
    Highlight,
    Pressed,
};

const char* const StateSuffix[] = { "_n", "_h", "_p" };

uint32_t StateFace(uint32_t face, State s)
{
    return s == Highlight ? Shade(face, 1.15f) : (s == Pressed ? Shade(face, 0.85f) : face);
}

typedef std::function<void(Painter&, const Rect&, State)> Glyph;

void Arrow(Painter& p, const Rect& r, int dir)
{
    // dir: 0 up, 1 down, 2 left, 3 right; a triangle in the middle half.
    const float w = float(r.w);
    const float h = float(r.h);
    p.Shape(r, Ink, [=](float x, float y) {
        float u = (x - w * 0.5f) / (w * 0.3f);
        float v = (y - h * 0.5f) / (h * 0.3f);
        if (dir >= 2) {
            std::swap(u, v);
        }
        if (1 == dir || 3 == dir) {
            v = -v;
        }
        return v >= -1.0f && v <= 1.0f && std::fabs(u) <= (v + 1.0f) * 0.5f;
    });
}

/// One tool icon's symbol, by index.
void ToolSymbol(Painter& p, const Rect& r, int tool)
{
    const float w = float(r.w);
    const float h = float(r.h);
    switch (tool) {
    case 0: // console: a prompt
        p.Line(r, 8, 10, 14, 16, Ink);
        p.Line(r, 14, 16, 8, 22, Ink);
        p.Line(r, 16, 22, 24, 22, Ink);
        break;
    case 1: // scene control: a sun
        p.Shape(r, Ink, [=](float x, float y) {
            const float d = std::hypot(x - w / 2, y - h / 2);
            return d < 5.0f || (d > 8.0f && d < 9.5f);
        });
        break;
    case 2: // watcher: lines of values
        for (int i = 0; i < 4; i++) {
            p.Line(r, 8, float(9 + 5 * i), float(24 - 3 * i), float(9 + 5 * i), Ink);
        }
        break;
    case 3: // display adjustment: a half-filled circle
        p.Shape(r, Ink, [=](float x, float y) {
            const float d = std::hypot(x - w / 2, y - h / 2);
            return d < 9.0f && (x < w / 2 || d > 7.5f);
        });
        break;
    case 4: // graphics browser: a tree
        p.Line(r, 10, 8, 10, 24, Ink);
        p.Line(r, 10, 13, 22, 13, Ink);
        p.Line(r, 10, 21, 22, 21, Ink);
        break;
    case 5: // hide the system GUI: a closed eye
        p.Shape(r, Ink, [=](float x, float y) {
            const float dx = (x - w / 2) / 10.0f;
            const float dy = (y - h / 2) / 5.0f;
            const float d = dx * dx + dy * dy;
            return d < 1.0f && d > 0.55f && y > h / 2;
        });
        break;
    case 6: // quit: a cross
        p.Line(r, 9, 9, 23, 23, Ink);
        p.Line(r, 23, 9, 9, 23, Ink);
        break;
    case 7: // system information: an "i"
        p.Fill({ r.x + 15, r.y + 8, 2, 3 }, Ink);
        p.Fill({ r.x + 15, r.y + 13, 2, 11 }, Ink);
        break;
    default: // texture browser: a checkerboard
        p.Shape(r, Ink, [=](float x, float y) {
            return x > 8 && x < 24 && y > 8 && y < 24 && ((int(x - 8) / 4 + int(y - 8) / 4) & 1);
        });
        break;
    }
}

struct Brush
{
    std::string name;
    Rect rect;
};

/// Lays the brushes out on the atlas left to right in rows and paints them.
class Atlas
{
public:
    Atlas() : image(AtlasWidth, AtlasHeight, 0x00000000), painter(image) {}

    /// A brush of size w x h painted by paint, placed in the current row.
    void Add(const std::string& name, int w, int h, const std::function<void(Painter&, const Rect&)>& paint)
    {
        // One pixel of air between brushes keeps filtering from bleeding.
        if (this->x + w > int(AtlasWidth)) {
            this->x = 0;
            this->y += this->rowHeight + 1;
            this->rowHeight = 0;
        }
        const Rect r = { this->x, this->y, w, h };
        if (r.y + r.h > int(AtlasHeight)) {
            fprintf(stderr, "mkskin: the atlas is full at brush '%s'\n", name.c_str());
            exit(1);
        }
        paint(this->painter, r);
        this->ExtendEdges(r);
        this->brushes.push_back({ name, r });
        this->x += w + 1;
        this->rowHeight = h > this->rowHeight ? h : this->rowHeight;
    }
    /// Three brushes name_n, name_h, name_p.
    void AddStates(const std::string& name, int w, int h, const Glyph& paint)
    {
        for (int s = Normal; s <= Pressed; s++) {
            this->Add(name + StateSuffix[s], w, h,
                      [&](Painter& p, const Rect& r) { paint(p, r, State(s)); });
        }
    }

    kDdsWriter::Image image;
    Painter painter;
    std::vector<Brush> brushes;

private:
    /// Copies the brush's right column and bottom row into the air beside
    /// them. A brush's uv rectangle ends on its last pixel's outer edge, so
    /// a stretched brush filters half of that pixel with its neighbour;
    /// transparent air there darkens every magnified brush's right and
    /// bottom edges.
    void ExtendEdges(const Rect& r)
    {
        for (int y = r.y; y < r.y + r.h; y++) {
            this->painter.Put(r.x + r.w, y, this->Pixel(r.x + r.w - 1, y));
        }
        for (int x = r.x; x <= r.x + r.w; x++) {
            this->painter.Put(x, r.y + r.h, this->Pixel(x, r.y + r.h - 1));
        }
    }
    uint32_t Pixel(int x, int y)
    {
        const uint32_t cx = uint32_t(x) < this->image.width ? uint32_t(x) : this->image.width - 1;
        const uint32_t cy = uint32_t(y) < this->image.height ? uint32_t(y) : this->image.height - 1;
        return this->image.At(cx, cy);
    }

    int x = 0;
    int y = 0;
    int rowHeight = 0;
};

void PaintAtlas(Atlas& a)
{
    // Windows stretch their brush over hundreds of pixels: a small one
    // would smear its one-pixel frame into a wide shadow.
    a.Add("window", 128, 128, [](Painter& p, const Rect& r) {
        p.Fill(r, Panel);
        p.Frame(r, Ink);
    });
    a.Add("titlebar", 64, 20, [](Painter& p, const Rect& r) { p.Bevel(r, Title, false); });
    a.AddStates("close", 16, 16, [](Painter& p, const Rect& r, State s) {
        p.Bevel(r, StateFace(Face, s), Pressed == s);
        p.Line(r, 4.5f, 4.5f, 11.5f, 11.5f, Ink);
        p.Line(r, 11.5f, 4.5f, 4.5f, 11.5f, Ink);
    });
    a.AddStates("size", 16, 16, [](Painter& p, const Rect& r, State s) {
        p.Fill(r, StateFace(Panel, s));
        for (int i = 0; i < 3; i++) {
            p.Line(r, float(14 - 4 * i), 14.0f, 14.0f, float(14 - 4 * i), Ink);
        }
    });
    a.AddStates("button", 64, 20, [](Painter& p, const Rect& r, State s) {
        p.Bevel(r, StateFace(Face, s), Pressed == s);
    });
    const char* const arrows[] = { "arrowup", "arrowdown", "arrowleft", "arrowright" };
    for (int d = 0; d < 4; d++) {
        a.AddStates(arrows[d], 16, 16, [d](Painter& p, const Rect& r, State s) {
            p.Bevel(r, StateFace(Face, s), Pressed == s);
            Arrow(p, r, d);
        });
    }
    a.Add("sliderhori_bg", 64, 16, [](Painter& p, const Rect& r) { p.Bevel(r, Shade(Panel, 0.8f), true); });
    a.Add("slidervert_bg", 16, 64, [](Painter& p, const Rect& r) { p.Bevel(r, Shade(Panel, 0.8f), true); });
    a.AddStates("sliderknobhori", 16, 16, [](Painter& p, const Rect& r, State s) {
        p.Bevel(r, StateFace(Face, s), false);
    });
    a.AddStates("sliderknobvert", 16, 16, [](Painter& p, const Rect& r, State s) {
        p.Bevel(r, StateFace(Face, s), false);
    });
    a.AddStates("textentry", 128, 20, [](Painter& p, const Rect& r, State s) {
        p.Fill(r, StateFace(Field, s == Pressed ? Highlight : s));
        p.Frame(r, Shade(Face, 0.6f));
    });
    a.Add("textcursor", 2, 16, [](Painter& p, const Rect& r) { p.Fill(r, Ink); });
    a.Add("list_background", 128, 128, [](Painter& p, const Rect& r) {
        p.Fill(r, Field);
        p.Frame(r, Shade(Face, 0.6f));
    });
    a.Add("list_selection", 32, 16, [](Painter& p, const Rect& r) { p.Fill(r, Selection); });
    a.Add("menu_n", 64, 20, [](Painter& p, const Rect& r) { p.Fill(r, Panel); });
    a.Add("menu_h", 64, 20, [](Painter& p, const Rect& r) { p.Fill(r, Selection); });
    a.Add("dragbox", 32, 32, [](Painter& p, const Rect& r) {
        p.Fill(r, Argb(64, 70, 110, 190));
        p.Frame(r, Selection);
    });
    a.Add("white", 8, 8, [](Painter& p, const Rect& r) { p.Fill(r, Argb(255, 255, 255, 255)); });
    a.Add("pink", 8, 8, [](Painter& p, const Rect& r) { p.Fill(r, Argb(255, 255, 128, 192)); });
    a.Add("bgmessagebox", 64, 32, [](Painter& p, const Rect& r) {
        p.Fill(r, Panel);
        p.Frame(r, Ink);
    });
    a.Add("bg300x150", 300, 150, [](Painter& p, const Rect& r) {
        p.Fill(r, Panel);
        p.Frame(r, Ink);
    });
    // The colour picker's field: its hexagon, coloured as the picker maps
    // points to colours (red at the right point, green upper left, blue
    // lower left, white in the middle).
    a.Add("colorhex", 128, 128, [](Painter& p, const Rect& r) {
        const float aspect = 141.0f / 170.0f;
        const float turn = 2.0943951f;
        const float k = std::tan(turn) / aspect;
        auto channel = [](float x, float y) {
            x = std::fmin(std::fmax(x, 0.0f), 1.0f);
            y = std::fmin(std::fmax(y, 0.0f), 1.0f);
            const float g = x - 0.5f * std::fabs(y - 0.5f);
            return g < 0.0f ? 0.0f : (g <= 0.5f ? 2.0f * g : 1.0f);
        };
        for (int py = 0; py < r.h; py++) {
            for (int px = 0; px < r.w; px++) {
                const float u = (float(px) + 0.5f) / float(r.w);
                const float v = (float(py) + 0.5f) / float(r.h);
                if (!(v > 0.5f + k * u && v < 0.5f - k * u && v > 0.5f + k * (1.0f - u)
                      && v < 0.5f - k * (1.0f - u))) {
                    continue;
                }
                float x = u * 1.1f - 0.05f;
                float y = v * 1.1f - 0.05f;
                float rgb[3];
                for (int i = 0; i < 3; i++) {
                    rgb[i] = channel(x, y);
                    const float dx = x - 0.5f;
                    const float dy = (y - 0.5f) * aspect;
                    x = dx * std::cos(turn) - dy * std::sin(turn) + 0.5f;
                    y = (dx * std::sin(turn) + dy * std::cos(turn)) / aspect + 0.5f;
                }
                const float m = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
                const float s = m > 0.0f ? 255.0f / m : 0.0f;
                p.Put(r.x + px, r.y + py,
                      Argb(255, int(rgb[0] * s), int(rgb[1] * s), int(rgb[2] * s)));
            }
        }
    });
    a.AddStates("tabbutton", 64, 20, [](Painter& p, const Rect& r, State s) {
        // The pressed tab is the open one: it merges with the panel below.
        p.Bevel(r, StateFace(s == Pressed ? Panel : Face, s == Pressed ? Normal : s), false);
    });
    const char* const tools[] = {
        "console", "contrwindow", "dbgwindow", "disp", "gfxbrowser",
        "hidegui", "quit", "syswindow", "texbrowser",
    };
    for (int t = 0; t < 9; t++) {
        a.AddStates(tools[t], 32, 32, [t](Painter& p, const Rect& r, State s) {
            p.Bevel(r, StateFace(Face, s), Pressed == s);
            ToolSymbol(p, r, t);
        });
    }
}

std::string SkinScript(const std::vector<Brush>& brushes)
{
    std::string s =
        "# The default skin of the system GUI, made by mkskin with its atlas.\n"
        "set skin [/sys/servers/gui.newskin system]\n"
        "$skin.settextureprefix {textures:gui/}\n"
        "$skin.settexturepostfix {.dds}\n"
        "$skin.setactivewindowcolor 1 1 1 1\n"
        "$skin.setinactivewindowcolor 0.8 0.8 0.8 1\n"
        "$skin.settitletextcolor 1 1 1 1\n"
        "$skin.setbuttontextcolor 0 0 0 1\n"
        "$skin.setlabeltextcolor 0 0 0 1\n"
        "$skin.setentrytextcolor 0 0 0 1\n"
        "$skin.settextcolor 0 0 0 1\n"
        "$skin.setmenutextcolor 0 0 0 1\n"
        "$skin.setwindowborder 0.005 0.005 0.005 0.005\n"
        "$skin.beginbrushes\n";
    char line[160];
    for (const Brush& b : brushes) {
        snprintf(line, sizeof(line), "$skin.addbrush %s system %d %d %d %d 1 1 1 1\n",
                 b.name.c_str(), b.rect.x, b.rect.y, b.rect.w, b.rect.h);
        s += line;
    }
    s += "$skin.endbrushes\n"
         "/sys/servers/gui.setsystemskin $skin\n"
         "set skin\n";
    return s;
}

bool MakeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || '/' == path[i]) {
            const std::string dir = path.substr(0, i);
            if (0 != mkdir(dir.c_str(), 0755) && EEXIST != errno) {
                return false;
            }
        }
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text)
{
    // Written beside and renamed, so a failed run leaves no half file.
    const std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return (0 == fclose(f)) && ok && 0 == rename(tmp.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkskin <export folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string texDir = root + "/textures/gui";
    const std::string scriptDir = root + "/gui";
    if (!MakeDirs(texDir) || !MakeDirs(scriptDir)) {
        fprintf(stderr, "mkskin: cannot make the folders below '%s'\n", root.c_str());
        return 1;
    }
    Atlas atlas;
    PaintAtlas(atlas);
    kDdsWriter atlasWriter(kDdsWriter::A8R8G8B8);
    atlasWriter.AddFace(atlas.image);
    kDdsWriter whiteWriter(kDdsWriter::A8R8G8B8);
    whiteWriter.AddFace(kDdsWriter::Image(8, 8, 0xFFFFFFFF));
    const std::string scriptPath = scriptDir + "/systemskin.tcl";
    const struct
    {
        bool ok;
        std::string path;
    } results[] = {
        { atlasWriter.Save(texDir + "/system.dds"), texDir + "/system.dds" },
        { whiteWriter.Save(texDir + "/white.dds"), texDir + "/white.dds" },
        { WriteText(scriptPath, SkinScript(atlas.brushes)), scriptPath },
    };
    for (const auto& r : results) {
        if (!r.ok) {
            fprintf(stderr, "mkskin: cannot write '%s'\n", r.path.c_str());
            return 1;
        }
    }
    return 0;
}

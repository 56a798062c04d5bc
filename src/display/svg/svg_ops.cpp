#include "display/svg/svg_ops.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kit.h"

namespace virda {

namespace {

// One recorded mark in screen pixels, edges inclusive: a filled box, or a line between two
// pixel centres that is neither horizontal nor vertical.
struct Mark {
    enum Kind : uint8_t { box, slant } kind;
    uint8_t colour;  // palette index
    int x1, y1, x2, y2;
};

struct Record {
    DisplayOps under{};
    DisplayOps table{};
    std::vector<Mark> marks;
};

Record rec;

// The palette index the screen shows for a colour: on a one-bit display every colour but 0
// lights the pixel.
uint8_t shown(int colour) {
    if (rec.under.colour_mask() == 1) return colour != 0 ? 15 : 0;
    return static_cast<uint8_t>(colour & 15);
}

PortState port() {
    PortState s;
    rec.under.get_port_state(&s);
    return s;
}

// A rectangle of the current port, cut to its clip, onto the screen.
void add_box(const Rect& r, int colour) {
    const PortState p = port();
    if (p.write_mode != WriteMode::replace) return;
    const int left = std::max(r.left, p.clip.left), right = std::min(r.right, p.clip.right);
    const int top = std::max(r.top, p.clip.top), bottom = std::min(r.bottom, p.clip.bottom);
    if (left > right || top > bottom) return;
    rec.marks.push_back({Mark::box, shown(colour), left + p.origin_x, top + p.origin_y,
                         right + p.origin_x, bottom + p.origin_y});
}

void add_line(int x1, int y1, int x2, int y2) {
    const PortState p = port();
    if (p.write_mode != WriteMode::replace) return;
    x1 += p.origin_x, x2 += p.origin_x, y1 += p.origin_y, y2 += p.origin_y;
    const uint8_t c = shown(p.pen_colour);
    if (x1 == x2 || y1 == y2) {
        rec.marks.push_back(
            {Mark::box, c, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    } else {
        rec.marks.push_back({Mark::slant, c, x1, y1, x2, y2});
    }
}

void set_display(int mode) {
    rec.under.set_display(mode);
    if (mode != 0) {
        // Graphics on clears the screen to colour 0.
        rec.marks.clear();
        Rect whole;
        rec.under.screen_rect(&whole);
        rec.marks.push_back({Mark::box, 0, whole.left, whole.top, whole.right, whole.bottom});
    }
}

void erase_rect(const Rect* r) {
    if (r) add_box(*r, port().back_colour);
    rec.under.erase_rect(r);
}

void clear_rect(const Rect* r, int colour) {
    if (r) add_box(*r, colour);
    rec.under.clear_rect(r, colour);
}

void paint_rect(const Rect* r) {
    if (r) add_box(*r, port().pen_colour);
    rec.under.paint_rect(r);
}

void frame_rect(const Rect* r) {
    if (r && r->left <= r->right && r->top <= r->bottom) {
        const int c = port().pen_colour;
        add_box({r->left, r->top, r->right, r->top}, c);
        add_box({r->left, r->bottom, r->right, r->bottom}, c);
        add_box({r->left, r->top, r->left, r->bottom}, c);
        add_box({r->right, r->top, r->right, r->bottom}, c);
    }
    rec.under.frame_rect(r);
}

void line_to(int16_t x, int16_t y) {
    const PortState p = port();
    add_line(p.pen_x, p.pen_y, x, y);
    rec.under.line_to(x, y);
}

void solid_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    // The kit's line takes the pen colour; its position is where the line ends.
    add_line(x1, y1, x2, y2);
    rec.under.solid_line(x1, y1, x2, y2, colour);
}

// ---- The document ----------------------------------------------------------------------

// Successive boxes of one row each, on rows one after another and overlapping, are the scan
// lines of one filled outline: they become one polygon with a stepped edge.
struct Outline {
    uint8_t colour = 0;
    int step = 0;  // +1 or -1 once two rows are in
    std::vector<Mark> rows;
};

// More spans in one row than this and the oldest outline is written out.
constexpr size_t MAX_OPEN_OUTLINES = 8;

bool continues(const Outline& o, const Mark& m) {
    if (o.rows.empty() || m.kind != Mark::box || m.y1 != m.y2 || m.colour != o.colour) return false;
    const Mark& last = o.rows.back();
    if (last.y1 != last.y2) return false;
    const int dy = m.y1 - last.y1;
    if (dy != 1 && dy != -1) return false;
    if (o.step != 0 && dy != o.step) return false;
    return m.x1 <= last.x2 + 1 && m.x2 >= last.x1 - 1;
}

void append_point(std::vector<std::pair<int, int>>& pts, int x, int y) {
    if (!pts.empty() && pts.back() == std::make_pair(x, y)) return;
    // A point on the straight run of the two before it adds nothing.
    if (pts.size() >= 2) {
        const auto& a = pts[pts.size() - 2];
        const auto& b = pts.back();
        if ((a.first == b.first && b.first == x) || (a.second == b.second && b.second == y)) {
            pts.back() = {x, y};
            return;
        }
    }
    pts.emplace_back(x, y);
}

// The outline as a path: down the right edges, back up the left ones (clockwise on the
// screen, like the boxes, so that overlapping shapes of one path stay filled).
std::string outline_path(std::vector<Mark> rows) {
    std::sort(rows.begin(), rows.end(), [](const Mark& a, const Mark& b) { return a.y1 < b.y1; });
    std::vector<std::pair<int, int>> pts;
    for (const Mark& r : rows) {
        append_point(pts, r.x2 + 1, r.y1);
        append_point(pts, r.x2 + 1, r.y1 + 1);
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        append_point(pts, it->x1, it->y1 + 1);
        append_point(pts, it->x1, it->y1);
    }
    std::string d;
    char buf[32];
    for (size_t i = 0; i < pts.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%c%d %d", i == 0 ? 'M' : 'L', pts[i].first, pts[i].second);
        d += buf;
    }
    return d + "Z";
}

std::string colour_text(uint8_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", kit::PALETTE[c & 15]);
    return buf;
}

bool outside(const Mark& m, const Rect& v) {
    return std::max(m.x1, m.x2) < v.left || std::min(m.x1, m.x2) > v.right ||
           std::max(m.y1, m.y2) < v.top || std::min(m.y1, m.y2) > v.bottom;
}

// Marks of one colour and kind drawn one after another share one path element.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    void add(bool filled, uint8_t colour, const std::string& d) {
        if (!open_ || filled != filled_ || colour != colour_) {
            close();
            out_ += filled ? "<path fill=\"" + colour_text(colour) + "\" d=\""
                           : "<path fill=\"none\" stroke=\"" + colour_text(colour) +
                                 "\" stroke-width=\"1\" stroke-linecap=\"square\" d=\"";
            open_ = true, filled_ = filled, colour_ = colour;
        }
        out_ += d;
    }
    void close() {
        if (open_) out_ += "\"/>\n";
        open_ = false;
    }

  private:
    std::string& out_;
    bool open_ = false, filled_ = false;
    uint8_t colour_ = 0;
};

}  // namespace

const DisplayOps& svg_display_ops(const DisplayOps& under) {
    rec.under = under;
    rec.marks.clear();
    DisplayOps t = under;
    t.set_display = set_display;
    t.erase_rect = erase_rect;
    t.clear_rect = clear_rect;
    t.paint_rect = paint_rect;
    t.frame_rect = frame_rect;
    t.line_to = line_to;
    t.solid_line = solid_line;
    rec.table = t;
    return rec.table;
}

void reset_svg_record() {
    rec.marks.clear();
    rec.marks.shrink_to_fit();
}

std::string svg_document(const Rect& view) {
    const int w = view.right - view.left + 1, h = view.bottom - view.top + 1;
    std::string out;
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"%d %d %d %d\" shape-rendering=\"crispEdges\">\n",
                  w, h, view.left, view.top, w, h);
    out += head;
    Writer writer(out);
    // The scan lines of one fill come row by row, the spans of a row in turn; each span goes
    // on the outline it continues. All open outlines have one colour, so the order in which
    // they are written does not show.
    std::vector<Outline> open;
    auto flush = [&] {
        for (const Outline& o : open) writer.add(true, o.colour, outline_path(o.rows));
        open.clear();
    };
    char buf[96];
    for (const Mark& m : rec.marks) {
        if (outside(m, view)) continue;
        const bool row = m.kind == Mark::box && m.y1 == m.y2;
        if (!row || (!open.empty() && open.front().colour != m.colour)) flush();
        if (row) {
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](const Outline& o) { return continues(o, m); });
            if (it != open.end()) {
                it->step = m.y1 - it->rows.back().y1;
                it->rows.push_back(m);
                continue;
            }
            if (open.size() == MAX_OPEN_OUTLINES) {
                writer.add(true, open.front().colour, outline_path(open.front().rows));
                open.erase(open.begin());
            }
            open.push_back(Outline{m.colour, 0, {m}});
            continue;
        }
        if (m.kind == Mark::box) {
            std::snprintf(buf, sizeof buf, "M%d %dh%dv%dh%dZ", m.x1, m.y1, m.x2 - m.x1 + 1,
                          m.y2 - m.y1 + 1, -(m.x2 - m.x1 + 1));
            writer.add(true, m.colour, buf);
        } else {
            // Between pixel centres; the square caps cover the end pixels.
            std::snprintf(buf, sizeof buf, "M%.1f %.1fL%.1f %.1f", m.x1 + 0.5, m.y1 + 0.5,
                          m.x2 + 0.5, m.y2 + 0.5);
            writer.add(false, m.colour, buf);
        }
    }
    flush();
    writer.close();
    out += "</svg>\n";
    return out;
}

}  // namespace virda

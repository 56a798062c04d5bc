#include "render/fill.h"

#include <algorithm>
#include <cmath>

#include "geometry/clip.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "services/shell_state.h"

namespace virda {

namespace {

struct Corner {
    int32_t x, y;  // y is the scan coordinate, x the span coordinate (exchanged when swapped)
};

struct Edge {
    int32_t y_max = 0, y_min = 0;
    double x_at = 0;  // x at the end with the larger y, then the x on the current scan line
    double slope = 0;
};

struct EdgeTable {
    Edge edges[POLYGON_MAX_CORNERS];
    int count = 0;
    int activated = 0;                     // entries [0, activated) have been activated
    int active[POLYGON_MAX_CORNERS] = {};  // indexes of the active edges, sorted by x_at
    int active_count = 0;
};

bool same(const Corner& a, const Corner& b) {
    return a.x == b.x && a.y == b.y;
}

void line(const Corner& a, const Corner& b, int16_t colour) {
    LineOp op = draw_ops.draw_line_solid;
    if (render.scan_swapped) {
        op(a.y, a.x, b.y, b.x, colour);
    } else {
        op(a.x, a.y, b.x, b.y, colour);
    }
}

void insert_edge(EdgeTable& t, const Corner& a, const Corner& b) {
    if (a.y == b.y) return;
    const Corner& hi = a.y > b.y ? a : b;
    const Corner& lo = a.y > b.y ? b : a;
    Edge e;
    e.y_max = hi.y;
    e.y_min = lo.y;
    e.x_at = hi.x;
    e.slope = (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
    // After every entry with an equal or greater y_max.
    int at = t.count;
    while (at > 0 && t.edges[at - 1].y_max < e.y_max) --at;
    for (int i = t.count; i > at; --i) t.edges[i] = t.edges[i - 1];
    t.edges[at] = e;
    ++t.count;
}

void activate_and_advance(EdgeTable& t, int64_t y) {
    while (t.activated < t.count && t.edges[t.activated].y_max >= y) {
        Edge& e = t.edges[t.activated];
        // Onto the line above, so that the advance below brings it to this line.
        e.x_at += std::trunc(static_cast<double>(y + 1 - e.y_max) * e.slope);
        e.slope = -e.slope;
        t.active[t.active_count++] = t.activated++;
    }
    int kept = 0;
    for (int i = 0; i < t.active_count; ++i) {
        Edge& e = t.edges[t.active[i]];
        if (y > e.y_min) {
            e.x_at += e.slope;
            t.active[kept++] = t.active[i];
        }
    }
    t.active_count = kept;
    for (int i = 1; i < t.active_count; ++i) {
        for (int j = i; j > 0 && t.edges[t.active[j]].x_at < t.edges[t.active[j - 1]].x_at; --j) {
            std::swap(t.active[j], t.active[j - 1]);
        }
    }
}

void draw_spans(const EdgeTable& t, int32_t y, int16_t colour) {
    const int pairs = t.active_count / 2;  // an odd edge left over draws nothing
    for (int k = 0; k < pairs; ++k) {
        const int pair = render.span_direction > 0 ? k : pairs - 1 - k;
        int32_t xa = pixel_to_int32(t.edges[t.active[2 * pair]].x_at);
        int32_t xb = pixel_to_int32(t.edges[t.active[2 * pair + 1]].x_at);
        if (render.span_direction < 0) std::swap(xa, xb);
        line({xa, y}, {xb, y}, colour);
    }
}

}  // namespace

namespace {

// Picks the scan direction outside graphics mode and builds the edge table of the outline;
// returns the number of edges that are not horizontal.
int prepare(Corner* p, int n, EdgeTable& t, int32_t& scan_top, int32_t& scan_bottom) {
    const Viewport& vp = viewport_now();
    render.scan_swapped = 0;
    if (!shell.graphics_active) {
        int64_t min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
        for (int i = 0; i < n; ++i) {
            const Corner& c = p[i];
            min_x = std::min<int64_t>(min_x, c.x), max_x = std::max<int64_t>(max_x, c.x);
            min_y = std::min<int64_t>(min_y, c.y), max_y = std::max<int64_t>(max_y, c.y);
        }
        if (max_x - min_x < max_y - min_y) {
            for (int i = 0; i < n; ++i) std::swap(p[i].x, p[i].y);
            render.scan_swapped = 1;
        }
    }
    scan_bottom = render.scan_swapped ? vp.clip_right : vp.clip_bottom;
    scan_top = render.scan_swapped ? vp.clip_left : vp.clip_top;
    for (int i = 0; i < n; ++i) insert_edge(t, p[i], p[(i + 1) % n]);
    return t.count;
}

// All corners on one scan line: the line through all of them.
void flat_line(const Corner* p, int n, int16_t colour) {
    const auto [lo, hi] =
        std::minmax_element(p, p + n, [](const Corner& a, const Corner& b) { return a.x < b.x; });
    line(*lo, *hi, colour);
}

void scan(EdgeTable& t, int64_t y, int32_t scan_top, int16_t colour) {
    while (y >= scan_top && t.active_count > 0) {
        render.span_direction = -render.span_direction;
        draw_spans(t, static_cast<int32_t>(y), colour);
        --y;
        activate_and_advance(t, y);
    }
}

}  // namespace

void fill_quad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
               int32_t y3, int16_t colour) {
    const int c0 = region_code(x0, y0), c1 = region_code(x1, y1), c2 = region_code(x2, y2),
              c3 = region_code(x3, y3);
    if ((c0 & c2) && (c1 & c3) && (c1 & c2) && (c0 & c1) && (c2 & c3)) return;

    Corner p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    EdgeTable t;
    int32_t scan_top = 0, scan_bottom = 0;
    if (prepare(p, 4, t, scan_top, scan_bottom) == 0) {
        flat_line(p, 4, colour);
        return;
    }

    int64_t y = std::min<int64_t>(t.edges[0].y_max, scan_bottom);
    activate_and_advance(t, y);
    if (same(p[0], p[1]) && same(p[2], p[3])) {
        line(p[0], p[2], colour);
        return;
    }
    if ((same(p[0], p[3]) && same(p[1], p[2])) || t.active_count == 0) {
        line(p[0], p[1], colour);
        return;
    }
    scan(t, y, scan_top, colour);
}

void fill_polygon(const int32_t* xs, const int32_t* ys, int n, int16_t colour) {
    if (n < 3 || n > POLYGON_MAX_CORNERS) return;
    Corner p[POLYGON_MAX_CORNERS];
    int common = ~0;
    for (int i = 0; i < n; ++i) {
        p[i] = Corner{xs[i], ys[i]};
        common &= region_code(xs[i], ys[i]);
    }
    if (common) return;  // wholly beyond one edge of the viewport
    EdgeTable t;
    int32_t scan_top = 0, scan_bottom = 0;
    if (prepare(p, n, t, scan_top, scan_bottom) == 0) {
        flat_line(p, n, colour);
        return;
    }
    const int64_t y = std::min<int64_t>(t.edges[0].y_max, scan_bottom);
    activate_and_advance(t, y);
    scan(t, y, scan_top, colour);
}

}  // namespace virda

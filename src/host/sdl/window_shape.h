#pragma once
// Where a screen of the machine goes in the window: the shape it is shown at, the window
// that fits it on the desktop, and the rectangle it fills in a window of any size.

namespace virda::host {

struct Extent {
    int w = 0, h = 0;
};

struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
    bool whole = false;  // a whole multiple of the screen across and down: no smoothing needed
};

// A screen of w x h pixels as its monitor showed it: 16:9 for 1920x1080, 5:4 for 1280x1024,
// 4:3 for all others (the modes with tall pixels included); as wide as the screen.
Extent shown_extent(int w, int h);

// The window for a shown extent: the largest whole multiple that fits nine tenths of the
// desktop, or the extent scaled down to fit it when even one does not.
Extent window_extent(Extent shown, Extent desktop);

// The screen (w x h pixels, shown at `shown`) in an output of `out`: as large as fits at
// its shape, centred.
Placement place_screen(int w, int h, Extent shown, Extent out);

}  // namespace virda::host

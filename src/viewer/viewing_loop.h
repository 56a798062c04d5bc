#pragma once
// The viewer run: files put into viewports, the outer loop that redraws and tracks, the
// cursor loop in the current viewport with its keys and pointer events, switching
// viewports, stepping to the neighbouring file and making one viewport fill the screen.
//
// Cursor positions handed to read_viewer_event and translate_viewer_key are screen pixels
// (the kit pointer's frame); the viewport rectangles are drawing port pixels.
#include <cstdint>

#include "platform/dos_limits.h"
#include "viewer/viewer_events.h"

namespace virda {

// Command codes of one key (ViewerKey). Above 100: a menu bar entry by (code % 100) % 10,
// an item of its pull-down by (code % 100) / 10 (0: open the pull-down).
inline constexpr int16_t COMMAND_LEAVE = 1;
inline constexpr int16_t COMMAND_MAXIMIZE = 2;
inline constexpr int16_t COMMAND_PREVIOUS_FILE = 3;
inline constexpr int16_t COMMAND_NEXT_FILE = 4;
inline constexpr int16_t COMMAND_VIEWPORT_1 = 5;  // 5 to 8: F1 to F4
inline constexpr int16_t COMMAND_FILES = 101;
inline constexpr int16_t COMMAND_OPTIONS = 102;
inline constexpr int16_t COMMAND_UTILITY = 103;
inline constexpr int16_t COMMAND_INFO = 104;
inline constexpr int16_t COMMAND_CAMERA = 112;
inline constexpr int16_t COMMAND_BLOCKS = 122;
inline constexpr int16_t COMMAND_LAYERS = 132;
inline constexpr int16_t COMMAND_PLOT = 142;
inline constexpr int16_t COMMAND_PRINT = 152;
inline constexpr int16_t COMMAND_VPORTS = 162;

// Tracking modes: the current viewport's content, or a block shown alone.
inline constexpr int MODE_BLOCK = 2;

inline constexpr int VIEWER_PATH_SIZE = dos::PATH_SIZE;

// Shows up to four files (names with extension, all in the file manager's current drive and
// directory; count 1 to 4 of them filled in) and returns when the user leaves with Esc.
void view_files(const char (*names)[dos::NAME_SIZE], int count);

// Tracks and redraws the current viewport until the user leaves.
void view_until_exit();

// The cursor loop in the current viewport; mode is its content (0 slide, 1 drawing, -1
// nothing) or MODE_BLOCK. True: redraw the current viewport and track again; false: leave.
bool track_viewport(int mode);

// Draws the current viewport again from its open file; a key pressed meanwhile stops it.
// Esc, F7 and F8 are left waiting for the next tracking pass, other keys are discarded.
void redraw_current_viewport();

// Reads the waiting key (the caller has seen one) and acts on it: moves x, y, sets event
// (Enter picks, Home zooms out), key (a command code) or brk (Ctrl-C).
void translate_viewer_key(int16_t& x, int16_t& y, int16_t& event, int16_t& key, bool& brk);

// Makes index the current viewport, stores name into it in plan view and, when it has a
// rectangle, shows the status line and opens and draws the file (a drawing with its saved
// view, a slide fitted to the viewport). The file stays open. A file that cannot be drawn
// leaves the viewport empty inside its frame; its name stays, so F7 and F8 step on from it.
void load_viewport(int index, const char* name);

// Every viewport other than the current one drawn again from its own file, then the
// current one's file reopened (not drawn) and its frame highlighted.
void redraw_all_viewports();

// F5: the current viewport fills the drawing area, or gets its own rectangle back.
void toggle_maximize();

// Tests: the loop's own state (the maximized viewport's saved rectangle) back to its start.
void reset_viewing_loop();

}  // namespace virda

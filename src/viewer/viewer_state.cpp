/*
 * Holds the one viewer state record and puts it back to its defaults, freeing the two heap images
 * first because the assignment overwrites their pointers; the wider reset also clears the other
 * viewing modules.
 */
#include "viewer/viewer_state.h"

#include "viewer/block_display.h"
#include "viewer/layer_states.h"
#include "viewer/slide.h"
#include "viewer/viewing_loop.h"

namespace virda {

ViewerScreen viewer_screen;

void reset_viewer_screen() {
    delete[] viewer_screen.font_image;
    delete[] viewer_screen.popup_image;
    const FilesBox box = viewer_screen.files_box;  // installed once, kept while screens come and go
    viewer_screen = ViewerScreen{};
    viewer_screen.files_box = box;
}

void reset_viewer() {
    reset_viewer_screen();
    viewer_screen.files_box = nullptr;
    reset_viewing_loop();
    reset_slide();
    drop_all_layer_states();
    reset_block_display();
}

}  // namespace virda

#include "viewer/viewer_state.h"

#include "viewer/slide.h"
#include "viewer/viewing_loop.h"

namespace virda {

ViewerScreen viewer_screen;

void reset_viewer_screen() {
    delete[] viewer_screen.font_image;
    delete[] viewer_screen.popup_image;
    viewer_screen = ViewerScreen{};
}

void reset_viewer() {
    reset_viewer_screen();
    reset_viewing_loop();
    reset_slide();
}

}  // namespace virda

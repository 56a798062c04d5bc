#include "viewer/viewer_state.h"

namespace virda {

ViewerScreen viewer_screen;

void reset_viewer_screen() {
    delete[] viewer_screen.font_image;
    delete[] viewer_screen.popup_image;
    viewer_screen = ViewerScreen{};
}

}  // namespace virda

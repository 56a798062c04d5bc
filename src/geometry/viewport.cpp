/*
 * Holds the viewport records and derives a viewport's content kind and full path from its stored
 * names.
 */
#include "geometry/viewport.h"

#include <cstdio>
#include <cstring>

namespace virda {

Viewport viewports[VIEWPORT_MAX];
uint16_t current_viewport = 0;
int16_t viewport_count = 1;

void set_viewport_file(Viewport& vp, const char* name) {
    std::snprintf(vp.file_name, sizeof vp.file_name, "%s", name);
    size_t length = std::strlen(vp.file_name);
    // The kind is judged from the name after cutting, and case matters: "A.SLD" is a slide,
    // "a.sld" a drawing.
    if (vp.file_name[0] == '*')
        vp.content = CONTENT_NONE;
    else if (length > 0 && vp.file_name[length - 1] == 'D')
        vp.content = CONTENT_SLIDE;
    else
        vp.content = CONTENT_DRAWING;
}

int viewport_path(const Viewport& vp, char* out, size_t size) {
    // A root such as "C:\" already ends in its separator.
    const char* separator = std::strlen(vp.directory) > 3 ? "\\" : "";
    int n = std::snprintf(out, size, "%s%s%s", vp.directory, separator, vp.file_name);
    // snprintf returns the length it wanted, so n equal to size already means a lost character.
    return n >= 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

void reset_viewports() {
    for (Viewport& vp : viewports) vp = Viewport{};
    current_viewport = 0;
    viewport_count = 1;
}

}  // namespace virda

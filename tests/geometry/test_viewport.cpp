/*
 * Checks how a viewport record takes a file name, how its directory and name are joined into a
 * path, and how a reset clears the shared viewport array.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geometry/viewport.h"

namespace virda {
namespace {

TEST(ViewportRecord, FileNameSetsContentAndPath) {
    struct Case {
        const char* directory;
        const char* name;
        int8_t content;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\DWG", "HOUSE.DWG", CONTENT_DRAWING, "C:\\DWG\\HOUSE.DWG"},
        {"C:\\", "PLAN.SLD", CONTENT_SLIDE, "C:\\PLAN.SLD"},
        {"D:\\A\\B", "*NONE*", CONTENT_NONE, "D:\\A\\B\\*NONE*"},
        // Cut to the record's 12 characters; the name then ends in "D".
        {"C:\\", "LONGERNAME.DWGD", CONTENT_SLIDE, "C:\\LONGERNAME.D"},
    };
    for (const Case& c : cases) {
        reset_viewports();
        Viewport& vp = viewport_now();
        // The directory goes in first; the expected paths show that set_viewport_file leaves it in
        // place.
        std::strcpy(vp.directory, c.directory);
        set_viewport_file(vp, c.name);
        EXPECT_EQ(vp.content, c.content) << c.name;
        char path[80];
        EXPECT_EQ(viewport_path(vp, path, sizeof path), 1) << c.name;
        EXPECT_EQ(std::string(path), c.path) << c.name;
    }
    // The last case's path, "C:\LONGERNAME.D", is 15 characters long. With 8 bytes to write in,
    // viewport_path returns 0 and leaves 7 characters and the terminator.
    char small[8];
    EXPECT_EQ(viewport_path(viewports[0], small, sizeof small), 0);
    EXPECT_EQ(std::strlen(small), 7u);
}

TEST(ViewportRecord, ResetLeavesOneEmptyViewport) {
    // Slot 2 is filled so that the reset has something to clear beyond the one viewport it leaves
    // in use.
    viewports[2].scale_x = 5;
    set_viewport_file(viewports[2], "A.DWG");
    current_viewport = 2;
    viewport_count = 3;
    reset_viewports();
    EXPECT_EQ(current_viewport, 0);
    EXPECT_EQ(viewport_count, 1);
    EXPECT_EQ(viewports[2].scale_x, 0);
    EXPECT_EQ(viewports[2].content, CONTENT_NONE);
    EXPECT_EQ(viewports[2].file_name[0], '\0');
    // An index out of range never reaches past the array.
    current_viewport = 9;
    EXPECT_EQ(&viewport_now(), &viewports[0]);
    current_viewport = 0;
}

}  // namespace
}  // namespace virda

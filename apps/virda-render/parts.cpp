#include "parts.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dwg/blocks.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/walk_parts.h"
#include "platform/kit.h"
#include "platform/program.h"

namespace virda::tool {

namespace {

// No palette index: a pixel of a part's picture that the part did not set.
constexpr uint8_t UNTOUCHED = 0xFF;
// Chosen by itself, a run gives each part at least this many bytes of the entity section,
// and half as many as the screen has pixels: the screen is saved, filled and put back for
// the parts and their pictures laid over it, which below that costs more than the parts
// save. No more parts than this.
constexpr uint32_t LEAST_BYTES_PER_PART = 512 * 1024;
constexpr int MOST_PARTS = 12;

// What a part's process leaves at the head of its slot, after its picture is in place.
struct PartResult {
    uint32_t finished = 0;  // 1 once the rest is written
    uint32_t walk_end = 0;
    uint32_t copies = 0;        // block copies its walk drew
    uint32_t from = 0, to = 0;  // the bytes of its picture from its first pixel set to its last
};
constexpr size_t PICTURE_AT = 64;
static_assert(sizeof(PartResult) <= PICTURE_AT);

struct Part {
    uint8_t* slot = nullptr;  // shared with the part's process: its result, then its picture
    pid_t pid = -1;
};

int processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

int parts_to_use(int asked) {
    if (asked > 0) return asked;
    const uint32_t bytes = drawing.header.entities_end > drawing.header.entities_start
                               ? drawing.header.entities_end - drawing.header.entities_start
                               : 0;
    const size_t per_part = std::max<size_t>(LEAST_BYTES_PER_PART, kit::screen().pixels.size() / 2);
    const int by_size = int(std::min<size_t>(MOST_PARTS, bytes / per_part));
    return by_size < 2 ? 1 : std::min(by_size, processors());
}

// The process of a part: its walk into the screen of untouched pixels it was made with, its
// pixels copied into its slot.
// Ends the process; its messages, if any, go nowhere (the whole walk shows them again).
[[noreturn]] void run_part(const WalkPart& part, uint32_t stop, uint8_t* slot, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(1);
    const kit::Screen& screen = kit::screen();
    walk_drawing_part(part.start, stop, part.records_before);
    // A part often draws a band of the screen (drawings are mostly made, and kept, region by
    // region): only the bytes from its first pixel to its last are copied and laid over.
    PartResult r;
    const uint8_t* pixels = screen.pixels.data();
    r.to = uint32_t(screen.pixels.size());
    while (r.to > 0 && pixels[r.to - 1] == UNTOUCHED) --r.to;
    while (r.from < r.to && pixels[r.from] == UNTOUCHED) ++r.from;
    std::memcpy(slot + PICTURE_AT + r.from, pixels + r.from, r.to - r.from);
    r.walk_end = entity_state.walk_end;
    r.copies = block_nesting.walk_copy_limit - block_nesting.walk_copies_left;
    r.finished = 1;
    std::memcpy(slot, &r, sizeof r);
    _exit(0);
}

// A part's process started on a slot of its own; false when either cannot be had.
bool start_part(Part& p, const WalkPart& part, uint32_t stop, size_t slot_size, pid_t parent) {
    void* m = mmap(nullptr, slot_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return false;
    p.slot = static_cast<uint8_t*>(m);
    // Nothing buffered may be written twice.
    std::fflush(nullptr);
    p.pid = fork();
    if (p.pid == 0) run_part(part, stop, p.slot, parent);
    return p.pid > 0;
}

// Sets the screen's pixels from..to to the part's where the part set them.
void lay_over(const uint8_t* picture, size_t from, size_t to) {
    uint8_t* out = kit::screen_pixels();
    size_t i = from;
    const size_t size = to;
#if defined(__SSE2__)
    const __m128i untouched = _mm_set1_epi8(static_cast<char>(UNTOUCHED));
    for (; i + 16 <= size; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i keep = _mm_cmpeq_epi8(p, untouched);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_and_si128(keep, o), _mm_andnot_si128(keep, p)));
    }
#endif
    for (; i < size; ++i)
        if (picture[i] != UNTOUCHED) out[i] = picture[i];
}

bool waited_well(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool draw_in_parts(int asked) {
    const int wanted = parts_to_use(asked);
    // Pictures laid over each other by their pixels' values: exclusive-or would not compose.
    if (wanted < 2 || kit::current_port()->write_mode == 2) return false;
    const std::vector<WalkPart> plan = find_walk_parts(wanted);
    if (plan.size() < 2) return false;

    const size_t picture = kit::screen().pixels.size();
    const size_t slot_size = PICTURE_AT + picture;
    const pid_t self = getpid();
    // The parts' processes are made with a screen of untouched pixels, which they share
    // until they draw on a page of it; the screen to draw on is put back meanwhile.
    clear_drawing_viewport();
    std::vector<uint8_t> screen_before = kit::screen().pixels;
    std::memset(kit::screen_pixels(), UNTOUCHED, picture);
    // All the starts first, then all the processes, one fork after the other: a fork between
    // the records sought made the search fault in the pages it writes again, and the parts
    // drawing beside it slowed it down by half.
    std::vector<Part> parts;
    bool ok = true;
    for (size_t k = 0; k < plan.size() && ok; ++k) {
        const uint32_t stop = k + 1 < plan.size() ? plan[k + 1].start : 0;
        parts.emplace_back();
        ok = start_part(parts.back(), plan[k], stop, slot_size, self);
    }
    std::memcpy(kit::screen_pixels(), screen_before.data(), picture);
    screen_before = {};

    // Each picture over the ones before it, in the parts' order, as each process ends.
    uint64_t copies = 0;
    uint32_t walk_end = WALK_SECTION_END;
    for (size_t k = 0; k < parts.size(); ++k) {
        Part& p = parts[k];
        if (p.pid > 0) {
            if (!ok) kill(p.pid, SIGKILL);
            if (!waited_well(p.pid)) ok = false;
        }
        if (ok && p.slot) {
            PartResult r;
            std::memcpy(&r, p.slot, sizeof r);
            // A part before the last ends at the next one's start, as at the section's end.
            const bool last = k + 1 == parts.size();
            if (!r.finished || (!last && r.walk_end != WALK_SECTION_END) || r.from > r.to ||
                r.to > picture)
                ok = false;
            copies += r.copies;
            walk_end = r.walk_end;
            if (ok) lay_over(p.slot + PICTURE_AT, r.from, r.to);
        }
        if (p.slot) munmap(p.slot, slot_size);
    }
    // A whole walk stops at its last block copy allowed: parts that drew as many between
    // them would have drawn more than it.
    if (!ok || copies >= block_nesting.walk_copy_limit) {
        platform::trace("virda-render: the parts did not draw the picture: drawn whole");
        return false;
    }
    platform::trace("virda-render: drawn in %zu parts", parts.size());
    // How the whole walk would have ended: as its last part did.
    entity_state.walk_end = static_cast<WalkEnd>(walk_end);
    return true;
}

}  // namespace virda::tool

#include "viewer/layer_states.h"

#include <new>

#include "dwg/tables.h"
#include "geometry/viewport.h"
#include "services/messages.h"

namespace virda {

namespace {

struct LayerStates {
    uint8_t* flags = nullptr;
    uint16_t count = 0;  // layer records when the copy was made
};
LayerStates layer_states[VIEWPORT_MAX];

bool valid(int v) {
    return v >= 0 && v < VIEWPORT_MAX;
}

}  // namespace

void save_layer_states(int v) {
    if (!valid(v)) return;
    LayerStates& s = layer_states[v];
    // A copy made for a drawing with another layer count cannot be reused.
    if (s.flags && s.count != tables.layer_count) drop_layer_states(v);
    if (!s.flags) {
        s.flags = new (std::nothrow) uint8_t[tables.layer_count > 0 ? tables.layer_count : 1];
        if (!s.flags) fatal_out_of_memory();
        s.count = tables.layer_count;
    }
    for (uint16_t i = 0; i < s.count && tables.layers; ++i) s.flags[i] = tables.layers[i].visible;
}

void restore_layer_states(int v) {
    if (!valid(v) || !layer_states[v].flags || !tables.layers) return;
    const LayerStates& s = layer_states[v];
    // Only as many as both the copy and the open drawing hold.
    const uint16_t n = s.count < tables.layer_count ? s.count : tables.layer_count;
    for (uint16_t i = 0; i < n; ++i) tables.layers[i].visible = s.flags[i];
}

void drop_layer_states(int v) {
    if (!valid(v)) return;
    delete[] layer_states[v].flags;
    layer_states[v] = LayerStates{};
}

void drop_all_layer_states() {
    for (int v = 0; v < VIEWPORT_MAX; ++v) drop_layer_states(v);
}

bool has_layer_states(int v) {
    return valid(v) && layer_states[v].flags != nullptr;
}

uint8_t saved_layer_state(int v, int layer) {
    if (!has_layer_states(v) || layer < 0 || layer >= layer_states[v].count) return 0;
    return layer_states[v].flags[layer];
}

}  // namespace virda

#pragma once
// Each viewport's own copy of the layers' on/off flags, so that one drawing can show
// different layers in different viewports. The copy is taken when a viewport loses the
// focus (or its file is closed) and put back when it gets the focus again.
#include <cstdint>

namespace virda {

// Copies every layer's visible flag of the open drawing into viewport v's array, allocating
// it (one byte per layer record) the first time; no memory ends the program.
void save_layer_states(int v);
// Copies v's array back into the layers, when v has one.
void restore_layer_states(int v);
void drop_layer_states(int v);
void drop_all_layer_states();

// Tests: whether v holds a copy, and the flag it holds for a layer (0 when none).
bool has_layer_states(int v);
uint8_t saved_layer_state(int v, int layer);

}  // namespace virda

#pragma once
// The operating-environment screen of the configuration menu: eight questions on how
// drawings are shown and how the file manager behaves.

namespace virda {

// Asks every question in turn (each answer replaces the old setting), then marks the
// environment as confirmed (env_confirmed 0) and waits for a key.
void configure_environment();

}  // namespace virda

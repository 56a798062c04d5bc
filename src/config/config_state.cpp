/*
 * Returns the settings, pointer state, device catalogue and menu state to their initial values
 * together.
 */
#include "config/config_menu.h"
#include "config/device_catalogue.h"
#include "config/device_config.h"
#include "config/pointer.h"

namespace virda {

void reset_config() {
    reset_config_state();
    reset_pointer_state();
    reset_device_catalogue();
    reset_config_menu_state();
}

}  // namespace virda

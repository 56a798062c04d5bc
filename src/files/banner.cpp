/*
 * Puts the program's name and version on a cleared text screen.
 */
#include "files/banner.h"

#include "platform/console.h"

namespace virda {

void show_banner() {
    con::clrscr();
    con::gotoxy(34, 9);
    con::cputs("Virda! v5.0");
}

}  // namespace virda

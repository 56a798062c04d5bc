/*
 * Answers the help and version switches for both programs from one text. The arguments are scanned
 * left to right, and the first one recognised prints to stdout and ends the scan, so the others
 * are neither checked nor reported. The result tells the caller whether to stop before a host is
 * chosen.
 */
#include "host/select/usage.h"

#include <cstdio>
#include <cstring>

#ifndef VIRDA_VERSION
// Used when the build defines no version; a definition from outside must be a quoted string, since
// printf takes it through %s.
#define VIRDA_VERSION "5.0"
#endif

namespace virda::host {
namespace {

// A printf format as well as the text: its single %s takes the program's name, so a literal
// percent sign added here must be doubled.
constexpr const char* USAGE =
    "Usage: %s [FILE | DIRECTORY | D:] [/RECONFIG] [/ACAD]\n"
    "Finds, views and manages drawings (.DWG) and slides (.SLD).\n"
    "virda draws through its graphics kit, virdaadi through a resident ADI display\n"
    "driver; both take the same arguments.\n"
    "\n"
    "Arguments:\n"
    "  FILE          a drawing or slide, viewed at once (no extension: .DWG)\n"
    "  DIRECTORY     the directory the file manager starts in\n"
    "  D:            the drive the file manager starts on\n"
    "  A host file or directory (relative or absolute, any case, long names too) is\n"
    "  handed over as its DOS path: on C: when it lies below C:'s root, otherwise on\n"
    "  a further drive whose root is its directory.\n"
    "\n"
    "Switches:\n"
    "  /RECONFIG     run the configuration menu (the program then ends, status 9)\n"
    "  /ACAD         started from within the CAD program\n"
    "  -h, --help    this text\n"
    "  --version     the version\n"
    "\n"
    "Host settings:\n"
    "  VIRDA_HOST          sdl (a window, the default) or headless\n"
    "  VIRDA_DRIVES        drive table, C=/home/me/drawings;D=/mnt/archive\n"
    "                      (default: C: is the start directory)\n"
    "  VIRDA_HOME          the program's own directory, drive Z:\n"
    "                      (default $XDG_CONFIG_HOME/virda, else ~/.config/virda)\n"
    "  VIRDA_DATA_DIR      where Z: is seeded from on first start\n"
    "  VIRDA_RESIDENT      resident drivers, name@HEX,... or none\n"
    "                      (default adi-display@7A,adi-digitizer@79)\n"
    "  VIRDA_COM1/2        host tty or pty behind the serial ports\n"
    "  VIRDA_KEYS          headless: the key script, or the file holding it\n"
    "  VIRDA_SNAPSHOT_DIR  headless: where snapshots are written\n"
    "  VIRDA_TRACE         1: beeps and messages also as lines on stderr\n"
    "  ACAD                DOS directory searched for SHX font files\n";

}  // namespace

bool answer_help_or_version(int argc, char** argv, platform::Variant variant) {
    const char* name = variant == platform::Variant::virdaadi ? "virdaadi" : "virda";
    // Index 0, the program's name, is skipped, and a null entry ends the scan even below argc.
    for (int i = 1; i < argc && argv[i]; ++i) {
        // The match is exact and case-sensitive: -H is not answered here, and "--version -h"
        // prints the version alone.
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf(USAGE, name);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name, VIRDA_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace virda::host

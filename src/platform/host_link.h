#pragma once
// The one place where the platform layer reaches the host that presents the machine (a
// window, or the headless script runner). Hosts implement Host; exactly one is installed
// before the program starts. Nothing here names a host type.

namespace virda::platform {

class Host {
  public:
    virtual ~Host() = default;

    // An input loop found nothing new and is about to look again. The window host waits
    // (bounded, a few tens of milliseconds) for real input and delivers it; the headless host
    // carries out its next Shot/Mouse/Wait tokens and delivers one input token, or ends the
    // process with status 3 when the script is used up. This is what keeps idle loops off
    // the CPU.
    virtual void idle() = 0;
    // The same, for a loop that has its own device to look at again soon (a tablet or a
    // digitizer): the window host waits at most max_ms. The headless host is as idle().
    virtual void idle_for(int max_ms) {
        (void)max_ms;
        idle();
    }

    // Work in progress looks for a waiting key (after each entity of a redraw): deliver
    // pending window events without blocking. The headless host does nothing here, so a
    // script's keys never interrupt a redraw by accident.
    virtual void pump() = 0;

    // The visible screen changed (text cells, cursor, framebuffer or video mode).
    virtual void screen_changed() = 0;

    // The program now shows this file (its DOS path), or none (null): the window's title.
    virtual void showing(const char* /*dos_path*/) {}

    // The PC speaker sounds hz for ms milliseconds.
    virtual void sound(int hz, int ms) = 0;

    // The program is ending with this status; close windows, flush output.
    virtual void shutdown(int status) = 0;
};

// Installs the host (not owned). Until one is installed a null host is in place that never
// delivers input: idle() ends the process with status 3, as an exhausted script does.
void set_host(Host* host);
Host& host();

// The program shows this file now (a DOS path), or none (null); hosts may name it.
void shown_file(const char* dos_path);

}  // namespace virda::platform

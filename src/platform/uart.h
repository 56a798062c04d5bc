#pragma once
// The serial ports COM1 and COM2: their UART registers (0x3F8-0x3FF, 0x2F8-0x2FF) and the
// BIOS serial initialisation, backed by the host tty or pty that VIRDA_COM1 / VIRDA_COM2
// names. A port without a device reads as a line that never receives anything.
//
// Line errors: a real tty is set to mark bytes received with a parity or framing error (and
// a break) as the three bytes 0xFF 0x00 X, and a received 0xFF as 0xFF 0xFF. On a pty, which
// has no line, the other end writes the same sequences itself; either way the byte X then
// reads with its error bits in the line-status register.
#include <cstdint>
#include <string>

namespace virda::uart {

// Register offsets from a port's base address.
constexpr uint16_t COM1_BASE = 0x3F8, COM2_BASE = 0x2F8;
constexpr uint16_t DATA = 0, INTERRUPT_ENABLE = 1, LINE_CONTROL = 3, MODEM_CONTROL = 4,
                   LINE_STATUS = 5;

// Line-status bits.
constexpr uint8_t LSR_DATA_READY = 0x01, LSR_OVERRUN = 0x02, LSR_PARITY = 0x04, LSR_FRAMING = 0x08,
                  LSR_BREAK = 0x10, LSR_ERRORS = 0x1E, LSR_TRANSMIT_EMPTY = 0x60;

// Port I/O on the two register sets; other addresses read 0xFF and ignore writes.
uint8_t in(uint16_t address);
void out(uint16_t address, uint8_t value);

// The BIOS serial service, interrupt 0x14 with AH = 0: port dx (0 COM1, 1 COM2) set to the
// parameters in al (bits 7-5 baud rate, 4-3 parity, 2 stop bits, 1-0 word length). Returns
// the line status in the high byte, as the BIOS does in AH.
uint16_t serial_init(int dx, uint8_t al);

// Waits at most timeout_ms for a byte to arrive at the port with this base address (true
// when one is there). This is how the program's byte waits sleep instead of spinning.
bool wait_receive(uint16_t base, int timeout_ms);

// The host device behind COM1 (1) or COM2 (2): the VIRDA_COM1/VIRDA_COM2 path unless a
// test names another; "" for none. Takes effect at the next serial_init of that port.
void set_device(int com, const std::string& path);

void reset();  // closes the devices; the ports are unattached again

}  // namespace virda::uart

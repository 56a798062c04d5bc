#pragma once
// The headless host's input script (VIRDA_KEYS): tokens separated by blanks or commas.
//   Esc Enter Tab Bksp Space Ins Del Home End PgUp PgDn Up Down Left Right F1..F10
//   Ctrl-A..Ctrl-Z  Ctrl-Break  Alt-A..Alt-Z   named keys, any letter case
//   a  A  7  \                                 one character: that key
//   "text"                                     several characters ("" inside is one "),
//                                              also beginning with a blank or comma: " "
//   Mouse(x,y)  Click(b)  Wait(ms)  Shot(name)
#include <cstdint>
#include <string>
#include <vector>

namespace virda::host {

enum class TokenKind { key, text, ctrl_break, click, mouse, wait, shot };

struct ScriptToken {
    TokenKind kind = TokenKind::key;
    uint16_t key = 0;  // key: BIOS code, scan code << 8 | character
    std::string text;  // text: CP437 characters; shot: the snapshot's name
    int x = 0, y = 0;  // mouse: screen pixel
    int buttons = 0;   // click: kit button bits (4 pick, 1 second)
    int ms = 0;        // wait

    // Tokens that the program receives as input; the others are carried out before them.
    bool is_input() const {
        return kind == TokenKind::key || kind == TokenKind::text || kind == TokenKind::ctrl_break ||
               kind == TokenKind::click;
    }
};

// Splits and checks a whole script. 1 on success; 0 with *error naming the bad token.
int parse_key_script(const std::string& script, std::vector<ScriptToken>* tokens,
                     std::string* error);

// The BIOS code a PC keyboard gives for this CP437 character typed (its key's scan code,
// with shift where needed); characters without a key of their own get scan code 0, as
// typed on the keypad with Alt.
uint16_t key_code_for_character(uint8_t ch);

}  // namespace virda::host

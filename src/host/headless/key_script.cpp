/*
 * Turns the text of a key script into the tokens that the headless host replays. parse_key_script
 * walks the string, skips blanks and commas, and cuts out a quoted text, a name with arguments in
 * parentheses or a bare word; parse_call and parse_word check the last two and fill in the token.
 * Single characters become BIOS codes through key_code_for_character, which the host also uses for
 * the characters of a text. Parsing stops at the first bad token, and the tokens before it stay in
 * the vector.
 */
#include "host/headless/key_script.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/cp437.h"
#include "platform/key_codes.h"
#include "platform/kit.h"

namespace virda::host {

namespace {

using bios::LETTER_SCAN;

struct NamedKey {
    const char* name;
    uint16_t code;
};
constexpr NamedKey NAMED_KEYS[] = {
    {"Esc", bios::KEY_ESC},   {"Enter", bios::KEY_ENTER}, {"Tab", bios::KEY_TAB},
    {"Bksp", bios::KEY_BKSP}, {"Space", bios::KEY_SPACE}, {"Ins", bios::KEY_INS},
    {"Del", bios::KEY_DEL},   {"Home", bios::KEY_HOME},   {"End", bios::KEY_END},
    {"PgUp", bios::KEY_PGUP}, {"PgDn", bios::KEY_PGDN},   {"Up", bios::KEY_UP},
    {"Down", bios::KEY_DOWN}, {"Left", bios::KEY_LEFT},   {"Right", bios::KEY_RIGHT},
};

// Characters of the main keyboard block: unshifted and shifted on the same key.
constexpr const char* KEY_ROWS_PLAIN = "1234567890-=[];'`\\,./";
constexpr const char* KEY_ROWS_SHIFT = "!@#$%^&*()_+{}:\"~|<>?";
// Goes by position with the two strings above, so all three must stay in step: '2' and '@' both
// stand at index 1 and share scan code 0x03.
constexpr uint8_t KEY_ROWS_SCAN[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                     0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A, 0x1B,
                                     0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};

bool is_separator(char c) {
    // The cast is needed because bytes of UTF-8 characters can be negative as plain char, which
    // isspace does not accept.
    return c == ',' || std::isspace(uint8_t(c));
}

// A quote followed by a blank or comma is the quote key, unless a closing quote (itself
// followed by a separator or the end) makes it a text beginning with that blank or comma.
bool closed_text_follows(const std::string& script, size_t quote) {
    for (size_t i = quote + 1; i < script.size(); ++i) {
        if (script[i] != '"') continue;
        if (i + 1 < script.size() && script[i + 1] == '"') {
            ++i;
            continue;
        }
        // The first quote that is not doubled decides. In " a "b" it is followed by b, so the
        // opening quote is the quote key and "b" becomes a text of its own.
        return i + 1 == script.size() || is_separator(script[i + 1]);
    }
    return false;
}

// A decimal integer in [low, high] filling the whole text.
bool parse_number(const std::string& text, int low, int high, int* out) {
    // Blanks around the number are dropped, so the second argument of Mouse(10, 20) is accepted.
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    std::string digits = text.substr(a, b - a + 1);
    // Nine digits at most keep the value within a 32-bit int for atoi. Signs fail the digit test
    // below.
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits)
        if (!std::isdigit(uint8_t(c))) return false;
    int v = std::atoi(digits.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

bool parse_call(const std::string& word, const std::string& args, ScriptToken* t) {
    const char* name = word.c_str();
    if (strcasecmp(name, "Mouse") == 0) {
        size_t comma = args.find(',');
        t->kind = TokenKind::mouse;
        // The split is at the first comma, so in Mouse(1,2,3) the second part is "2,3" and fails
        // the digit test.
        return comma != std::string::npos && parse_number(args.substr(0, comma), 0, 32767, &t->x) &&
               parse_number(args.substr(comma + 1), 0, 32767, &t->y);
    }
    if (strcasecmp(name, "Click") == 0) {
        int b = 0;
        t->kind = TokenKind::click;
        if (!parse_number(args, 1, 2, &b)) return false;
        t->buttons = b == 1 ? kit::MOUSE_PICK : kit::MOUSE_SECOND;
        return true;
    }
    if (strcasecmp(name, "Wait") == 0) {
        t->kind = TokenKind::wait;
        return parse_number(args, 0, 60000, &t->ms);
    }
    if (strcasecmp(name, "Shot") == 0) {
        // A plain file name: the shot stays in the snapshot directory.
        t->kind = TokenKind::shot;
        t->text = args;
        // A slash does not pass the character test and a leading dot is refused here, so neither a
        // path nor ".." gets through. Unlike numbers, names are not trimmed: Shot( a) is refused.
        if (args.empty() || args.size() > 100 || args[0] == '.') return false;
        for (char c : args)
            if (!std::isalnum(uint8_t(c)) && c != '_' && c != '-' && c != '.') return false;
        return true;
    }
    return false;
}

bool parse_word(const std::string& word, ScriptToken* t) {
    // This test comes first so that a lone F is the letter key and not an incomplete function key.
    // The caller never passes an empty word, which the word[0] tests further down rely on.
    if (word.size() == 1) {
        t->kind = TokenKind::key;
        t->key = key_code_for_character(uint8_t(word[0]));
        return true;
    }
    uint32_t u = 0;
    // The decoded length must cover the whole word: é takes two bytes and matches, while Esc
    // decodes only its E and goes on to the key names.
    if (decode_utf8(word.data(), word.size(), &u) == int(word.size())) {  // one non-ASCII character
        int ch = unicode_to_cp437(u);
        if (ch < 0) return false;
        t->kind = TokenKind::key;
        t->key = key_code_for_character(uint8_t(ch));
        return true;
    }
    for (const NamedKey& k : NAMED_KEYS) {
        if (strcasecmp(word.c_str(), k.name) == 0) {
            t->kind = TokenKind::key;
            t->key = k.code;
            return true;
        }
    }
    if (strcasecmp(word.c_str(), "Ctrl-Break") == 0) {
        t->kind = TokenKind::ctrl_break;
        return true;
    }
    if ((word[0] == 'F' || word[0] == 'f') && word.size() <= 3) {
        int n = 0;
        if (!parse_number(word.substr(1), 1, 10, &n)) return false;
        t->kind = TokenKind::key;
        // The function keys have consecutive scan codes in the high byte, so F3 is KEY_F1 +
        // 0x0200.
        t->key = uint16_t(bios::KEY_F1 + ((n - 1) << 8));
        return true;
    }
    if (word.size() == 6 && std::isalpha(uint8_t(word[5])) && word[4] == '-') {
        int letter = std::toupper(uint8_t(word[5])) - 'A';
        t->kind = TokenKind::key;
        if (strncasecmp(word.c_str(), "Ctrl", 4) == 0) {
            // The low byte is the control character: for Ctrl-C letter is 2 and the character 3,
            // below the scan code of C.
            t->key = uint16_t(LETTER_SCAN[letter] << 8 | (letter + 1));
            return true;
        }
    }
    if (word.size() == 5 && std::isalpha(uint8_t(word[4])) && word[3] == '-' &&
        strncasecmp(word.c_str(), "Alt", 3) == 0) {
        t->kind = TokenKind::key;
        // The character byte stays 0, which is what tells Alt-A from a plain a.
        t->key = uint16_t(LETTER_SCAN[std::toupper(uint8_t(word[4])) - 'A'] << 8);
        return true;
    }
    return false;
}

}  // namespace

// Shifted and unshifted characters of one key differ only in the low byte: '2' gives 0x0332 and
// '@' gives 0x0340.
uint16_t key_code_for_character(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return uint16_t(LETTER_SCAN[ch - 'a'] << 8 | ch);
    if (ch >= 'A' && ch <= 'Z') return uint16_t(LETTER_SCAN[ch - 'A'] << 8 | ch);
    if (ch == ' ') return bios::KEY_SPACE;
    // strchr would find the terminating zero of the string for character 0, and the index would
    // then lie past the end of KEY_ROWS_SCAN.
    if (ch != 0) {
        if (const char* p = std::strchr(KEY_ROWS_PLAIN, ch))
            return uint16_t(KEY_ROWS_SCAN[p - KEY_ROWS_PLAIN] << 8 | ch);
        if (const char* p = std::strchr(KEY_ROWS_SHIFT, ch))
            return uint16_t(KEY_ROWS_SCAN[p - KEY_ROWS_SHIFT] << 8 | ch);
    }
    return ch;
}

int parse_key_script(const std::string& script, std::vector<ScriptToken>* tokens,
                     std::string* error) {
    tokens->clear();
    size_t i = 0, n = script.size();
    while (true) {
        while (i < n && is_separator(script[i])) ++i;
        if (i >= n) return 1;
        size_t start = i;
        ScriptToken t;
        // A quote at the very end of the script does not enter here; it goes on as a word and
        // becomes the quote key. An empty "" does enter and is refused below.
        if (script[i] == '"' && i + 1 < n &&
            (!is_separator(script[i + 1]) || closed_text_follows(script, i))) {
            // "text": a doubled quote inside stands for one quote character.
            std::string utf8;
            bool closed = false;
            for (++i; i < n; ++i) {
                if (script[i] == '"') {
                    if (i + 1 < n && script[i + 1] == '"') {
                        utf8 += '"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                utf8 += script[i];
            }
            // The closing quote must end the token, so "ab"c is refused as a whole.
            bool ok = closed && !utf8.empty() && (i >= n || is_separator(script[i]));
            for (size_t k = 0; ok && k < utf8.size();) {
                uint32_t u = 0;
                int len = decode_utf8(utf8.data() + k, utf8.size() - k, &u);
                // Texts are converted to CP437 here, one byte per character, so the host can
                // deliver them byte by byte. One character without a CP437 equivalent makes the
                // whole token bad.
                int ch = len ? unicode_to_cp437(u) : -1;
                if (ch < 0)
                    ok = false;
                else
                    t.text += char(ch);
                // A length of 0 means the bytes could not be decoded; ok is false by then, and the
                // loop ends.
                k += size_t(len ? len : 1);
            }
            if (!ok) {
                while (i < n && !is_separator(script[i])) ++i;
                *error = "bad text token " + script.substr(start, i - start) +
                         (closed ? "" : " (no closing quote)");
                return 0;
            }
            t.kind = TokenKind::text;
            tokens->push_back(t);
            continue;
        }
        while (i < n && !is_separator(script[i]) && script[i] != '(') ++i;
        std::string word = script.substr(start, i - start);
        bool ok;
        if (i < n && script[i] == '(' && i > start) {
            // The arguments run to the first closing parenthesis, whatever lies between, so the
            // comma and blank in Mouse(10, 20) do not split the token.
            size_t close = script.find(')', i);
            if (close == std::string::npos) {
                *error = "bad token " + script.substr(start) + " (no closing parenthesis)";
                return 0;
            }
            std::string args = script.substr(i + 1, close - i - 1);
            i = close + 1;
            // Anything stuck to the parenthesis, as in Wait(5)x, makes the token bad. The skip
            // that follows takes the rest along so that the error message shows it whole.
            ok = (i >= n || is_separator(script[i])) && parse_call(word, args, &t);
            while (i < n && !is_separator(script[i])) ++i;
        } else {
            if (i < n && script[i] == '(') {  // a lone "(" or a word beginning with it
                ++i;
                while (i < n && !is_separator(script[i])) ++i;
                word = script.substr(start, i - start);
            }
            ok = parse_word(word, &t);
        }
        if (!ok) {
            *error = "bad token " + script.substr(start, i - start);
            return 0;
        }
        tokens->push_back(t);
    }
}

}  // namespace virda::host

/*
 * Checks how parse_key_script splits a script into keys, quoted texts and calls such as Click(1).
 * It returns 1 and fills the token list, or returns 0 with an error text that contains the piece
 * it could not read.
 */
#include "host/headless/key_script.h"

#include <gtest/gtest.h>

#include "platform/kit.h"

using namespace virda::host;

namespace {

struct KeyCase {
    const char* token;
    uint16_t code;
};

// Key names match in either case, as "esc" and "ctrl-m" show, but a single letter keeps its own:
// "a" is 0x1E61 and "A" is 0x1E41, with the same scan code. The UTF-8 é has no key of its own
// here, so it gets scan code 0 and its CP437 byte 0x82.
TEST(KeyScript, TokensGiveThePcKeyboardsCodes) {
    const KeyCase cases[] = {
        {"Esc", 0x011B},   {"Enter", 0x1C0D},  {"Tab", 0x0F09},    {"Bksp", 0x0E08},
        {"Space", 0x3920}, {"Ins", 0x5200},    {"Del", 0x5300},    {"Home", 0x4700},
        {"End", 0x4F00},   {"PgUp", 0x4900},   {"PgDn", 0x5100},   {"Up", 0x4800},
        {"Down", 0x5000},  {"Left", 0x4B00},   {"Right", 0x4D00},  {"F1", 0x3B00},
        {"F10", 0x4400},   {"Ctrl-A", 0x1E01}, {"Ctrl-Z", 0x2C1A}, {"ctrl-m", 0x320D},
        {"Alt-X", 0x2D00}, {"Alt-q", 0x1000},  {"a", 0x1E61},      {"A", 0x1E41},
        {"7", 0x0837},     {"\\", 0x2B5C},     {"?", 0x353F},      {"\"", 0x2822},
        {"(", 0x0A28},     {")", 0x0B29},      {"esc", 0x011B},    {"\xC3\xA9", 0x0082},
    };
    for (const KeyCase& c : cases) {
        std::vector<ScriptToken> tokens;
        std::string error;
        ASSERT_EQ(parse_key_script(c.token, &tokens, &error), 1) << c.token << ": " << error;
        ASSERT_EQ(tokens.size(), 1u) << c.token;
        EXPECT_EQ(tokens[0].kind, TokenKind::key) << c.token;
        EXPECT_EQ(tokens[0].key, c.code) << c.token;
    }
}

TEST(KeyScript, SeparatorsQuotesAndCalls) {
    std::vector<ScriptToken> t;
    std::string error;
    // Blanks, commas, tabs and newlines separate tokens, alone or in runs, but not inside brackets
    // or quotes. Within a quoted text a doubled quote stands for one, so the third token ends in
    // "x" with its quotes kept.
    ASSERT_EQ(
        parse_key_script(" Mouse(10, 20),Click(1)\n\"C:\\A B,\"\"x\"\"\"\tWait(5) Shot(first-1) "
                         "Click(2),Ctrl-Break , Enter",
                         &t, &error),
        1)
        << error;
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].kind, TokenKind::mouse);
    EXPECT_EQ(t[0].x, 10);
    EXPECT_EQ(t[0].y, 20);
    EXPECT_EQ(t[1].kind, TokenKind::click);
    EXPECT_EQ(t[1].buttons, virda::kit::MOUSE_PICK);
    EXPECT_EQ(t[2].kind, TokenKind::text);
    EXPECT_EQ(t[2].text, "C:\\A B,\"x\"");
    EXPECT_EQ(t[3].kind, TokenKind::wait);
    EXPECT_EQ(t[3].ms, 5);
    EXPECT_EQ(t[4].kind, TokenKind::shot);
    EXPECT_EQ(t[4].text, "first-1");
    EXPECT_EQ(t[5].buttons, virda::kit::MOUSE_SECOND);
    EXPECT_EQ(t[6].kind, TokenKind::ctrl_break);
    EXPECT_EQ(t[7].key, 0x1C0D);
    // The list still holds eight tokens here, so this also shows that parsing empties it first.
    EXPECT_EQ(parse_key_script("  ,, ", &t, &error), 1);
    EXPECT_TRUE(t.empty());
}

// A text may begin with a blank or a comma when it is closed; a quote standing alone (no
// closing quote after it) is the quote key.
TEST(KeyScript, QuotedTextBeginningWithASeparator) {
    struct Want {
        const char* text;  // nullptr: a key token with this code
        uint16_t key;
    };
    const struct {
        const char* script;
        std::vector<Want> tokens;
    } cases[] = {
        {"\" \"", {{" ", 0}}},
        {"\",\"", {{",", 0}}},
        {"\", x\" Enter", {{", x", 0}, {nullptr, 0x1C0D}}},
        {"a \" b", {{nullptr, 0x1E61}, {nullptr, 0x2822}, {nullptr, 0x3062}}},
        {"\" Enter", {{nullptr, 0x2822}, {nullptr, 0x1C0D}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptToken> t;
        std::string error;
        ASSERT_EQ(parse_key_script(c.script, &t, &error), 1) << error;
        // The sizes must agree before the loop, which uses an index into t to read c.tokens.
        ASSERT_EQ(t.size(), c.tokens.size());
        for (size_t i = 0; i < t.size(); ++i) {
            const Want& w = c.tokens[i];
            EXPECT_EQ(t[i].kind, w.text ? TokenKind::text : TokenKind::key) << i;
            if (w.text)
                EXPECT_EQ(t[i].text, w.text) << i;
            else
                EXPECT_EQ(t[i].key, w.key) << i;
        }
    }
}

// F0 and F11 lie just outside the accepted F1 to F10. A call fails on a missing, negative or
// non-numeric argument, on an open bracket and on characters after the closing one, and a Shot
// name can be neither empty nor a path like ../x. A lone quote is a key, but "open has text
// attached and so counts as an unclosed text. The euro sign fails because CP437 has no code for
// it.
TEST(KeyScript, MalformedTokensAreNamed) {
    const struct {
        const char* script;
        const char* named;
    } cases[] = {
        {"Enter Foo", "Foo"},
        {"F11", "F11"},
        {"F0", "F0"},
        {"Ctrl-1", "Ctrl-1"},
        {"Alt-AB", "Alt-AB"},
        {"Mouse(1)", "Mouse(1)"},
        {"Mouse(-1,2)", "Mouse(-1,2)"},
        {"Click(3)", "Click(3)"},
        {"Wait(x)", "Wait(x)"},
        {"Wait(10", "Wait(10"},
        {"Shot(../x)", "Shot(../x)"},
        {"Shot()", "Shot()"},
        {"\"open", "\"open"},
        {"Beep(1)", "Beep(1)"},
        {"Wait(1)x", "Wait(1)x"},
        {"\"\xE2\x82\xAC\"", "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptToken> tokens;
        std::string error;
        EXPECT_EQ(parse_key_script(c.script, &tokens, &error), 0) << c.script;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.script << " -> " << error;
    }
}

}  // namespace

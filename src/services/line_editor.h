#pragma once
// The one line editor of every name and path the user types: in a box of the text screen,
// or on the viewer's prompt line (a hook the viewer installs). It upper-cases what is typed
// and checks the result as a plain file name or as a directory path with a drive.

namespace virda {

// Edits buffer (max_length characters and the NUL): Backspace, Enter, Esc; other characters
// appended while there is room, keys without a character beep. path_mode: the buffer starts
// as the current drive and ":\" and the result must be an existing directory with a drive
// ("C:" becomes "C:\", "C:\ACAD\" becomes "C:\ACAD"); otherwise it must be a plain 8.3
// name. text_mode: at (column, row) of the current text window; otherwise on the prompt
// line. Returns the characters entered, 0 when cancelled, empty or refused (the refusal
// shown until a key is pressed).
int input_line(char* buffer, int max_length, int row, int column, bool path_mode, bool text_mode);

// The viewer's prompt line: shows text (the line being edited, or a refusal).
using PromptLine = void (*)(const char* text);
void set_prompt_line(PromptLine line);

// 1 when text is a plain DOS name: 1 to 8 characters, optionally "." and 1 to 3 more, no
// drive, directory, wildcard or second dot.
int is_plain_name(const char* text);

}  // namespace virda

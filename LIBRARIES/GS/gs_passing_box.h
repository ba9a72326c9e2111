// Boxes that go by themselves.
//
// A box drawn over the picture that answers no question (the click
// read-out, the lines that say what became of a result) stays while the
// menu waits and is erased when the menu's next choice is read, the picture
// under it put back (unless the picture has been drawn again since, which
// has replaced it).  One such box is kept at a time: a new one erases the
// last first.
//
// The lines the window shows besides the terminal (the result lines): while
// a command chosen in a window menu runs, every line IO_WRITE writes that
// begins "NOTE", "WARNING" or "ERROR" (a note about the data, such as
// pixel sizes a file replaced, whoever writes it), with the indented
// lines (by blanks or a tab) that go on from it, every line written through gs_result_line (a line
// that says what became of a result, an INFO line too, and its indented
// lines when they are written through it too), and every line written
// through gs_note_line (an INFO line that says how the command went about
// it, such as a mask left unapplied, with its indented lines written
// through it too).  The box holds 8 lines and shows the results (the
// messages written through gs_result_line) first, the notes and the other
// warnings and errors after them in the order written, so that what a
// command found is seen however much it warned or noted before it: when
// the results alone are more, the oldest of them go whole; a message the
// room left cannot hold keeps its first lines, the box's last line then
// saying that the terminal has the rest.
// Every file put in place while the command runs (io_files_written_since)
// is named in the window: one that no line written since has named gets
// the line "INFO: Output written to <name>" (on the terminal too) when the
// lines are shown.  They are shown in a passing box
// when a menu next waits for a choice (after the picture of that pass is
// drawn, so that the picture does not hide it), each once, at the left
// just above the menu's buttons, so that the title at the picture's top
// stays in view.  The dialogue
// hands the lines over through its window sink, which the window sets when
// it opens (handed then what the run's start wrote before it opened, such
// as the defaults file's warnings: IoStartLinesForWindow) and a window
// menu when its choice is read (gs_window_command_begins), and the next
// menu prompt clears; lines of a command typed at the keyboard prompt, or
// written with no window, are on the terminal alone, and lines kept before
// such a prompt are dropped, not shown in a later context.
//
//   gs_result_line("INFO: The refined geometry is stored", status);
//   ...
//   gs_menu_loop_choice(n, n, items, 2, type, command, x, y, status);
//                                        // shown, then erased at the choice
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ov.h"

// Keeps the box that the window shows in AFTER and did not in BEFORE as the
// passing box (the window copies are taken by the caller around drawing it).
void gs_keep_passing_box(const OvSavedWindow& before, const OvSavedWindow& after);
// Erases the passing box, if one is kept; NOW is the window as it is and is
// left as shown afterwards.
void gs_erase_passing_box(OvSavedWindow& now);
void gs_erase_passing_box();

// Sets the text style of passing boxes (blue, 0.018 high) and gives the
// width of the widest of LINES in it, in page units.
float gs_passing_text_width(std::span<const std::string> lines, int& status);
// LINES, each wider than WIDTH (page units) in the text style of passing
// boxes broken into lines within it: after the last blank or "/" that
// keeps a piece within WIDTH (a path goes on after a "/"), else where WIDTH
// is reached; the pieces after the first are indented two blanks more than
// their line.  Sets the passing boxes' text style.
std::vector<std::string> gs_passing_lines_within(std::span<const std::string> lines, float width,
                                                 int& status);
// The same in the current text style, the pieces after the first
// indented INDENT_BY blanks more than their line; a piece is cut between
// letters, never inside one of several bytes (UTF-8).  CUT_IN_WORD, when
// given, is set when a piece had to be cut inside a word (no blank or "/"
// to break after).  The window's boxes wrap a long text with it rather
// than draw it smaller.
std::vector<std::string> gs_lines_within(std::span<const std::string> lines, float width,
                                         int indent_by, int& status,
                                         bool* cut_in_word = nullptr);
// Draws LINES in a passing box from LEFT, WIDTH wide, hanging HEIGHT from
// TOP (units of the current transformation, the page's), a line every 0.02
// down from its top, erasing the last passing box first and keeping this
// one.  A line wider than the box goes on in the lines under it
// (gs_passing_lines_within), the box hanging lower when they need it.
void gs_draw_passing_box(std::span<const std::string> lines, float left, float top, float width,
                         float height, int& status);

// Writes LINE as IO_WRITE does (nothing with a bad STATUS) and, while a
// window menu's command runs, keeps it to be shown when a menu next waits
// for a choice, whatever it begins with.
void gs_result_line(std::string_view line, int& status);
// Writes LINE as IO_WRITE does (nothing with a bad STATUS) and, while a
// window menu's command runs, keeps it to be shown with the warnings,
// after the results, when a menu next waits for a choice.
void gs_note_line(std::string_view line, int& status);
// A window menu has read a choice, or the window has opened: the command
// it begins runs in the window, and the dialogue's window sink is set.
// SAME_WINDOW false (a prompt not of the window read a command since the
// last window choice) drops the result lines kept before.
void gs_window_command_begins(bool same_window);
// True while the sink is set: a command chosen in a window menu runs.
bool gs_window_command_running();
// LINES have been shown in a warning box that waited for O.K.: a result
// line the same as one of them is not shown again.
void gs_warned_in_box(std::span<const std::string> lines);
// The window closes: the passing box and the result lines not yet shown
// are dropped.
void gs_forget_passing_box();
// Shows the result lines kept since the last choice in a passing box (the
// menus' choice loop calls it before it waits); nothing without any.
void gs_show_result_lines(int& status);

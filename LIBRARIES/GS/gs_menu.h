// Graphical menus: a panel of command buttons under optional title lines,
// drawn in page coordinates and answered by a click or, while a macro plays,
// by a line of the macro.
//
// GS_MENU draws the panel in a region of its own and records what it drew in
// GS_DRAWN_MENU; GS_FMENU draws it in the fixed menu region.  The layout
// (fill order, columns, title and button widths in characters) and the
// colours come from GS_MENULAYOUT and GS_MENUSTYLE.  GS_INP_MENUCHOICE
// waits for a choice on the menu drawn last; its result is a MenuInputType:
// 1 a command chosen, 2 draw again and ask again, 0 a click beside the
// buttons (mode 2), -1 nothing chosen.  A chosen command is written to a
// recorded macro and, after "GRAPHICAL MENU: ", to the log.
//
//   std::vector<std::string> items = {"INPUT", "DISPLAY", "EXIT"};
//   GS_FMENU(1, 0, {}, 3, 3, items, status);
//   int type; std::string command; float x, y;
//   GS_INP_MENUCHOICE(3, 3, items, 1, type, command, x, y, status);
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// The largest menu the record holds.
inline constexpr int kGsMaxMenuItems = 100;
inline constexpr int kGsMaxMenuTitles = 10;
inline constexpr std::size_t kGsMenuTitleLength = 80;

// The menu drawn last, in page coordinates.
struct GsDrawnMenu {
  float XMIN = 0.0f, YMIN = 0.0f, XMAX = 0.0f, YMAX = 0.0f;
  int NUM_ITEMS = 0;
  int FILL_ORDER = 0;
  std::array<float, kGsMaxMenuItems> BUTTON_XMIN{}, BUTTON_YMIN{}, BUTTON_XMAX{}, BUTTON_YMAX{};
  float BEVEL = 0.0f;
  float TEXT_HEIGHT = 0.0f;
  int NUM_TITLES = 0;
};
extern GsDrawnMenu GS_DRAWN_MENU;
// Its title lines, each cut or blank-padded to 80 characters.
extern std::array<std::string, kGsMaxMenuTitles> GS_DRAWN_MTITLE;

// Menu input results.
inline constexpr int kGsMenuNothing = -1;
inline constexpr int kGsMenuBeside = 0;
inline constexpr int kGsMenuChosen = 1;
inline constexpr int kGsMenuRedraw = 2;

// Draws NUM_TITLE title lines and NUM_MENU buttons (labels and commands
// MENU) in the page region XMIN..YMAX and records them.  140001 MAX_TITLE
// or MAX_MENU below 1; 140005 a count below 0 or above its maximum (or the
// texts given); 140009 more than 100 items or 10 titles; 140013 / 140014 a
// minimum above its maximum.  Nothing is drawn on a refusal.  A menu
// without titles and items draws its empty panel.  The transformation of
// the graph drawn last is handed back; the display is not updated.
void GS_MENU(int max_title, int num_title, std::span<const std::string> title, int max_menu,
             int num_menu, std::span<const std::string> menu, float xmin, float ymin, float xmax,
             float ymax, int& status);
// GS_MENU in the fixed menu region (GS_INQ_MENUREGION).
void GS_FMENU(int max_title, int num_title, std::span<const std::string> title, int max_menu,
              int num_menu, std::span<const std::string> menu, int& status);

// Waits for a choice on the menu drawn last (MENU the list drawn).  MODE 0
// (or negative) a button, exposures ignored; 2 a button or a click beside
// them (0); 10 polls (-1 when nothing waits); any other a button, an
// exposure gives 2.  COMMAND: the chosen item as MENU holds it, without
// trailing blanks, empty when nothing chosen.  X, Y: the last click (world
// coordinates).  While a macro plays the item is read from it at "MENU
// CHOICE (GRAPHICAL INPUT)" by unique abbreviation in any case, once: a line
// that is no choice (or an empty one) is refused by io_script_refused (the
// macro ends) and nothing is chosen.  Under the command stream a menu's own
// prompt counts such a line and reads the next one as the choice, while a
// question of a command (gs_answer_choice) refuses it as a macro's.  The end
// of the macro gives -1 once with "INFO: Control returned to graphics window".
// A menu's prompt (not gs_answer_choice) begins the next command
// (io_script_next_command); when a file of the last command was not
// written, a played macro is ended first (io_script_refused), so that none
// of its lines is read after the failure.
// Once the run's script has ended (io_script_ended) nothing is chosen (-1)
// and the status is the user escape, at once.  140001 MAX_MENU below 1;
// 140005 NUM_MENU below 0 or above MAX_MENU.
void GS_INP_MENUCHOICE(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                       int& input_type, std::string& command, float& x, float& y, int& status);

// GS_INP_MENUCHOICE for a question asked inside a command (a YES/NO box, a
// form's list, a choice of method or format), named QUESTION (a form's
// field name when its entry box is open).  While a script answers, an
// answer is read once: an empty line takes DEFAULT_CHOICE when one is
// given; an answer that is none of the choices (or an empty line without
// a default) goes to io_script_refused, named with the question (one line,
// counted, the macro ended or the command cancelled), and nothing is
// chosen: input type -1, the status the user escape.  "?", where it is
// none of the choices, gives the question's help (GsQuestionHelp, else the
// choices), is not counted, and the question is asked again.  At the
// window it is GS_INP_MENUCHOICE.
void gs_question_choice(std::string_view question, std::string_view default_choice,
                        int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                        int& input_type, std::string& command, float& x, float& y, int& status);

// GS_INP_MENUCHOICE at the prompt of a menu's own loop.  True when the menu
// is to leave because the run's script has ended (io_script_ended): the
// status is then good again, and the end, met between the menu's commands,
// leaves IO_CONSOLE.ended_at_prompt as it was.
bool gs_menu_loop_choice(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                         int& input_type, std::string& command, float& x, float& y, int& status);

// GS_INP_MENUCHOICE where the buttons answer a question of a command (a
// form, a yes/no question, a list of choices).  When the macro the run was
// started with runs out there and no one is at a terminal
// (io_startup_macro_ran_out), the command cannot be finished: the macro
// counts as ended by an error, the input as ended inside the command
// (IO_CONSOLE.ended_at_prompt), and the status is the user escape, so that
// the run winds up instead of waiting in the window.
void gs_answer_choice(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                      int& input_type, std::string& command, float& x, float& y, int& status);

// Hit test of the world point X, Y: INSIDE the recorded panel, ITEM the
// first recorded button holding it (edges included) or 0.
void GS_CAL_MENUCHOICE(float x, float y, bool& inside, int& item, int& status);

// One button in the current fill and line attributes: raised for BEVEL
// above 0, pressed otherwise.  140013 / 140014 a minimum not below its
// maximum.
void GS_BUTTON(float xmin, float ymin, float xmax, float ymax, float bevel, int& status);
// GS_BUTTON with TEXT at the centre of its front face.
void GS_STRINGBUTTON(float xmin, float ymin, float xmax, float ymax, float bevel,
                     std::string_view text, int& status);

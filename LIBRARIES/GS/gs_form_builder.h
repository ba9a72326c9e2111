// A form written as a table of its fields.
//
// Every form of the program is built here and shown with GS_FORM: one line
// per field gives its button name, its type, its range, the description
// shown in its row, the prompt that titles its entry box and the caller's
// variable that holds its value.  The variables are read when the form is
// shown and written only after O.K., so a cancelled form changes nothing.
//
//   int bins = 100;
//   bool conserve = false;
//   GsFormBuilder form({"SCAN CONTROL"}, help);
//   form.integer("SCAN BINS", 2, 4096, bins, "Number of bins", "NUMBER OF BINS");
//   form.logical("CONSERVE INT.", conserve, "Enter \"YES\" ...", "INTENSITY CONSERVATION");
//   if (!form.show(status)) return;   // CANCEL: status the user escape
#pragma once

#include <span>
#include <string>
#include <vector>

// What show() makes of CANCEL: the user escape, or a good status with
// show() false.
enum class GsFormCancel { kEscape, kQuiet };

class GsFormBuilder {
 public:
  GsFormBuilder(std::vector<std::string> title, std::vector<std::string> help);
  GsFormBuilder(std::span<const std::string> title, std::span<const std::string> help);

  // The fields, in the order they are shown.  NAME the button, DESCRIPTION
  // the text of the row, PROMPT the title of the entry box; VALUE the
  // caller's variable, which must outlive show().
  void integer(std::string name, int& value, std::string description, std::string prompt);
  void integer(std::string name, int minimum, int maximum, int& value, std::string description,
               std::string prompt);
  void real(std::string name, float& value, std::string description, std::string prompt);
  void real(std::string name, float minimum, float maximum, float& value,
            std::string description, std::string prompt);
  // A real held in one unit and shown in another: the form shows and takes
  // VALUE x SCALE (MINIMUM and MAXIMUM in the unit shown).  After O.K. VALUE
  // changes only when the answer differs from what was shown (an answer of
  // the very text the entry offered counts as none), so a value the user
  // left alone keeps every digit it had (a conversion there and back need
  // not give the same float, nor the text shown).
  void real(std::string name, float minimum, float maximum, float& value, float scale,
            std::string description, std::string prompt);
  void logical(std::string name, bool& value, std::string description, std::string prompt);
  void colour(std::string name, int& value, std::string description, std::string prompt);
  void scan_type(std::string name, int& value, std::string description, std::string prompt);
  // A field of one of the text types: text, binary data type, input or
  // output file name, one text of a list (see gs_form.h).
  void text(std::string name, int type, std::string& value, std::string description,
            std::string prompt);

  // Shows the form (GS_FORM) with the variables' values.  True after O.K.,
  // the variables then holding the answers; false after CANCEL (see
  // GsFormCancel) or with a bad status, the variables as they were.
  bool show(int& status, GsFormCancel cancel = GsFormCancel::kEscape);

 private:
  struct Field {
    std::string name, description, prompt;
    int type = 0;
    bool range = false;
    int int_min = 0, int_max = 0;
    float real_min = 0.0f, real_max = 0.0f;
    int* int_value = nullptr;
    bool* log_value = nullptr;
    float* real_value = nullptr;
    float scale = 1.0f;  // the real shown is *real_value x scale
    std::string* text_value = nullptr;
  };
  Field& add(std::string name, int type, std::string description, std::string prompt);

  std::vector<std::string> title_, help_;
  std::vector<Field> fields_;
};

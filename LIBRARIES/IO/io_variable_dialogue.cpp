// The interactive definition of one internal variable (DEFINE VARIABLE).
#include <array>
#include <string>
#include <vector>

#include "io_dialogue.h"
#include "io_menu.h"
#include "io_prompts.h"
#include "io_status.h"
#include "io_variables.h"

namespace {

struct TypeChoice {
  const char* choice;
  const char* help;
  char type;
};

constexpr std::array<TypeChoice, 7> kTypeChoices = {{
    {"BOOLEAN VALUE", "BOOLEAN VALUE: (Same as \"LOGICAL (BOOLEAN) VALUE\")", 'l'},
    {"CHARACTER STRING VALUE", "CHARACTER STRING VALUE: Alpha-numeric character string value", 's'},
    {"FLOATING POINT (REAL) VALUE", "FLOATING POINT (REAL) VALUE: Floating point value", 'r'},
    {"INTEGER VALUE", "INTEGER VALUE: Store as an integer value", 'i'},
    {"LOGICAL (BOOLEAN) VALUE", "LOGICAL (BOOLEAN) VALUE: Logical \"true\" or \"false\" value", 'l'},
    {"REAL VALUE", "REAL VALUE: (Same as \"FLOATING POINT (REAL) VALUE\")", 'r'},
    {"STRING VALUE", "STRING VALUE: (Same as \"CHARACTER STRING VALUE\")", 's'},
}};

// The name of a type as the dialogue shows it (and offers it as default).
std::string type_name(char type) {
  switch (type) {
    case 's': return "CHARACTER STRING VALUE";
    case 'r': return "FLOATING POINT (REAL) VALUE";
    case 'i': return "INTEGER VALUE";
    case 'l': return "LOGICAL (BOOLEAN) VALUE";
    case 'u': return "SYMBOL (CHARACTER STRING) VALUE";
    default: return "INVALID (STRING)";
  }
}

}  // namespace

void IO_VARIABLE(int& status) {
  constexpr const char* kPos = "Subroutine IO_VARIABLE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // Table number of the variable handled last, so that the next definition
  // proposes the one after it.
  static int last_defined = 0;

  // The proposal: the next variable in table order, or #IN.
  std::string name = "#IN", text = "test.dat";
  char type = 's';
  int ivalue = 0, length = 8;
  bool lvalue = false;
  float rvalue = 0.0f;
  const int count = IO_VVARIABLES.NUM_VARIABLES;
  if (count > 0) {
    const int next = last_defined >= count || last_defined < 0 ? 1 : last_defined + 1;
    int num = 0, retstat = 0;
    IO_INQ_VARNUM(next, num, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  }

  IO_INPTOKEN(true, "ENTER NAME OF VARIABLE", 1, {"Enter name of internal variable to define"}, 1,
              {"Enter string"}, 111, name, status);
  if (status != ST_GOOD()) return;

  int retstat = 1;
  IO_INQ_VARIABLE(name, retstat, type, ivalue, lvalue, rvalue, length, text, status);
  const bool exists = retstat == 0;
  std::string choice = type_name('s');
  if (exists) {
    IO_WRITE("INFO: Data type is: " + type_name(type), status);
    // A symbol is text: the text choices are its natural default.
    choice = type_name(type == 'u' ? 's' : type);
  }

  std::vector<std::string> menu, help{"Choice one of the available data types"};
  for (const TypeChoice& c : kTypeChoices) {
    menu.emplace_back(c.choice);
    help.emplace_back(c.help);
  }
  IO_MENU(exists, "ENTER DATA TYPE OF VARIABLE", static_cast<int>(help.size()), help, 1,
          {"Choice one of the available data types"}, static_cast<int>(menu.size()),
          static_cast<int>(menu.size()), menu, choice, status);
  if (status != ST_GOOD()) return;
  char new_type = 's';
  for (const TypeChoice& c : kTypeChoices)
    if (choice == c.choice) new_type = c.type;
  if (exists && type == 'u' && new_type == 's') new_type = 'u';

  bool has_default = exists;
  if (exists && new_type != type) {
    IO_WRITE("WARNING: Data type has been changed !", status);
    IO_UNSET_VARIABLE(name, retstat, status);
    has_default = false;
  }

  switch (new_type) {
    case 'i':
      if (!has_default) ivalue = 0;
      IO_INPI(false, 0, 0, has_default, "ENTER INTEGER VALUE", 1, {"Enter integer value for variable"},
              1, {"Enter valid integer value"}, ivalue, status);
      break;
    case 'l':
      if (!has_default) lvalue = false;
      IO_INPL(false, 0, 0, has_default, "ENTER LOGICAL (BOOLEAN) VALUE", 1,
              {"Enter logical/boolean value for variable"}, 1, {"Enter \"YES\" or \"NO\""}, lvalue,
              status);
      break;
    case 'r':
      if (!has_default) rvalue = 0.0f;
      IO_INPR(false, 0.0f, 0.0f, has_default, "ENTER FLOATING POINT VALUE", 1,
              {"Enter floating point value for variable"}, 1, {"Enter valid floating point value"},
              rvalue, status);
      break;
    default: {
      if (!has_default) text.clear();
      int input_length = 0;
      IO_INPS(has_default, "ENTER CHARACTER STRING", 1,
              {"Enter character string value for variable to define"}, 1, {"Enter string"}, 11,
              input_length, text, status);
      text = io_cut(text, 132);
      length = SLEN(text);
      break;
    }
  }
  if (status != ST_GOOD()) return;

  IO_SET_VARIABLE(name, new_type, ivalue, lvalue, rvalue, length, text, retstat, status);
  if (retstat == 1) {
    IO_WRITE("WARNING: Variable could not be defined as variable table is full", status);
  } else if (retstat == 2 || retstat == 3) {
    IO_WRITE("WARNING: Variable improperly defined owing to insufficient space in", status);
    IO_WRITE("         character string store", status);
  }
  last_defined = IO_VAR_NUMBER(name, status);
}

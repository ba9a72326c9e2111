// Internal variables: the tables, the string store and the routines that set,
// inquire, remove and list them.
#include "io_variables.h"

#include <algorithm>

#include "io_dialogue.h"
#include "io_status.h"

// Keeps named, typed variables in parallel arrays searched by name, with text values held apart in
// one fixed character store. A text entry holds only a text number; that number selects a start
// and an end in the directory, and these select the characters. Setting a new text appends it,
// changing one overwrites it in place if it fits, and removing one closes the gap in the directory
// but leaves its characters as a hole. Compaction squeezes the holes out when an append would not
// fit. The four blocks are shared state, so the variable table, text numbers and directory must
// change together.
IoVariableValues IO_VVARIABLES;
IoVariableNames IO_CVARIABLES;
IoVariableStrings IO_VSTRINGS;
IoVariableStore IO_CSTRINGS;

namespace {

// The name as it is stored and compared: cut to 32 characters, trimmed.
std::string variable_key(std::string_view name) { return io_trim(io_cut(name, kVariableNameLength)); }

// The value-bearing text types, the only ones kept in step with the store.
bool is_store_type(char type) { return type == 's' || type == 'u'; }

// STRING's first LENGTH characters, blank-padded when STRING is shorter.
std::string text_of_length(std::string_view string, int length) {
  // The clamp comes before the cast, because a negative length turned into size_t would ask for an
  // enormous string.
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  std::string text(string.substr(0, n));
  text.resize(n, ' ');
  return text;
}

// Text K (1-based) of the store.
std::string stored_text(int k) {
  const int start = IO_VSTRINGS.STRING_STARTS[k - 1];
  const int end = IO_VSTRINGS.STRING_ENDS[k - 1];
  // An empty text ends one before it starts, so it is answered here without touching the store.
  if (end < start) return {};
  return IO_CSTRINGS.store.substr(static_cast<std::size_t>(start - 1),
                                  static_cast<std::size_t>(end - start + 1));
}

// Fills the value arguments from table entry I (0-based).
void read_entry(int i, char& type, int& ivalue, bool& lvalue, float& rvalue, int& string_length,
                std::string& string) {
  type = IO_CVARIABLES.VARIABLE_TYPES[i];
  // Only the argument of the entry's own type is written; the others keep what the caller had in
  // them. A type "*" falls through to the default and delivers no value.
  switch (type) {
    case 'i': ivalue = IO_VVARIABLES.INTEGER_VALUES[i]; break;
    case 'l': lvalue = IO_VVARIABLES.LOGICAL_VALUES[i]; break;
    case 'r': rvalue = IO_VVARIABLES.REAL_VALUES[i]; break;
    case 's':
    case 'u':
      string = stored_text(IO_VVARIABLES.STRING_NUMBERS[i]);
      string_length = static_cast<int>(string.size());
      break;
    default: break;
  }
}

// Replaces the text value of the text-type variable at entry I.
void replace_text(int i, std::string_view string, int string_length, int& retstat, int& status) {
  const int k = IO_VVARIABLES.STRING_NUMBERS[i];
  // The number is checked before it is used as an index into the directory.
  if (!is_store_type(IO_CVARIABLES.VARIABLE_TYPES[i]) || k < 1 || k > IO_VSTRINGS.NUM_STRINGS) {
    // The text number of a letter the store does not keep in step may by
    // now belong to another variable: the new value becomes a new text.
    int append_retstat = 0;
    // The separate result variable starts at 0 because IO_SET_VARSTR leaves RETSTAT alone on
    // success.
    IO_SET_VARSTR(string_length, string, append_retstat, status);
    if (append_retstat != 0) retstat = append_retstat;
    else IO_VVARIABLES.STRING_NUMBERS[i] = IO_VSTRINGS.NUM_STRINGS;
    return;
  }
  const int start = IO_VSTRINGS.STRING_STARTS[k - 1];
  // A text may grow up to the start of the next one, which includes any hole between them. With
  // text 1 at 1 to 5, text 2 removed from 6 to 10 and the next text starting at 11, text 1 has
  // room for 10 characters.
  const int room = k < IO_VSTRINGS.NUM_STRINGS ? IO_VSTRINGS.STRING_STARTS[k] - start
                                               : kVariableStoreLength - start;
  if (string_length <= room) {
    IO_CSTRINGS.store.replace(static_cast<std::size_t>(start - 1),
                              static_cast<std::size_t>(string_length),
                              text_of_length(string, string_length));
    const int end = start + string_length - 1;
    IO_VSTRINGS.STRING_ENDS[k - 1] = end;
    // The mark only rises here, when the last text grows past it. Shortening a text leaves slack
    // behind it that the same text can use again until a compaction.
    IO_VSTRINGS.STRING_USED = std::max(IO_VSTRINGS.STRING_USED, end);
    return;
  }
  // The old text goes first, so that its directory place and its characters are free for the
  // longer one. The append can then no longer fail for want of a directory place, only for want of
  // characters.
  IO_VARKILLSTR(k, status);
  int append_retstat = 0;
  IO_SET_VARSTR(string_length, string, append_retstat, status);
  if (append_retstat != 0) {
    // The old text is already gone, so the entry must stop being a text type; otherwise its number
    // would lead to another variable's text.
    IO_CVARIABLES.VARIABLE_TYPES[i] = '*';
    retstat = append_retstat;
    return;
  }
  IO_VVARIABLES.STRING_NUMBERS[i] = IO_VSTRINGS.NUM_STRINGS;
}

}  // namespace

// Resetting the counts is enough: entries beyond them are not read, and new entries overwrite what
// is left there.
void io_variables_clear() {
  IO_VVARIABLES.NUM_VARIABLES = 0;
  IO_VSTRINGS.NUM_STRINGS = 0;
  IO_VSTRINGS.STRING_USED = 0;
}

// A linear search over the stored keys. The number returned holds only until a variable is
// removed, since removal shifts the later entries down.
int IO_VAR_NUMBER(std::string_view name, int& status) {
  if (st_bad_entry(status, "Subroutine IO_VAR_NUMBER V0.1 ")) return 0;
  const std::string key = variable_key(name);
  for (int i = 0; i < IO_VVARIABLES.NUM_VARIABLES; ++i)
    if (IO_CVARIABLES.VARIABLE_NAMES[i] == key) return i + 1;
  return 0;
}

void IO_SET_VARIABLE(std::string_view name, char type, int ivalue, bool lvalue, float rvalue,
                     int string_length, std::string_view string, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine IO_SET_VARIABLE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  retstat = 0;
  string_length = std::max(string_length, 0);
  const int number = IO_VAR_NUMBER(name, status);

  if (number == 0) {
    // The limit concerns new names only; with a full table an existing variable can still be
    // changed.
    if (IO_VVARIABLES.NUM_VARIABLES == kMaxVariables) {
      retstat = 1;
      return;
    }
    const int i = IO_VVARIABLES.NUM_VARIABLES++;
    IO_CVARIABLES.VARIABLE_NAMES[i] = variable_key(name);
    IO_CVARIABLES.VARIABLE_TYPES[i] = type;
    if (type == 'i') IO_VVARIABLES.INTEGER_VALUES[i] = ivalue;
    else if (type == 'l') IO_VVARIABLES.LOGICAL_VALUES[i] = lvalue;
    else if (type == 'r') IO_VVARIABLES.REAL_VALUES[i] = rvalue;
    else if (type != '*') {
      int append_retstat = 0;
      IO_SET_VARSTR(string_length, string, append_retstat, status);
      if (append_retstat != 0) {
        // The place was claimed before the text was stored, so a failed append gives it back and
        // the table is as it was.
        --IO_VVARIABLES.NUM_VARIABLES;
        retstat = append_retstat;
        return;
      }
      // An append always makes the last text, so the new count is its number.
      IO_VVARIABLES.STRING_NUMBERS[i] = IO_VSTRINGS.NUM_STRINGS;
    }
    return;
  }

  const int i = number - 1;
  // The type "*" counts as a type of its own: a text variable that lost its value refuses a new
  // "s" value until it is removed and defined again.
  if (IO_CVARIABLES.VARIABLE_TYPES[i] != type) {
    IO_WRITE("WARNING: Attempt to change data type or variable", status);
    retstat = 3;
    return;
  }
  if (type == 'i') IO_VVARIABLES.INTEGER_VALUES[i] = ivalue;
  else if (type == 'l') IO_VVARIABLES.LOGICAL_VALUES[i] = lvalue;
  else if (type == 'r') IO_VVARIABLES.REAL_VALUES[i] = rvalue;
  else if (type != '*') replace_text(i, string, string_length, retstat, status);
}

void IO_INQ_VARIABLE(std::string_view name, int& retstat, char& type, int& ivalue, bool& lvalue,
                     float& rvalue, int& string_length, std::string& string, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INQ_VARIABLE V0.2 ")) return;
  const int number = IO_VAR_NUMBER(name, status);
  if (number == 0) {
    retstat = 1;
    return;
  }
  retstat = 0;
  read_entry(number - 1, type, ivalue, lvalue, rvalue, string_length, string);
}

void IO_INQ_VARNUM(int varnum, int& num_variables, int& retstat, std::string& name, char& type,
                   int& ivalue, bool& lvalue, float& rvalue, int& string_length,
                   std::string& string, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INQ_VARNUM V0.1 ")) return;
  // The count is set before the range test, so a caller can ask for number 0 just to learn how
  // many variables there are.
  num_variables = IO_VVARIABLES.NUM_VARIABLES;
  if (varnum < 1 || varnum > num_variables) {
    retstat = 1;
    return;
  }
  retstat = 0;
  name = IO_CVARIABLES.VARIABLE_NAMES[varnum - 1];
  read_entry(varnum - 1, type, ivalue, lvalue, rvalue, string_length, string);
}

void IO_UNSET_VARIABLE(std::string_view name, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_UNSET_VARIABLE V0.1 ")) return;
  const int number = IO_VAR_NUMBER(name, status);
  if (number == 0) {
    retstat = 1;
    return;
  }
  retstat = 0;
  const int i = number - 1;
  // The text must go before the entries shift, because the shift overwrites the text number needed
  // here.
  if (is_store_type(IO_CVARIABLES.VARIABLE_TYPES[i]))
    IO_VARKILLSTR(IO_VVARIABLES.STRING_NUMBERS[i], status);
  const int n = IO_VVARIABLES.NUM_VARIABLES--;
  // N is the count before removal. With n = 5 and i = 1, entries 2 to 4 move to 1 to 3. The arrays
  // move in step, since one index ties a name to its type and value.
  for (int j = i; j + 1 < n; ++j) {
    IO_CVARIABLES.VARIABLE_NAMES[j] = std::move(IO_CVARIABLES.VARIABLE_NAMES[j + 1]);
    IO_CVARIABLES.VARIABLE_TYPES[j] = IO_CVARIABLES.VARIABLE_TYPES[j + 1];
    IO_VVARIABLES.INTEGER_VALUES[j] = IO_VVARIABLES.INTEGER_VALUES[j + 1];
    IO_VVARIABLES.LOGICAL_VALUES[j] = IO_VVARIABLES.LOGICAL_VALUES[j + 1];
    IO_VVARIABLES.REAL_VALUES[j] = IO_VVARIABLES.REAL_VALUES[j + 1];
    IO_VVARIABLES.STRING_NUMBERS[j] = IO_VVARIABLES.STRING_NUMBERS[j + 1];
  }
}

// STRING must not be a view into the store itself, since compaction may move the characters before
// they are copied.
void IO_SET_VARSTR(int string_length, std::string_view string, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_VARSTR V0.1 ")) return;
  string_length = std::max(string_length, 0);
  // Tested first because compaction frees characters but no directory places.
  if (IO_VSTRINGS.NUM_STRINGS == kMaxVariableStrings) {
    retstat = 3;
    return;
  }
  // With 4990 positions used, a text of 20 would end at 5010. If the holes add up to 30,
  // compaction lowers the mark to 4960 and the text goes to 4961 to 4980.
  if (IO_VSTRINGS.STRING_USED + string_length > kVariableStoreLength) {
    IO_SET_VARCOMPACT(status);
    if (IO_VSTRINGS.STRING_USED + string_length > kVariableStoreLength) {
      retstat = 2;
      return;
    }
  }
  const int start = IO_VSTRINGS.STRING_USED + 1;
  IO_CSTRINGS.store.replace(static_cast<std::size_t>(start - 1),
                            static_cast<std::size_t>(string_length),
                            text_of_length(string, string_length));
  const int k = IO_VSTRINGS.NUM_STRINGS++;
  IO_VSTRINGS.STRING_STARTS[k] = start;
  // With 12 positions used, a text of 5 gets start 13 and end 17. Length 0 gives end 12, the form
  // of an empty text.
  IO_VSTRINGS.STRING_ENDS[k] = IO_VSTRINGS.STRING_USED + string_length;
  IO_VSTRINGS.STRING_USED += string_length;
}

// Text numbers stay the same, only positions change, so the variables need no update.
void IO_SET_VARCOMPACT(int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_VARCOMPACT V0.1 ")) return;
  int used = 0;
  for (int k = 0; k < IO_VSTRINGS.NUM_STRINGS; ++k) {
    const int start = IO_VSTRINGS.STRING_STARTS[k];
    const int length = IO_VSTRINGS.STRING_ENDS[k] - start + 1;
    // Texts lie in store order, so a text only ever moves towards the
    // front and never over one not yet moved.
    std::copy_n(IO_CSTRINGS.store.begin() + (start - 1), length, IO_CSTRINGS.store.begin() + used);
    // With texts at 1 to 5 and 9 to 12, the second has length 4 and moves to 6 to 9, leaving 9
    // positions used.
    IO_VSTRINGS.STRING_STARTS[k] = used + 1;
    IO_VSTRINGS.STRING_ENDS[k] = used + length;
    used += length;
  }
  IO_VSTRINGS.STRING_USED = used;
}

void IO_VARKILLSTR(int k, int& status) {
  constexpr const char* kPos = "Subroutine IO_VARKILLSTR V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (k < 1 || k > IO_VSTRINGS.NUM_STRINGS) return st_set(status, kIoBase + 5, kPos);
  const int n = IO_VSTRINGS.NUM_STRINGS--;
  // Only the directory closes up. The characters stay and STRING_USED is not lowered, even when
  // the last text is removed.
  for (int j = k - 1; j + 1 < n; ++j) {
    IO_VSTRINGS.STRING_STARTS[j] = IO_VSTRINGS.STRING_STARTS[j + 1];
    IO_VSTRINGS.STRING_ENDS[j] = IO_VSTRINGS.STRING_ENDS[j + 1];
  }
  // Removing text 2 turns the numbers 3 and 4 into 2 and 3. An entry that held 2 itself keeps it,
  // so the caller must drop that entry or give it a new text.
  for (int i = 0; i < IO_VVARIABLES.NUM_VARIABLES; ++i)
    if (is_store_type(IO_CVARIABLES.VARIABLE_TYPES[i]) && IO_VVARIABLES.STRING_NUMBERS[i] > k)
      --IO_VVARIABLES.STRING_NUMBERS[i];
}

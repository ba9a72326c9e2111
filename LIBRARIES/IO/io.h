// KYTRO subsystem 1: status, dialogue and user services.
//
// The bottom layer of the program: it calls nothing of ours.  It carries the
// status value through every routine and reports it (io_status.h), holds the
// console dialogue (messages, the log file, input lines, prompts, menus, the
// pager), the internal variables and the database of default values, macro
// recording and playback, the expression evaluator, file names and numbered
// file series, directories, text files, memory blocks, the Flexible File
// Format item writers and raw binary array input and output.
//
// A typical call sequence:
//   int status;
//   ST_DEF_SYSTEM(status);                  // status good, dialogue initialised
//   IO_WRITE("INFO: Starting", status);     // terminal and log
//   if (status != ST_GOOD()) ST_OUT(status);
//
// Every routine takes `int& status` last and does nothing but record its
// position when entered with a bad status.
#pragma once

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_expression.h"
#include "io_menu.h"
#include "io_input.h"
#include "io_pager.h"
#include "io_prompts.h"
#include "io_status.h"
#include "io_filenames.h"
#include "io_files.h"
#include "io_replace.h"
#include "io_fff_write.h"
#include "io_binary.h"
#include "io_database.h"
#include "io_variables.h"
#include "io_directory.h"
#include "io_translate.h"
#include "io_macro.h"
#include "io_options.h"
#include "io_unread.h"

// How the program's OpenMP threads wait for work: a short spin (1000
// turns, some ten microseconds), then asleep, unless the user chose
// otherwise with OMP_WAIT_POLICY or GOMP_SPINCOUNT.
//
// By default the GNU OpenMP runtime lets a thread that waits at the end of
// a parallel region spin for some milliseconds before it sleeps.  On a
// machine busy with other work a spinning thread takes a core from one that
// works, and the kernel may take the core from a thread the others wait
// for: all the threads then run slower than one.  A thread that sleeps at
// once costs nothing to the rest of the machine, but a wake-up per parallel
// region; on a virtual machine that is 0.1 ms or more, a third of a further
// image's integration.  A spin of some ten microseconds catches the regions
// that follow each other within one routine, and gives the core up long
// before the kernel's time slice is over.
//
// The runtime reads its environment once, in its constructor, before the
// program's own constructors and main run, so the wait cannot be set from
// the program: setenv() then comes too late.  The executable's
// pre-initialisation array runs before any shared library's constructor,
// but there the C library has not yet set up `environ` (it does so in its
// own constructor, from the process's environment block), so setenv() is
// lost too.  What does work is to let one entry of the environment block
// itself name the spin count while the libraries start, and to give the
// entry back before the program's constructors run: the runtime sees the
// count, the program and its children see the environment they were given.
//
// The entry lent is one that no library reads as it loads (variables of the
// shell and the login); without any, the runtime's own default holds.
//
// This file is linked as an object (not from a static library, where
// nothing would refer to it) into the program and the benchmarks.
#include <cstring>

extern char** environ;

namespace {

char kShortSpin[] = "GOMP_SPINCOUNT=1000";

// Variables that only shells and programs read, never a library as it loads.
constexpr const char* kLendable[] = {"_",    "PWD",  "OLDPWD",  "SHLVL", "HOME",
                                     "PATH", "TERM", "LOGNAME", "USER",  "SHELL"};

char** g_lent = nullptr;   // the entry lent, while it is
char* g_owner = nullptr;   // what it held

bool names(const char* entry, const char* name) {
  const std::size_t n = std::strlen(name);
  return std::strncmp(entry, name, n) == 0 && entry[n] == '=';
}

void lend_entry(int, char**, char** envp) {
  if (envp == nullptr) return;
  char** lendable = nullptr;
  for (char** e = envp; *e != nullptr; ++e) {
    if (names(*e, "OMP_WAIT_POLICY") || names(*e, "GOMP_SPINCOUNT")) return;  // the user's
    if (lendable != nullptr) continue;
    for (const char* name : kLendable)
      if (names(*e, name)) lendable = e;
  }
  if (lendable == nullptr) return;
  g_lent = lendable;
  g_owner = *lendable;
  *lendable = kShortSpin;
}

// Before the program's other constructors: the entry back where it was, in
// the block and in any copy a library made of it (by setenv()).
__attribute__((constructor(101))) void return_entry() {
  if (g_lent == nullptr) return;
  *g_lent = g_owner;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (*e == kShortSpin) *e = g_owner;
  g_lent = nullptr;
}

}  // namespace

// Called by the dynamic loader (argc, argv, envp) before any shared
// library's constructor.
__attribute__((section(".preinit_array"), used)) void (*const kyt_openmp_waiting)(int, char**,
                                                                                 char**) =
    lend_entry;

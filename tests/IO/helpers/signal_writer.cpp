// A program that replaces the file named by its first argument and is
// ended half-way through the write by the signal numbered by its second:
// the replacement tests start it so that the signal meets a process of one
// thread.  Exit status 2: bad arguments, 3: the file could not be opened,
// 4: the signal did not end the program.
#include <csignal>
#include <cstdlib>
#include <string>

#include "io.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  IoReplacement out(argv[1]);
  IoDirectFile unit;
  if (!out.open(unit)) return 3;
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 4; ++i) unit.write_at(i * block.size(), block.size(), block.data());
  // Half-way through the write.
  std::raise(std::atoi(argv[2]));
  return 4;
}

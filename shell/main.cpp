// Tracely: tracely [OPTIONS] [FILE...] (shell/command_line.h).
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  return RunTracely(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
}

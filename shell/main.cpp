// Tracely: tracely [OPTIONS] [FILE...] (shell/command_line.h). A line with --png or --svg
// writes a picture of its data files without a display (shell/picture_run.h).
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/picture_run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == CommandLine::Action::Run && line.picture) return RunPicture(line);
  return RunTracely(line);
}

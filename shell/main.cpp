// Tracely: tracely [OPTIONS] [FILE...] (shell/command_line.h). A line with --png or --svg
// writes a picture of its data files without a display (shell/picture_run.h).
#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/picture_run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const PictureCommandLine picture = ParsePictureCommandLine(args);
  if (!picture.error.empty()) {
    std::fprintf(stderr, "tracely: %s\n", picture.error.c_str());
    return 2;
  }
  if (picture.picture) return RunPicture(*picture.picture, picture.files);
  return RunTracely(ParseCommandLine(args));
}

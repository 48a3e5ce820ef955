// Tracely. Of the command line only the picture options are read for now: --png or --svg
// with --size and the data files write a picture without a display; any other line
// starts the program as usual.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/picture_run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const PictureCommandLine line = ParsePictureCommandLine(args);
  if (!line.error.empty()) {
    std::fprintf(stderr, "tracely: %s\n", line.error.c_str());
    return 2;
  }
  if (line.picture) return RunPicture(*line.picture, line.files);
  return RunTracely();
}

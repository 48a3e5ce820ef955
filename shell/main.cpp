// Tracely: the command line is ignored.
#include "shell/startup.h"

int main() {
  return RunTracely();
}

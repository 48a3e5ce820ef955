// Writing the plot's picture without a display: `tracely --png FILE.png [--size WxH] DATA...`
// or `--svg FILE.svg`, with --binary as the program takes it. The data are read as
// Files > Open reads the first file and Import the others, each after the previous read
// has ended; the picture is written once everything asked for has been drawn, and the
// program ends.
#pragma once

struct CommandLine;

// The whole run of a line that asks for a picture (line.picture): a FILE that cannot be
// opened gets one line on stderr and answers 2 before anything starts. Then Qt's
// offscreen platform, every message on stderr as "caption: text", the data read, the
// picture written, the end: 0, or 1 when a message was shown or the picture could not be
// written (what could be drawn is still written).
int RunPicture(const CommandLine& line);

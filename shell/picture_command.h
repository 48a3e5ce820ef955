// Files > Save picture...: the client's picture to a file chosen in the file dialog.
#pragma once

// Asks for the file under its own title and writes what the client shows there: SVG for
// a name ending in ".svg", PNG otherwise. Leaves the data and the file worker alone.
void SavePictureCommand();

// The commands that choose a file or ask the user in a dialog. Those that start a file
// operation or change the data stop the running one first and do nothing more when the
// worker could not be stopped; the state is set last, after the file and its parameters.
#pragma once

// Files > Open: a text file in place of the loaded data.
void OpenCommand();
// Files > Import data file: a text file's columns after the loaded ones.
void ImportCommand();
// Files > Saveas: the loaded data to a text file, put in place once it is whole.
void SaveAsCommand();
// Files > Binary: the Binary Format dialog, then a binary file. A format the reader cannot
// hold (no type checked, a count below 1, a record over 160 bytes) is refused under
// "Binary Dialog" before a file is chosen or the data is touched.
void BinaryCommand();
// Options > Axis: the Axis dialog on the data's extent at Mag X 1, applied as the view.
void AxisCommand();
// Options > Columns: the Column Selection dialog; then the traces drawn are counted and
// the client repainted.
void ColumnsCommand();

// Which text format a file's name asks for: CSV for a name that ends in ".csv" in any
// case, whitespace-separated numbers for every other one.
#pragma once

#include <cstdio>
#include <string>

#include "files/file_op.h"

TextFormat TextFormatForName(const std::string& name);

// The format of the file that file reads: that of name when name is that file, else
// that of the name the system gives the open file (an Import from the command line
// reads a file other than the remembered one).
TextFormat TextFormatOfReadFile(std::FILE* file, const std::string& name);

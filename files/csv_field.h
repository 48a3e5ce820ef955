// The fields of a CSV line: separated by a comma or a semicolon, blanks around a field
// are not part of it, and a field that starts with a double quote is quoted up to the
// next lone double quote (a doubled one stands for one quote character), never past
// the line's end.
#pragma once

#include "files/number_text.h"

namespace csv {

// White space inside a line: a blank, a tab, a carriage return, a vertical tab or a
// form feed; the line feed ends the line.
inline bool IsBlank(char c) {
  return c != '\n' && IsTextSpace(static_cast<unsigned char>(c));
}

struct Field {
  const char* begin;  // its text, without the blanks around it and without its quotes
  const char* end;
  // [begin, end) is the field's whole text: it holds no doubled quote, and nothing but
  // blanks followed its closing quote.
  bool plain;
};

// Takes the field at p of a line that ends at its first line feed or at end, and moves
// p past the field and the separator after it. True when a separator followed, so
// that another field comes.
inline bool NextField(const char*& p, const char* end, char separator, Field& field) {
  while (p != end && IsBlank(*p)) ++p;
  field.plain = true;
  if (p != end && *p == '"') {
    field.begin = ++p;
    for (;;) {
      while (p != end && *p != '"' && *p != '\n') ++p;
      if (p != end && *p == '"' && p + 1 != end && p[1] == '"') {
        field.plain = false;
        p += 2;
        continue;
      }
      break;
    }
    field.end = p;
    if (p == end || *p == '\n') {  // no closing quote: the field ends with the line
      while (field.end != field.begin && IsBlank(field.end[-1])) --field.end;
      return false;
    }
    ++p;
    while (p != end && IsBlank(*p)) ++p;
    if (p != end && *p != separator && *p != '\n') {
      field.plain = false;
      while (p != end && *p != separator && *p != '\n') ++p;
    }
  } else {
    field.begin = p;
    while (p != end && *p != separator && *p != '\n') ++p;
    field.end = p;
    while (field.end != field.begin && IsBlank(field.end[-1])) --field.end;
  }
  if (p != end && *p == separator) {
    ++p;
    return true;
  }
  return false;
}

// Whether the first line of [p, end) that is neither blank nor a comment (its first
// character other than blanks is '#') and that holds a comma or a semicolon outside
// quotes holds a semicolon: the separator of a CSV file. Known: whether such a line
// was found complete in [p, end), so that more bytes cannot change the answer.
struct SeparatorChoice {
  bool semicolon = false;
  bool known = false;
};
inline SeparatorChoice ChooseSeparator(const char* p, const char* end, bool atDataEnd) {
  while (p != end) {
    const char* line = p;
    while (p != end && *p != '\n') ++p;
    if (p == end && !atDataEnd) return {};  // the line may go on
    const char* const lineEnd = p;
    if (p != end) ++p;
    const char* c = line;
    while (c != lineEnd && IsBlank(*c)) ++c;
    if (c == lineEnd || *c == '#') continue;
    bool quoted = false, comma = false;
    for (; c != lineEnd; ++c) {
      if (*c == '"') quoted = !quoted;
      if (quoted) continue;
      if (*c == ';') return {true, true};
      comma = comma || *c == ',';
    }
    if (comma) return {false, true};
  }
  return {false, atDataEnd};
}

}  // namespace csv

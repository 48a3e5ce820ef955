// The one seam through which the program shows its boxes: ShowMessage's and ReportError's
// (app/report.h). It goes through a replaceable handler, so that the libraries that
// report run without windows: start-up binds the layer's message boxes, tests a capture.
#pragma once

#include <cstdint>

// ShowMessage's box, owned by the client with OK alone, or ReportError's critical box
// with Cancel, owned by the frame.
enum class BoxKind { Message, Error };

struct BoxRequest {
  BoxKind kind;
  const char* caption;
  const char* text;
};

// Answers what the box answered; no caller depends on it. Called on any thread.
using MessageHandler = std::uint32_t (*)(const BoxRequest& box);

// A failure for the user: a caption naming the operation and a short text.
std::uint32_t ShowMessage(const char* caption, const char* text);
// Any box of the program, through the handler.
std::uint32_t ShowBox(const BoxRequest& box);

// Installs a handler (nullptr: the default, WriteBoxToStderr) and returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// Writes "caption: text" to stderr: the default handler, and where a handler sends a box
// that it cannot show.
std::uint32_t WriteBoxToStderr(const BoxRequest& box);

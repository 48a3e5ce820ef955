// ShowMessage reports a failure to the user: a caption naming the operation and a
// short text. It goes through a replaceable handler, so that the libraries that
// report run without windows: start-up binds a real message box, tests a capture.
#pragma once

#include <cstdint>

// Answers what the box answered; no caller depends on it. Called on any thread.
using MessageHandler = std::uint32_t (*)(const char* caption, const char* text);

std::uint32_t ShowMessage(const char* caption, const char* text);

// Installs a handler (nullptr: the default, which writes to stderr) and returns the
// previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

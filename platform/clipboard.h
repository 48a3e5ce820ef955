// The clipboard: the system's (X11's) clipboard, shared with the other programs of the
// display and with other running copies of this one.
//
// Data of the text format CF_TEXT with CFI_POINTER is a block of bytes: it travels as the
// program's private format ("application/x-tracely-clipblock": the bytes, whose count is
// their size), beside a plain-text rendering that the caller gives for other programs
// ("text/plain"). A query for the block answers only a block of that private format;
// plain text of other programs counts as text of the format but is no block. The private
// format CF_CLIPBLOCK_X64 (also with CFI_POINTER) is a second block of bytes that travels
// beside it ("application/x-tracely-clipblock-x64"), and CF_CLIPNAMES a third, the names of
// the blocks' columns ("application/x-tracely-clipnames"); neither is ever text.
//
// Between OpenClipbrd and CloseClipbrd the calling thread has the clipboard to itself:
// another thread's OpenClipbrd waits, serving its sends, until it is closed. The data calls
// need the clipboard open by the caller. Any thread; the main thread does the Qt part.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/types.h"

namespace pm {

inline constexpr std::uint32_t CF_TEXT = 1;
inline constexpr std::uint32_t CFI_POINTER = 0x0400;
// A private format's number, from the range of registered formats.
inline constexpr std::uint32_t CF_CLIPBLOCK_X64 = 0xC001;
inline constexpr std::uint32_t CF_CLIPNAMES = 0xC002;

// WinOpenClipbrd: the clipboard for the calling thread alone, waiting while another thread
// has it; opening it again on the same thread is counted.
bool OpenClipbrd(Hab hab);
// WinCloseClipbrd: ends one OpenClipbrd of the calling thread.
bool CloseClipbrd(Hab hab);
// WinEmptyClipbrd: takes everything off the clipboard.
bool EmptyClipbrd(Hab hab);
// WinSetClipbrdData: puts size bytes at data on the clipboard as the block of format
// CF_TEXT, CF_CLIPBLOCK_X64 or CF_CLIPNAMES (formatInfo CFI_POINTER), with text as the plain-text
// rendering (a CF_CLIPNAMES block's text is not looked at: the names go beside the
// rendering of the other blocks). The blocks set since this thread opened the clipboard
// (or since its last EmptyClipbrd) stay beside it; together they take the place of
// whatever the clipboard held before.
bool SetClipbrdData(Hab hab, const void* data, std::uint32_t size, std::string_view text,
                    std::uint32_t format, std::uint32_t formatInfo);
// WinSetClipbrdData with CF_TEXT as other programs take it: plain text alone ("text/plain"),
// with no block beside it, in place of whatever the clipboard held before.
bool SetClipbrdText(Hab hab, std::string_view text);
// WinQueryClipbrdData: a copy of the block on the clipboard in a new memory object of
// control.h (the caller releases it with FreeMem) and its size in bytes; null when the
// clipboard holds no block.
void* QueryClipbrdData(Hab hab, std::uint32_t format, std::uint32_t* size);
// WinQueryClipbrdFmtInfo: whether the clipboard holds data of format (for CF_TEXT a block
// or any plain text, for CF_CLIPBLOCK_X64 and CF_CLIPNAMES their block); formatInfo (may be null)
// receives CFI_POINTER.
bool QueryClipbrdFmtInfo(Hab hab, std::uint32_t format, std::uint32_t* formatInfo);

}  // namespace pm

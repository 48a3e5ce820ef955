// One of two processes of the clipboard's end-to-end test, on the X server the test started:
//   clipboard_peer put HEX TEXT [X64 [NAMES]]
//                                      puts the block of those bytes with that text (and
//                                      the CF_CLIPBLOCK_X64 block of the bytes X64 beside
//                                      it, and the CF_CLIPNAMES block of the bytes NAMES),
//                                      says "ready", and keeps serving the clipboard until
//                                      it is ended
//   clipboard_peer text TEXT           puts plain text as another program would, likewise
//   clipboard_peer get                 says what it finds: "text=0|1 block=HEX|none plain=TEXT"
//   clipboard_peer get-x64             says "x64=HEX|none" of the CF_CLIPBLOCK_X64 block
//   clipboard_peer get-names           says "names=HEX|none" of the CF_CLIPNAMES block
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "platform/probe.h"

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string ToHex(const unsigned char* bytes, std::uint32_t size) {
  std::string hex;
  char two[3];
  for (std::uint32_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    hex += two;
  }
  return hex;
}

[[noreturn]] void ServeForever() {
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pm::Sleep(1000);  // the X server asks this process for the clipboard's data
}

}  // namespace

int main(int argc, char** argv) {
  const pm::Hab hab = pm::Initialize(0);
  pm::CreateMsgQueue(hab, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "put" && argc >= 4 && argc <= 6) {
    const std::vector<unsigned char> block = FromHex(argv[2]);
    const std::vector<unsigned char> wide = FromHex(argc >= 5 ? argv[4] : "");
    const std::vector<unsigned char> names = FromHex(argc == 6 ? argv[5] : "");
    if (!pm::OpenClipbrd(hab) ||
        !pm::SetClipbrdData(hab, block.data(), static_cast<std::uint32_t>(block.size()), argv[3],
                            pm::CF_TEXT, pm::CFI_POINTER) ||
        (argc >= 5 && !pm::SetClipbrdData(hab, wide.data(), static_cast<std::uint32_t>(wide.size()),
                                          argv[3], pm::CF_CLIPBLOCK_X64, pm::CFI_POINTER)) ||
        (argc == 6 &&
         !pm::SetClipbrdData(hab, names.data(), static_cast<std::uint32_t>(names.size()), argv[3],
                             pm::CF_CLIPNAMES, pm::CFI_POINTER)) ||
        !pm::CloseClipbrd(hab)) {
      return 2;
    }
    ServeForever();
  }
  if (mode == "text" && argc == 3) {
    if (!pm::probe::SetClipboardText(argv[2])) return 2;
    ServeForever();
  }
  if (mode == "get") {
    if (!pm::OpenClipbrd(hab)) return 2;
    const bool text = pm::QueryClipbrdFmtInfo(hab, pm::CF_TEXT, nullptr);
    std::uint32_t size = 0;
    void* block = pm::QueryClipbrdData(hab, pm::CF_TEXT, &size);
    pm::CloseClipbrd(hab);
    const std::string hex =
        block != nullptr ? ToHex(static_cast<unsigned char*>(block), size) : "none";
    std::printf("text=%d block=%s plain=%s\n", text ? 1 : 0, hex.c_str(),
                pm::probe::ClipboardText().c_str());
    return 0;
  }
  if (mode == "get-x64" || mode == "get-names") {
    const bool x64 = mode == "get-x64";
    if (!pm::OpenClipbrd(hab)) return 2;
    std::uint32_t size = 0;
    void* block = pm::QueryClipbrdData(hab, x64 ? pm::CF_CLIPBLOCK_X64 : pm::CF_CLIPNAMES, &size);
    pm::CloseClipbrd(hab);
    std::printf(
        "%s=%s\n", x64 ? "x64" : "names",
        block != nullptr ? ToHex(static_cast<unsigned char*>(block), size).c_str() : "none");
    return 0;
  }
  std::fprintf(stderr,
               "usage: clipboard_peer put HEX TEXT [X64 [NAMES]] | text TEXT | get | get-x64 |"
               " get-names\n");
  return 1;
}

// Error identities and codes of the window services, drawing, the clipboard and help, and
// the return codes of the control program. Plain constants: the pure libraries may include
// this.
#pragma once

#include <cstdint>

namespace pm {

// Error identities: the code in the low 16 bits, the severity in the high 16 bits.
using ErrorId = std::uint32_t;
inline constexpr std::uint16_t SEVERITY_WARNING = 4;
inline constexpr std::uint16_t SEVERITY_ERROR = 8;
constexpr ErrorId MakeErrorId(std::uint16_t severity, std::uint16_t code) {
  return (static_cast<ErrorId>(severity) << 16) | code;
}
constexpr std::uint16_t ErrorCode(ErrorId id) {
  return static_cast<std::uint16_t>(id & 0xFFFF);
}
constexpr std::uint16_t ErrorSeverity(ErrorId id) {
  return static_cast<std::uint16_t>(id >> 16);
}

// Error codes of connections, queues and windows.
inline constexpr std::uint16_t ERR_INVALID_HWND = 0x1001;
inline constexpr std::uint16_t ERR_INVALID_HMQ = 0x1002;
inline constexpr std::uint16_t ERR_INVALID_HAB = 0x1003;
inline constexpr std::uint16_t ERR_INVALID_PARAMETER = 0x1004;
inline constexpr std::uint16_t ERR_QUEUE_EXISTS = 0x1005;
inline constexpr std::uint16_t ERR_NO_QUEUE = 0x1006;
inline constexpr std::uint16_t ERR_QUEUE_FULL = 0x1007;
inline constexpr std::uint16_t ERR_CLASS_NOT_FOUND = 0x1008;
inline constexpr std::uint16_t ERR_CREATE_REFUSED = 0x1009;    // WM_CREATE answered nonzero
inline constexpr std::uint16_t ERR_NOT_OWNER = 0x100A;         // window of another thread
inline constexpr std::uint16_t ERR_NO_WINDOW_SYSTEM = 0x100B;  // frames need the Qt thread
inline constexpr std::uint16_t ERR_RESOURCE_NOT_FOUND = 0x100C;
inline constexpr std::uint16_t ERR_PICTURE_NOT_WRITTEN = 0x100D;  // the file refused it

// Error codes of drawing.
inline constexpr std::uint16_t ERR_REGION_LOCKED = 0x2034;  // in use by another thread now
inline constexpr std::uint16_t ERR_INVALID_HPS = 0x207F;
inline constexpr std::uint16_t ERR_INVALID_HRGN = 0x2080;
inline constexpr std::uint16_t ERR_PS_BUSY = 0x20F4;         // never raised: calls serialize
inline constexpr std::uint16_t ERR_REGION_IS_CLIP = 0x20F8;  // selected as a clip region
inline constexpr std::uint16_t ERR_INVALID_HDC = 0x2100;
inline constexpr std::uint16_t ERR_INVALID_HBM = 0x2101;
inline constexpr std::uint16_t ERR_BITMAP_IN_USE = 0x2102;  // selected in another space
inline constexpr std::uint16_t ERR_INVALID_COLOR = 0x2103;
inline constexpr std::uint16_t ERR_UNSUPPORTED = 0x2104;  // an option this layer lacks

// Error codes of the clipboard.
inline constexpr std::uint16_t ERR_CLIPBOARD_NOT_OPEN = 0x1010;  // not open by this thread
inline constexpr std::uint16_t ERR_INVALID_FORMAT = 0x1011;      // not CF_TEXT, CFI_POINTER

// Why a help instance could not be made, or a panel not shown.
inline constexpr std::uint32_t HMERR_NO_LIBRARY = 0x1001;     // the file cannot be read
inline constexpr std::uint32_t HMERR_BAD_LIBRARY = 0x1002;    // it breaks the format
inline constexpr std::uint32_t HMERR_NO_HELP_TABLE = 0x1003;  // no such help table
inline constexpr std::uint32_t HMERR_NO_WINDOW_SYSTEM = 0x1004;
inline constexpr std::uint32_t HMERR_NO_PANEL = 0x1005;

// Return codes.
using ApiRet = std::uint32_t;
inline constexpr ApiRet NO_ERROR = 0;
inline constexpr ApiRet ERROR_PATH_NOT_FOUND = 3;
inline constexpr ApiRet ERROR_INVALID_HANDLE = 6;
inline constexpr ApiRet ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr ApiRet ERROR_INVALID_PARAMETER = 87;
inline constexpr ApiRet ERROR_INVALID_NAME = 123;
inline constexpr ApiRet ERROR_MAX_THRDS_REACHED = 164;
inline constexpr ApiRet ERROR_DUPLICATE_NAME = 285;
inline constexpr ApiRet ERROR_ALREADY_POSTED = 299;
inline constexpr ApiRet ERROR_ALREADY_RESET = 300;
inline constexpr ApiRet ERROR_SEM_BUSY = 301;
inline constexpr ApiRet ERROR_INVALID_THREADID = 309;
inline constexpr ApiRet ERROR_INVALID_PCLASS = 335;
inline constexpr ApiRet ERROR_INVALID_ADDRESS = 487;
inline constexpr ApiRet ERROR_TIMEOUT = 640;

}  // namespace pm

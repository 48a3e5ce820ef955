// The ids that the program's code and its resources share: resources, commands, strings,
// help panels and dialog items.
#pragma once

#include <cstdint>

// Resources.
inline constexpr std::uint32_t ID_MAINWND = 1256;  // the frame's menu, accelerators and icon
inline constexpr std::uint32_t DLG_COLUMNS = 6000;
inline constexpr std::uint32_t DLG_BINARY = 7000;
inline constexpr std::uint32_t DLG_AXIS = 8000;
inline constexpr std::uint32_t DLG_SCALE = 9000;         // "Scale Window": carried, never loaded
inline constexpr std::uint32_t DLG_SCALE_BUTTON2 = 306;  // asked for by a scale; not carried
inline constexpr std::uint32_t HELP_TABLE = 1000;
inline constexpr std::uint32_t HELP_SUBTABLE = 25000;

// Menu commands and pull-downs.
inline constexpr std::uint16_t IDM_QUIT = 258;
inline constexpr std::uint16_t IDM_HELP = 261;  // pull-down
inline constexpr std::uint16_t IDM_INSTRUCTIONS = 262;
inline constexpr std::uint16_t IDM_PRODUCT_INFO = 263;
inline constexpr std::uint16_t IDM_READ = 264;
inline constexpr std::uint16_t IDM_COLUMNS = 266;
inline constexpr std::uint16_t IDM_HEADINGS = 267;
inline constexpr std::uint16_t IDM_OPEN = 269;
inline constexpr std::uint16_t IDM_SAVEAS = 270;
inline constexpr std::uint16_t IDM_IMPORT = 271;
inline constexpr std::uint16_t IDM_FILES = 272;  // pull-down
inline constexpr std::uint16_t IDM_NEW = 273;
inline constexpr std::uint16_t IDM_PRINT = 274;
inline constexpr std::uint16_t IDM_OPTIONS = 276;  // pull-down
inline constexpr std::uint16_t IDM_BINARY = 299;
inline constexpr std::uint16_t IDM_AXIS = 300;
inline constexpr std::uint16_t IDM_CUT = 301;
inline constexpr std::uint16_t IDM_COPY = 302;
inline constexpr std::uint16_t IDM_PASTE = 303;
inline constexpr std::uint16_t IDM_SERVICES = 304;        // pull-down
inline constexpr std::uint16_t IDM_HIDE_SCALES = 307;     // no menu item
inline constexpr std::uint16_t IDM_SHOW_SCALES = 308;     // no menu item
inline constexpr std::uint16_t IDM_REPAINT = 309;         // action-bar item with an empty pull-down
inline constexpr std::uint16_t IDM_REPAINT_SCALES = 310;  // no menu item
inline constexpr std::uint16_t IDM_FIT_Y = 311;           // Options; also the F key
inline constexpr std::uint16_t IDM_AUTO_FIT_Y = 312;      // Options, a check item
inline constexpr std::uint16_t IDM_WHOLE_DATA = 313;      // Options; also the Home key
inline constexpr std::uint16_t IDM_GRID = 314;            // Options, a check item
inline constexpr std::uint16_t IDM_SAVE_PICTURE = 315;    // Files
inline constexpr std::uint16_t IDM_FOLLOW = 316;          // Files, a check item

// Strings.
inline constexpr std::uint32_t IDS_OPEN_TITLE = 10;
inline constexpr std::uint32_t IDS_SAVE_TITLE = 11;
inline constexpr std::uint32_t IDS_IMPORT_TITLE = 12;
inline constexpr std::uint32_t IDS_PICTURE_TITLE = 14;
inline constexpr std::uint32_t IDS_HELP_LIBRARY = 20;
inline constexpr std::uint32_t IDS_HELP_TITLE = 21;

// Help panels that the program asks for itself.
inline constexpr std::uint16_t PANEL_FILE_DIALOG = 20809;
inline constexpr std::uint16_t PANEL_PRODUCT_INFO = 20811;
inline constexpr std::uint16_t PANEL_INSTRUCTIONS = 20815;  // also the extended-help panel
inline constexpr std::uint16_t PANEL_KEYS_AND_MOUSE = 64023;
inline constexpr std::uint16_t PANEL_FIT_Y = 20830;
inline constexpr std::uint16_t PANEL_AUTO_FIT_Y = 20831;
inline constexpr std::uint16_t PANEL_WHOLE_DATA = 20832;
inline constexpr std::uint16_t PANEL_GRID = 20833;
inline constexpr std::uint16_t PANEL_SAVE_PICTURE = 20834;
inline constexpr std::uint16_t PANEL_FOLLOW = 20835;

// Items of the Axis dialog.
inline constexpr std::uint16_t DID_MIN_X = 8003;
inline constexpr std::uint16_t DID_MAX_X = 8004;
inline constexpr std::uint16_t DID_MIN_Y = 8005;
inline constexpr std::uint16_t DID_MAX_Y = 8006;
inline constexpr std::uint16_t DID_MAG_X = 8008;

// Items of the Binary Format dialog.
inline constexpr std::uint16_t DID_INCREMENT_COL1 = 7002;
inline constexpr std::uint16_t DID_APPEND = 7003;
inline constexpr std::uint16_t DID_FLOAT = 7004;
inline constexpr std::uint16_t DID_DOUBLE = 7005;
inline constexpr std::uint16_t DID_UBYTE = 7006;
inline constexpr std::uint16_t DID_INTEGER = 7008;
inline constexpr std::uint16_t DID_COLUMN_COUNT = 5635;
inline constexpr std::uint16_t DID_BINARY_HELP = 8002;

// Items of the Column Selection dialog: check box 6001 + k shows column k (1 to 12).
inline constexpr std::uint16_t DID_COLUMN_BASE = 6001;
inline constexpr std::uint16_t DID_COLUMNS_HELP = 6014;

// Push buttons of every dialog.
inline constexpr std::uint16_t DID_OK_BUTTON = 1;
inline constexpr std::uint16_t DID_CANCEL_BUTTON = 2;

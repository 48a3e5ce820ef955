// Off-screen copies of the client pels that lie beneath each scale window, so that
// a scale can take its marks away again without the traces being redrawn. Main
// thread only: one memory presentation space serves every copy.
#pragma once

#include <cstdint>

#include "display/scale_record.h"
#include "platform/types.h"

// Measures the screen and opens the memory device context and its presentation
// space. Once, before any other call here.
void InitSaveBitmaps();

// A new bitmap of the screen's size (or the window's, where that is larger), so that
// it never has to be made again when the client grows; null on failure.
pm::Hbm CreateSaveBitmap(std::int32_t width, std::int32_t height);

// Copies the client pels under the record's window into its bitmap.
bool SaveBeneath(pm::Hwnd client, const ScaleRecord& record);
// Copies the bitmap back over the record's place in the client.
bool RestoreBeneath(pm::Hwnd client, const ScaleRecord& record);

#include "display/scale_windows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "app/client_messages.h"
#include "app/message.h"
#include "app/report.h"
#include "app/scale_messages.h"
#include "display/grid.h"
#include "display/module_state.h"
#include "display/save_bitmaps.h"
#include "display/test_state.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/windows.h"
#include "resources/ids.h"

namespace {

std::array<ScaleRecord, 4> ScaleTable;  // by window id; ids 2 and 3 are not used
std::int32_t ScaleCount = 0;
std::array<pm::Hptr, 4> ScalePointer;  // shown while a scale is picked up
pm::Hwnd ScaleParent;                  // the client given to the last CreateScale
AxisLimits ScaleLimits{0, 0, 0, 0, 0, 0, 0, 0};

constexpr std::string_view kLabelFont = "8.Helv";
constexpr int kLabelDigits = 6;  // "%g"

LabelText GeneralLabel(double value, int digits) {
  LabelText label{};
  const auto end = std::to_chars(label.text, label.text + sizeof label.text - 1, value,
                                 std::chars_format::general, digits);
  *end.ptr = '\0';
  return label;
}

bool SameText(const LabelText& a, const LabelText& b) {
  return std::string_view(a.text) == std::string_view(b.text);
}

LabelText ToLabel(std::string_view text) {
  LabelText label{};
  text.copy(label.text, std::min(text.size(), sizeof label.text - 1));
  return label;
}

// Drops the zeros that end a fraction, and a point left with no digits after it.
void TrimFraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') digits.pop_back();
}

// A finite value rounded to a number of significant digits, written as "%g" would write
// it in either of its two forms: with an exponent, and plain (the same digits placed by
// the exponent, with zeros up to the point where it lies beyond them).
struct DigitForms {
  std::string plain, exponent;
};

DigitForms FormsOf(double value, int digits) {
  char text[64];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1).ptr;
  const std::string_view scientific(text, static_cast<std::size_t>(end - text));
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), end, exponent);
  DigitForms forms;
  forms.exponent = std::string(scientific.substr(0, e));
  TrimFraction(forms.exponent);
  forms.exponent += scientific.substr(e);
  std::string figures;
  for (const char c : scientific.substr(0, e))
    if (c >= '0' && c <= '9') figures += c;
  const auto whole = static_cast<std::size_t>(exponent + 1);
  if (exponent < 0)
    forms.plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + figures;
  else if (figures.size() <= whole)
    forms.plain = figures + std::string(whole - figures.size(), '0');
  else
    forms.plain = figures.substr(0, whole) + "." + figures.substr(whole);
  TrimFraction(forms.plain);
  if (value < 0) forms.plain.insert(0, 1, '-');
  return forms;
}

// The record of a scale window, or null for a window of this class with an id
// that names no record.
ScaleRecord* RecordOf(pm::Hwnd hwnd, std::uint16_t* id = nullptr) {
  const std::uint16_t i = pm::QueryWindowId(hwnd);
  if (id != nullptr) *id = i;
  return i < ScaleTable.size() ? &ScaleTable[i] : nullptr;
}

void QueryParentRect(pm::RectL* parent) {
  if (!pm::QueryWindowRect(ScaleParent, parent))
    ShowMessage("New Child", "Cannot Query Parent Rect");
}

void QueryOwnRect(ScaleRecord& r) {
  if (!pm::QueryWindowRect(r.hwnd, &r.rclWindow))
    ShowMessage("Set Child", "Cannot Query child Rect");
}

void Line(pm::Hps hps, pm::PointL from, pm::PointL to) {
  pm::Move(hps, from);
  pm::Line(hps, to);
}

void DrawTicks(pm::Hps hps, std::uint16_t id) {
  const ScaleRecord& r = ScaleTable[id];
  pm::SetColor(hps, pm::CLR_WHITE);
  const bool across = id == XSCALE_ID;
  const std::int32_t length = across ? r.cx : r.cy;
  const std::int32_t half = (across ? r.cy : r.cx) / 2;
  // Along the length a, at half the thickness b.
  auto at = [across](std::int32_t a, std::int32_t b) {
    return across ? pm::PointL{a, b} : pm::PointL{b, a};
  };
  Line(hps, at(0, half), at(length, half));
  for (int i = 0; i < kScaleTicks; ++i) {
    const auto t = static_cast<std::int32_t>(length / double{kScaleTicks} * i);
    Line(hps, at(t, half), at(t, half + kTickLength));
  }
}

void DrawLabel(pm::Hps hps, pm::PointL at, const LabelText& label) {
  pm::Move(hps, at);
  pm::CharString(hps, label.text);
}

std::int32_t TextWidth(pm::Hps hps, std::string_view text) {
  pm::TextBox box;
  return pm::QueryTextBox(hps, text, &box) ? box.bottomRight.x - box.bottomLeft.x : 0;
}

std::int32_t TextWidth(pm::Hps hps, const LabelText& label) {
  return TextWidth(hps, std::string_view(label.text));
}

// With the grid shown, the round values of its lines between the end labels, where they
// fit; from is where the minimum's label ends, to where the maximum's begins.
void DrawRoundLabels(pm::Hps hps, const ScaleRecord& r, std::int32_t from, std::int32_t to) {
  const auto width = [hps](std::string_view text) { return TextWidth(hps, text); };
  for (const RoundLabel& label :
       LayOutRoundLabels(ScaleLimits.MinX, ScaleLimits.MaxX, r.cx, from, to, width)) {
    pm::Move(hps, {label.left, 0});
    pm::CharString(hps, label.text);
  }
}

void PaintScale(pm::Hwnd hwnd, pm::Hps hps) {
  std::uint16_t id = 0;
  const ScaleRecord* r = RecordOf(hwnd, &id);
  if (r == nullptr) return;
  DrawTicks(hps, id);
  pm::SetColor(hps, pm::CLR_GREEN);
  pm::SetPresParam(hwnd, pm::PP_FONTNAMESIZE, kLabelFont);
  pm::SetCharDirection(hps, pm::CHDIRN_LEFTRIGHT);
  if (id == XSCALE_ID) {
    const XLabelTexts labels = FormatXLabels(ScaleLimits.MinX, ScaleLimits.MaxX);
    DrawLabel(hps, {20, 0}, labels.min);
    // The maximum ends 10 pels before the right edge.
    const std::int32_t maxLeft = r->cx - 10 - TextWidth(hps, labels.max);
    DrawLabel(hps, {maxLeft, 0}, labels.max);
    if (GridShown()) DrawRoundLabels(hps, *r, 20 + TextWidth(hps, labels.min), maxLeft);
  } else {
    // Left to right from the left edge; what passes the 20 pels is clipped.
    DrawLabel(hps, {0, r->cy - 15}, FormatLabel(ScaleLimits.MaxY));
    DrawLabel(hps, {0, 8}, FormatLabel(ScaleLimits.MinY));
  }
}

void OnPaint(pm::Hwnd hwnd) {
  const pm::Hps hps = pm::BeginPaint(hwnd, {}, nullptr);
  if (!hps) QueryLastError();
  pm::RectL parent;
  QueryParentRect(&parent);
  PaintScale(hwnd, hps);
  pm::EndPaint(hps);
}

void ApplyGeometry(ScaleRecord& r, std::uint16_t id, const pm::RectL& parent) {
  const pm::SizeL size = ScaleGeometry(id, parent);
  r.cx = size.cx;
  r.cy = size.cy;
}

void OnHide(ScaleRecord& r) {
  pm::RectL parent;
  QueryParentRect(&parent);
  if (!RestoreBeneath(ScaleParent, r)) ShowMessage("Child Hide", "Unable to put bitmap");
  QueryOwnRect(r);
}

void OnShow(ScaleRecord& r) {
  pm::RectL parent;
  QueryParentRect(&parent);
  if (!SaveBeneath(ScaleParent, r)) ShowMessage("Child Show", "Unable toget bitmap");
  // A paint's presentation space would be clipped to the update region, which is
  // empty here: the marks are drawn through one clipped to the window alone.
  const pm::Hps hps = pm::GetPS(r.hwnd);
  if (!hps) QueryLastError();
  PaintScale(r.hwnd, hps);
  pm::ReleasePS(hps);
  QueryOwnRect(r);
}

// A scale that grows covers client pels that its bitmap does not hold yet: a hide
// would put back stale pels there. The client repaints what it covers now, which
// hides both scales first and shows them over the new pels afterwards.
void OnSize(ScaleRecord& r, std::uint16_t id) {
  pm::RectL parent;
  QueryParentRect(&parent);
  const pm::SizeL old{r.cx, r.cy};
  ApplyGeometry(r, id, parent);
  if (!pm::SetWindowPos(r.hwnd, {}, r.xPos, r.yPos, r.cx, r.cy,
                        pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_NOREDRAW))
    ShowMessage("Child Position", "Unable to change child size");
  QueryOwnRect(r);
  if (r.cx > old.cx || r.cy > old.cy) {
    const pm::RectL covered{r.xPos, r.yPos, r.xPos + r.cx, r.yPos + r.cy};
    pm::InvalidateRect(ScaleParent, &covered, false);
  }
}

// The limits are only lent for the send: they are copied.
pm::MResult OnScale(const AxisLimits* lent) {
  if (lent == nullptr) return 0;
  ScaleLimits = *lent;
  return 1;
}

// XScale moves only up or down, YScale only left or right.
void OnDrop(ScaleRecord& r, std::uint16_t id, pm::PointL at) {
  if (id == XSCALE_ID) r.yPos = at.y;
  if (id == YSCALE_ID) r.xPos = at.x;
  r.fPicked = 0;
  pm::QueryWindowRect(r.hwnd, &r.rclWindow);
  pm::SetWindowPos(r.hwnd, {}, r.xPos, r.yPos, r.cx, r.cy, pm::SWP_MOVE | pm::SWP_NOREDRAW);
  pm::SetCapture(pm::HWND_DESKTOP, {});
}

// The mouse is not captured: the client drops the scale where button 1 is released
// over it.
void OnPickUp(ScaleRecord& r, std::uint16_t id) {
  r.fPicked = 1;
  App.CurrentPointer = ScalePointer[id];
  pm::SetPointer(pm::HWND_DESKTOP, App.CurrentPointer);
  if (!PostPickUp(id)) ShowMessage("Child WM_BUTTON1Down", "Cannot post to parent");
}

// Button 2 offers no dialog: the one it asks for is not among the program's
// resources, so nothing is shown.
pm::MResult ScaleDialog(pm::Hwnd hwnd) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, hwnd, nullptr, DLG_SCALE_BUTTON2, nullptr);
  if (dialog) pm::DestroyWindow(dialog);
  return 0;
}

// A scale lies over the plot: a wheel turned over it zooms the plot as it would beside it,
// so it goes on to the client at the same place of the screen.
pm::MResult PassWheelToClient(pm::Hwnd hwnd, pm::MParam mp1, pm::MParam mp2) {
  pm::WindowPos pos;
  if (!pm::QueryWindowPos(hwnd, &pos)) return 0;
  const pm::PointL at = pm::PointerOf(mp1);
  return pm::PostMsg(App.hwndClient, pm::WM_MOUSEWHEEL,
                     pm::MpFromPoint({at.x + pos.x, at.y + pos.y}), mp2)
             ? 1
             : 0;
}

pm::MResult ScaleWindowProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  std::uint16_t id = 0;
  ScaleRecord* r = RecordOf(hwnd, &id);
  if (r == nullptr) return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case pm::WM_CREATE:
    case pm::WM_SIZE:  // sizes come with UM_SIZE
      return 0;
    case pm::WM_PAINT:
      OnPaint(hwnd);
      return 1;
    case pm::WM_ERASEBACKGROUND:
      return 0;
    case pm::WM_MOUSEMOVE:
      return pm::SetPointer(pm::HWND_DESKTOP, App.CurrentPointer);
    case pm::WM_BUTTON1DOWN:
      OnPickUp(*r, id);
      return 1;
    case pm::WM_BUTTON1UP:  // over the scale itself: it stays picked up
      App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
      return 1;
    case pm::WM_BUTTON2DOWN:
      return ScaleDialog(hwnd);
    case pm::WM_MOUSEWHEEL:
      return PassWheelToClient(hwnd, mp1, mp2);
    case UM_PAINT:
      return 1;
    case UM_SCALE:
      return OnScale(LentScaleOf(mp1));
    case UM_SIZE:
      OnSize(*r, id);
      return 1;
    case UM_HIDE:
      OnHide(*r);
      return 1;
    case UM_DROP:
      OnDrop(*r, id, DropPointOf(mp1));
      return 1;
    case UM_SHOW:
      OnShow(*r);
      return 1;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

bool RegisterScaleClass(pm::Hab hab) {
  InitSaveBitmaps();
  return pm::RegisterClass(hab, "ChildClass", &ScaleWindowProc,
                           pm::CS_SYNCPAINT | pm::CS_SIZEREDRAW, 0);
}

pm::SizeL ScaleGeometry(std::uint16_t id, const pm::RectL& client) {
  if (id == XSCALE_ID) return {client.xRight - client.xLeft, kScaleThickness};
  return {kScaleThickness, client.yTop - client.yBottom};
}

pm::Hwnd CreateScale(pm::Hwnd parent, std::uint16_t id) {
  if (id >= ScaleTable.size()) return {};
  ScaleParent = parent;
  pm::RectL client;
  QueryParentRect(&client);
  ScaleRecord& r = ScaleTable[id];
  r = ScaleRecord{};
  r.rclWindow = client;
  ApplyGeometry(r, id, client);
  r.hwnd = pm::CreateWindow(parent, "ChildClass", "", pm::WS_VISIBLE, r.xPos, r.yPos, r.cx, r.cy,
                            parent, pm::HWND_TOP, id);
  r.hbmSave = CreateSaveBitmap(r.cx, r.cy);
  if (!pm::QueryWindowRect(r.hwnd, &r.rclWindow))
    ShowMessage("Child Create", "Cannot get Rectangle");
  if (!r.hwnd) return {};
  ScalePointer[id] = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false);
  if (ScalePointer[id]) ++ScaleCount;
  return r.hwnd;
}

const ScaleRecord& ScaleRecordOf(std::uint16_t id) {
  return ScaleTable.at(id);
}

std::int32_t CreatedScaleCount() {
  return ScaleCount;
}

void ResetScaleWindows() {
  ScaleTable = {};
  ScaleCount = 0;
  ScalePointer = {};
  ScaleParent = {};
  ScaleLimits = AxisLimits{0, 0, 0, 0, 0, 0, 0, 0};
}

ScaleRecord& ScaleRecordForTest(std::uint16_t id) {
  return ScaleTable.at(id);
}

pm::Hwnd& ScaleParentForTest() {
  return ScaleParent;
}

pm::Hwnd FindPickedScale() {
  for (std::int32_t i = 0; i < ScaleCount && i < static_cast<std::int32_t>(ScaleTable.size()); ++i)
    if (ScaleTable[i].fPicked) return ScaleTable[i].hwnd;
  return {};
}

bool DrawPickupBox(pm::Hps hps, std::uint16_t id, pm::PointL point) {
  if (id >= ScaleTable.size()) return false;
  const ScaleRecord& r = ScaleTable[id];
  const std::int32_t color = pm::QueryColor(hps);
  if (!pm::SetColor(hps, pm::CLR_GREEN) || !pm::Move(hps, point) ||
      !pm::Box(hps, pm::DRO_OUTLINE, {point.x + r.cx, point.y + r.cy}, 4, 4))
    return false;
  pm::SetColor(hps, color);
  return pm::SetMix(hps, pm::FM_OVERPAINT);
}

LabelText FormatLabel(float value) {
  return GeneralLabel(value, kLabelDigits);
}

XLabelTexts FormatXLabels(double min, double max) {
  XLabelTexts labels{GeneralLabel(min, kLabelDigits), GeneralLabel(max, kLabelDigits)};
  if (!SameText(labels.min, labels.max) || min == max || !std::isfinite(min) || !std::isfinite(max))
    return labels;
  // Two distinct doubles differ in 17 significant digits. Both forms of a rounding hold
  // the same digits: the ends are apart in both or in neither.
  for (int digits = kLabelDigits + 1; digits <= 17; ++digits) {
    const DigitForms low = FormsOf(min, digits), high = FormsOf(max, digits);
    if (low.exponent == high.exponent) continue;
    const bool plain = std::max(low.plain.size(), high.plain.size()) <=
                       std::max(low.exponent.size(), high.exponent.size());
    return {ToLabel(plain ? low.plain : low.exponent), ToLabel(plain ? high.plain : high.exponent)};
  }
  return labels;
}

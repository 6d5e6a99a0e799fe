#pragma once
// Internal: what an HFONT points to. The text engine's font is made on first use, so creating a
// font (and the stock fonts every new DC selects) costs no font matching until text is measured.
#include <memory>
#include <mutex>

#include "platform/gdi/gdi_object.h"
#include "platform/text/text.h"
#include "platform/text/text_font.h"

struct HFONT__ : w32::GdiObject {
  explicit HFONT__(const LOGFONTW& font);
  int Describe(int size, void* out) const override;
  const w32::TextFont& Text() const;
  std::shared_ptr<const w32::TextFont> SharedText() const;

  LOGFONTW logfont;

private:
  mutable std::once_flag m_once;
  mutable std::shared_ptr<const w32::TextFont> m_text;
};

namespace w32 {
// Registers SYSTEM_FONT and DEFAULT_GUI_FONT; called while the stock objects are made.
void MakeStockFonts();
// The font selected into a DC (the system font when none is), or null for an invalid DC.
const HFONT__* SelectedFont(HDC dc);
}  // namespace w32

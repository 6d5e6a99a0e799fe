// What a keystroke and a repaint cost in a text field of the layer's text services: a character
// typed at the end of a single-line field of 100 to 32000 characters (the field lays its whole text
// out again after each change), the same in a word-wrapped multi-line field, and drawing a field.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/win32.h"

namespace {

// A host without a window: the services only need its answers.
class BenchHost : public ITextHost {
public:
  // The default character format tells the services which fields are valid through dwMask; yHeight
  // is in twips, so 180 means 9 points, and the colour, left zero by value-initialisation, is
  // black. cbSize must be set on both structures so that the services know which version they were
  // given.
  explicit BenchHost(bool multiLine) : m_multiLine(multiLine)
  {
    m_format.cbSize = sizeof m_format;
    m_format.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    m_format.yHeight = 180;
    wcscpy(m_format.szFaceName, L"Segoe UI");
    m_paragraph.cbSize = sizeof m_paragraph;
  }
  // The host lives on the benchmark function's stack, so it exposes no other interface and its
  // reference counts are fixed at 1; the services are released before the host goes out of scope.
  HRESULT QueryInterface(REFIID, void** p) override
  {
    *p = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // No device context is offered, so the services paint only into the one handed to TxDraw.
  HDC TxGetDC() override { return nullptr; }
  INT TxReleaseDC(HDC) override { return 1; }
  BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return TRUE; }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  void TxInvalidateRect(LPCRECT, BOOL) override {}
  void TxViewChange(BOOL) override {}
  BOOL TxCreateCaret(HBITMAP, INT, INT) override { return TRUE; }
  BOOL TxShowCaret(BOOL) override { return TRUE; }
  BOOL TxSetCaretPos(INT, INT) override { return TRUE; }
  BOOL TxSetTimer(UINT, UINT) override { return TRUE; }
  void TxKillTimer(UINT) override {}
  void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
  void TxSetCapture(BOOL) override {}
  void TxSetFocus() override {}
  void TxSetCursor(HCURSOR, BOOL) override {}
  BOOL TxScreenToClient(LPPOINT) override { return TRUE; }
  BOOL TxClientToScreen(LPPOINT) override { return TRUE; }
  HRESULT TxActivate(LONG*) override { return S_OK; }
  HRESULT TxDeactivate(LONG) override { return S_OK; }
  // A single-line field is 400 by 30 pixels and a multi-line one 400 by 300; BM_DrawField reads
  // this rectangle back as its drawing bounds.
  HRESULT TxGetClientRect(LPRECT rect) override
  {
    *rect = RECT{0, 0, 400, m_multiLine ? 300 : 30};
    return S_OK;
  }
  HRESULT TxGetViewInset(LPRECT rect) override
  {
    *rect = RECT{0, 0, 0, 0};
    return S_OK;
  }
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override
  {
    *format = &m_format;
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override
  {
    *format = &m_paragraph;
    return S_OK;
  }
  COLORREF TxGetSysColor(int index) override { return GetSysColor(index); }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override
  {
    *style = TXTBACK_OPAQUE;
    return S_OK;
  }
  // 1 << 20 is 1048576 characters, well above the largest field of 32000 plus one typed character,
  // so no keystroke is refused for length.
  HRESULT TxGetMaxLength(DWORD* length) override
  {
    *length = 1 << 20;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override
  {
    *bars = m_multiLine ? WS_VSCROLL : 0;
    return S_OK;
  }
  HRESULT TxGetPasswordChar(TCHAR* c) override
  {
    *c = 0;
    return S_OK;
  }
  HRESULT TxGetAcceleratorPos(LONG* cp) override
  {
    *cp = -1;
    return S_OK;
  }
  HRESULT TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
  HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
  HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
  // The bits are filtered by the caller's mask; a single-line host reports none set, a multi-line
  // one reports multi-line with word wrap.
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override
  {
    *bits = (m_multiLine ? TXTBIT_MULTILINE | TXTBIT_WORDWRAP : 0) & mask;
    return S_OK;
  }
  HRESULT TxNotify(DWORD, void*) override { return S_OK; }
  HIMC TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(HIMC) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override
  {
    *width = 0;
    return S_OK;
  }

private:
  bool m_multiLine;
  CHARFORMAT2W m_format{};
  PARAFORMAT2 m_paragraph{};
};

// The services are created without an outer object; once ITextServices is obtained the IUnknown is
// released, leaving the caller one reference to release. The 19-character phrase is repeated and
// then cut to the exact length, e.g. 100 characters come from six copies (114) trimmed by 14. An
// empty selection at the end puts the caret after the last character.
ITextServices* MakeServices(ITextHost* host, size_t length)
{
  auto create = reinterpret_cast<PCreateTextServices>(GetProcAddress(LoadLibraryW(L"Riched20.dll"), "CreateTextServices"));
  IUnknown* unknown = nullptr;
  ITextServices* services = nullptr;
  create(nullptr, host, &unknown);
  unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&services));
  unknown->Release();
  std::wstring text;
  const std::wstring words = L"Velmora setup 安装程序 ";
  while (text.size() < length)
    text += words;
  text.resize(length);
  services->TxSetText(text.c_str());
  LRESULT result;
  services->TxSendMessage(WM_SETFOCUS, 0, 0, &result);
  services->TxSendMessage(EM_SETSEL, length, length, &result);
  return services;
}

// Each iteration types 'x' and then a backspace (character 8), so the field returns to range(0)
// characters and every iteration measures the same length; both messages count as processed items.
void TypeAtTheEnd(benchmark::State& state, bool multiLine)
{
  BenchHost host(multiLine);
  ITextServices* services = MakeServices(&host, static_cast<size_t>(state.range(0)));
  LRESULT result;
  for (auto _ : state) {
    services->TxSendMessage(WM_CHAR, L'x', 0, &result);
    services->TxSendMessage(WM_CHAR, 8, 0, &result);  // Backspace keeps the length
  }
  state.SetItemsProcessed(state.iterations() * 2);
  services->Release();
}

void BM_TypeSingleLine(benchmark::State& state)
{
  TypeAtTheEnd(state, false);
}
BENCHMARK(BM_TypeSingleLine)->Arg(100)->Arg(1000)->Arg(32000);

void BM_TypeWrappedMultiLine(benchmark::State& state)
{
  TypeAtTheEnd(state, true);
}
BENCHMARK(BM_TypeWrappedMultiLine)->Arg(1000)->Arg(10000);

void BM_DrawField(benchmark::State& state)
{
  // Lengths above 200 use the multi-line host, so 40 draws a single-line field and 2000 draws a
  // wrapped one.
  BenchHost host(state.range(0) > 200);
  ITextServices* services = MakeServices(&host, static_cast<size_t>(state.range(0)));
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 400;
  // A negative height makes the DIB top-down, with its 300 rows matching the tallest client
  // rectangle.
  info.bmiHeader.biHeight = -300;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT client;
  host.TxGetClientRect(&client);
  RECTL bounds{client.left, client.top, client.right, client.bottom};
  for (auto _ : state)
    services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr, nullptr, 0,
                     TXTVIEW_ACTIVE);
  // The previous bitmap is selected back before the DIB is deleted, because GDI does not delete a
  // bitmap that is still selected into a device context.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  services->Release();
}
BENCHMARK(BM_DrawField)->Arg(40)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// Internal: the window system's clipboard behind the layer's clipboard functions.
#include <memory>
#include <string>

namespace w32 {

class ClipboardBackend {
public:
  virtual ~ClipboardBackend() = default;
  // Offers the text (UTF-8) to other programs; the process keeps answering for it until another
  // program takes the clipboard over.
  virtual void Publish(const std::string& text) = 0;
  // The text another program offers. False while the process itself owns the clipboard, or when
  // nobody offers text: the layer's own copy is then the clipboard's content.
  virtual bool Fetch(std::string* text) = 0;
  // Whether the process still owns what it published.
  virtual bool Owns() = 0;
};

// The X CLIPBOARD selection over a connection of its own, or null when no display is reachable.
std::unique_ptr<ClipboardBackend> CreateX11Clipboard();

}  // namespace w32

#pragma once
#include "platform/win32.h"

namespace SkinUI {

// A process's DPI awareness and a window's scale factor in percent: converts skin pixels (designed
// for 96 DPI) to device pixels. MulDiv rounds halves away from zero.
class CDPI {
public:
  CDPI();
  virtual ~CDPI() = default;

  static int GetMainMonitorDPI();
  static int GetDPIOfMonitor(HMONITOR monitor);
  static int GetDPIOfMonitorNearestToPoint(POINT pt);

  PROCESS_DPI_AWARENESS GetDPIAwareness();
  BOOL SetDPIAwareness(PROCESS_DPI_AWARENESS awareness);
  UINT GetDPI() const;
  UINT GetScale() const;
  void SetScale(UINT dpi);

  int Scale(int value) const;
  int ScaleBack(int value) const;
  // Left and top are scaled; right and bottom follow from the scaled width and height, so that
  // widths do not drift by rounding.
  RECT Scale(RECT rc) const;
  void Scale(RECT* rc) const;
  void ScaleBack(RECT* rc) const;
  void Scale(POINT* pt) const;
  POINT Scale(POINT pt) const;
  void Scale(SIZE* size) const;
  SIZE Scale(SIZE size) const;

private:
  int m_nScaleFactor = 0;
  int m_nScaleFactorSDA = 0;
  PROCESS_DPI_AWARENESS m_Awareness = PROCESS_PER_MONITOR_DPI_AWARE;
};

}  // namespace SkinUI

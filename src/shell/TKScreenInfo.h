#pragma once
// The model of one display: its sizes in points, pixels and millimetres, its
// identity, its place in the screen list, its menu bar and safe area, and the
// user's calibration of its panel size. One instance serves every user of the
// same native screen object, through a registry of weak references.

#include "base/Geometry.h"
#include "objc/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace crv {
class Window;
}

class TKScreenInfo : public std::enable_shared_from_this<TKScreenInfo> {
 public:
  // The live instance of that screen object, or a new one bound to it; none
  // (with a log line) for a zero handle.
  static std::shared_ptr<TKScreenInfo> createWithNSScreen(objc::Handle screen);
  // The model of the display that holds the window; none when it is on no
  // display. A missing window raises crv::NilObjectException.
  static std::shared_ptr<TKScreenInfo> createWithWindow(const crv::Window* w);

  TKScreenInfo(const TKScreenInfo&) = delete;
  TKScreenInfo& operator=(const TKScreenInfo&) = delete;
  virtual ~TKScreenInfo();

  objc::Handle NSScreenInstance() const { return mNSScreenInstance.handle(); }
  void setNSScreenInstance(objc::Handle screen);

  // Captured when the screen is set.
  std::uint64_t directDisplayID = 0;
  base::DoubleSize systemPhysicalSizeInmm;

  double backingScaleFactor() const;
  base::DoubleSize dpi() const;
  double diagonalinmm() const;
  base::DoubleSize prefferedPhysicalSize() const;
  std::string name() const;
  bool isBuiltIn() const;
  bool isMain() const;
  std::uint32_t modelNumber() const;
  std::uint32_t serialNumber() const;
  std::uint32_t vendorNumber() const;
  base::DoubleSize pointSize() const;
  base::DoubleSize pixelSize() const;
  base::DoubleEdgeInsets safeAreaInsets() const;
  bool hasNotch() const;
  base::DoubleRect visibleFrame() const;
  base::DoubleRect frame() const;
  double menubarHeight() const;
  long index() const;
  base::DoubleRect safeFrame() const;
  bool hasMenuBar() const;

  // The calibration override: (0, 0) means none. Writing stores it in the
  // user defaults (or removes it for (0, 0)) and announces it on the bus.
  // A negative or non-finite side raises crv::InvalidArgumentException and
  // changes nothing.
  base::DoubleSize customPhysicalSizeInmm() const;
  void setCustomPhysicalSizeInmm(base::DoubleSize millimetres);
  std::string calibrationID() const;
  // Points per millimetre through the calibration, or the reported size.
  base::DoubleSize mmToPointRatio() const;
  // Points per millimetre through the size the display reports.
  base::DoubleSize systemMmToPointRatio() const;

  // The picture of the display from the display database: an NSImage not
  // owned by the caller, or 0.
  virtual objc::Handle displayIcon();
  // The file of that picture, or "" with the reason in `error`.
  virtual std::string graphicPath(std::string& error);

  // Live instances in the registry (for diagnostics and tests).
  static std::size_t registeredCount();

 protected:
  TKScreenInfo() = default;

 private:
  struct Access;
  objc::Ref mNSScreenInstance;
  mutable base::DoubleSize mcustomPhysicalSizeInmm;  // follows the user defaults' entry on a read
  mutable std::optional<base::DoubleSize> mStoredCalibration;  // the entry it was last read from or written as
  mutable base::DoubleSize mCalibrationPointSize;  // the display's size in points when it was read
};

/*
 * Wraps a GNUstep pasteboard as a drag's contents. A sent drag fills the shared drag pasteboard,
 * declaring each type the first time it is set. Drag then shows a grey tile under the pointer
 * between the source's beginDrag and endDrag. A received drag reads the pasteboard of the native
 * dragging information and maps its source's operation mask to an Action.
 */
#include "DragItem.h"

#include "DrawnControl.h"
#include "Exceptions.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Data.h"
#include "objc/ns/Pasteboard.h"
#include "objc/ns/Resources.h"
#include "objc/ns/View.h"

#include <algorithm>

namespace crv {
namespace {

// Single operation bits; DragAction compares the whole mask to each of them exactly.
constexpr unsigned long kDragOperationCopy = 1;
constexpr unsigned long kOperationLink = 2;
constexpr unsigned long kOperationMove = 16;

bool hasType(id pasteboard, const std::string& type) {
  objc::AutoreleasePool pool;
  return ns::Pasteboard(pasteboard).hasType(type);
}

// A half-transparent grey tile of the dragged rectangle, shown under the
// pointer while the drag lasts (+1).
objc::Ref dragImage(const base::IntRect& place) {
  // Each side is at least one point: a 0 by 25 place gives a 1 by 25 tile, so the image is never
  // empty.
  const base::DoubleSize size{double(std::max(place.width(), 1)), double(std::max(place.height(), 1))};
  objc::Ref image = ns::Image::make(size);
  ns::Image(image.get()).lockFocus();
  ns::Color::calibratedWhite(0.5, 0.5).set();
  ns::BezierPath::fillRect(base::DoubleRect({}, size));
  ns::Image(image.get()).unlockFocus();
  return image;
}

}  // namespace

DragItem::DragItem(DrawnControl& source, int x, int y, int width, int height)
    : source_(&source), place_{x, y, width, height} {
  objc::AutoreleasePool pool;
  const ns::Pasteboard pasteboard = ns::Pasteboard::named("NSDragPboard");
  pasteboard_ = objc::Ref::retain(pasteboard.get());
  // Declaring no types clears what an earlier drag left on the shared pasteboard. Each setter then
  // adds its own type through offer.
  pasteboard.declareTypes({});
}

DragItem::DragItem(id draggingInfo) : draggingInfo_(draggingInfo) {
  pasteboard_ = objc::Ref::retain(ns::DraggingInfo(draggingInfo).draggingPasteboard());
}

void DragItem::offer(const std::string& type) {
  // A type this item already offered is not added again, so setting text twice declares it once.
  if (std::find(offered_.begin(), offered_.end(), type) != offered_.end()) return;
  offered_.push_back(type);
  objc::AutoreleasePool pool;
  ns::Pasteboard(pasteboard_.get()).addType(type);
}

bool DragItem::TextAvailable() const { return hasType(pasteboard_.get(), kTextDragType); }

std::string DragItem::Text() const {
  objc::AutoreleasePool pool;
  return ns::Pasteboard(pasteboard_.get()).string(kTextDragType).text();
}

void DragItem::setText(const std::string& text) {
  offer(kTextDragType);
  objc::AutoreleasePool pool;
  ns::Pasteboard(pasteboard_.get()).setString(text, kTextDragType);
}

bool DragItem::FolderItemAvailable() const { return hasType(pasteboard_.get(), kFilesDragType); }

std::vector<std::string> DragItem::FolderItems() const {
  objc::AutoreleasePool pool;
  std::vector<std::string> paths;
  const ns::Array list(ns::Pasteboard(pasteboard_.get()).propertyList(kFilesDragType));
  // Anything other than an array under the files type reads as no paths.
  if (!list.isKindOf("NSArray")) return paths;
  for (id path : list) paths.push_back(objc::toString(path));
  return paths;
}

std::string DragItem::FolderItem() const {
  const auto paths = FolderItems();
  return paths.empty() ? std::string() : paths.front();
}

void DragItem::setFolderItems(const std::vector<std::string>& paths) {
  offer(kFilesDragType);
  objc::AutoreleasePool pool;
  ns::Pasteboard(pasteboard_.get()).setPropertyList(ns::Array::withStrings(paths).get(), kFilesDragType);
}

bool DragItem::RawDataAvailable(const std::string& kind) const { return hasType(pasteboard_.get(), kind); }

std::string DragItem::RawData(const std::string& kind) const {
  objc::AutoreleasePool pool;
  const ns::Data data(ns::Pasteboard(pasteboard_.get()).data(kind));
  // Without data of that kind the answer is an empty string, the same as for empty data.
  if (!data) return {};
  return data.text();
}

void DragItem::setRawData(const std::string& kind, const std::string& data) {
  offer(kind);
  objc::AutoreleasePool pool;
  ns::Pasteboard(pasteboard_.get()).setData(ns::Data::withBytes(data).get(), kind);
}

DragItem::Action DragItem::DragAction() const {
  // Drags the program starts have no dragging information and always answer Default.
  if (draggingInfo_ == nil) return Default;
  const auto mask = ns::DraggingInfo(draggingInfo_).draggingSourceOperationMask();
  // Only a mask of exactly one of these bits maps to an action. A source offering copy and move
  // together (mask 17) answers Default.
  if (mask == kDragOperationCopy) return Copy;
  if (mask == kOperationMove) return Move;
  if (mask == kOperationLink) return Link;
  return Default;
}

bool DragItem::Drag() {
  if (source_ == nullptr || draggingInfo_ != nil) {
    throw UnsupportedOperationException("DragItem.Drag: a received drag cannot be dragged again");
  }
  id view = source_->native();
  id event = ns::Application::shared().currentEvent();
  // With no view or no event being handled there is nothing to drag from, and the source's
  // beginDrag is never called.
  if (view == nil || event == nil) return false;
  objc::Ref image = dragImage(place_);
  // The image's lower-left corner, in the source's (flipped) points.
  const base::DoublePoint at{double(place_.x()), double(place_.y() + std::max(place_.height(), 1))};
  // The source's endDrag gives the answer. With place 10, 20, 30, 40 the corner computed above is
  // 10, 60; a zero height still lowers it by one.
  source_->beginDrag();
  ns::View(view).dragImage(image.get(), at, event, pasteboard_.get(), true);
  return source_->endDrag();
}

}  // namespace crv

#pragma once
// The class library's drag item: what a drag carries (text, files, raw data
// of a named kind), whether the program starts the drag from one of its
// controls or receives it, from itself or from another X client (GNUstep
// speaks XDND with them).

#include "FrameConversion.h"
#include "objc/Ref.h"
#include "objc/ns/Pasteboard.h"

#include <string>
#include <vector>

namespace crv {

class DrawnControl;

class DragItem {
 public:
  // The drag actions a received drag offers.
  enum Action { Default = 0, Copy = 1, Move = 2, Link = 3 };

  // A drag that the program starts from `source`, shown as the rectangle x,
  // y, width, height of the control (its own points). Fill it, then Drag.
  DragItem(DrawnControl& source, int x, int y, int width, int height);
  // A received drag (the native dragging information).
  explicit DragItem(id draggingInfo);
  DragItem(const DragItem&) = delete;
  DragItem& operator=(const DragItem&) = delete;

  bool TextAvailable() const;
  std::string Text() const;  // empty without text
  void setText(const std::string& text);
  // Files by their paths; FolderItem is the first of them.
  bool FolderItemAvailable() const;
  std::vector<std::string> FolderItems() const;
  std::string FolderItem() const;
  void setFolderItems(const std::vector<std::string>& paths);
  // Raw data of a kind the program names (a pasteboard type).
  bool RawDataAvailable(const std::string& kind) const;
  std::string RawData(const std::string& kind) const;
  void setRawData(const std::string& kind, const std::string& data);

  // The action the drag's source offers (received drags).
  Action DragAction() const;

  // Starts the drag from the mouse press or drag being handled and returns
  // when it ends; answers whether it was dropped on a place that took it.
  // Call it from the source's MouseDown or MouseDrag.
  bool Drag();

 private:
  void offer(const std::string& type);
  objc::Ref pasteboard_;
  id draggingInfo_ = nil;  // a received drag's information (not retained)
  DrawnControl* source_ = nullptr;
  base::IntRect place_;
  std::vector<std::string> offered_;
};

// The pasteboard types of the drag kinds.
inline constexpr const char* kTextDragType = ns::kTextPasteboardType;
inline constexpr const char* kFilesDragType = ns::kFilesPasteboardType;

}  // namespace crv

// Drag and drop of canvases and container controls: the kinds they accept
// and the native dragging messages turned into their drag events.

#include "DragItem.h"
#include "DrawnControl.h"
#include "base/Text.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Pasteboard.h"
#include "objc/ns/View.h"

#include <algorithm>

namespace crv {
namespace {

constexpr unsigned long kOperationNone = 0;
constexpr unsigned long kOperationCopy = 1;
// The native dragging-operation bit values for none, copy and generic, used in the answers to the
// drag messages.
constexpr unsigned long kOperationGeneric = 4;

std::string lowered(std::string_view text) { return base::toLowerAscii(text); }

// The extension a file type stands for: "png" for "png", ".png" and
// "public.png"; empty for every file.
std::string extensionOf(const std::string& fileType) {
  // An empty extension matches every file in takesDrag.
  if (fileType == "*" || fileType == "????") return {};
  const auto dot = fileType.rfind('.');
  // "public.png" has its last dot at 6, giving "png"; "PNG" with no dot lowers to "png".
  return lowered(dot == std::string::npos ? fileType : fileType.substr(dot + 1));
}

std::string extensionOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" and "/a/c" both give an empty
  // extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowered(path.substr(dot + 1));
}

}  // namespace

void DrawnControl::registerDragType(const std::string& type) {
  // Duplicate types are ignored. Otherwise the full list is handed to the view each time.
  if (std::find(dragTypes_.begin(), dragTypes_.end(), type) != dragTypes_.end()) return;
  dragTypes_.push_back(type);
  objc::AutoreleasePool pool;
  const ns::MutableArray types = ns::MutableArray::make();
  for (const auto& t : dragTypes_) types.add(ns::String::make(t).get());
  ns::View(native()).registerForDraggedTypes(types.get());
}

void DrawnControl::AcceptTextDrop() { registerDragType(kTextDragType); }

void DrawnControl::AcceptFileDrop(const std::string& fileType) {
  // Every call adds an entry, duplicates included, while the files type itself is registered once.
  fileTypes_.push_back(extensionOf(fileType));
  registerDragType(kFilesDragType);
}

void DrawnControl::AcceptRawDataDrop(const std::string& kind) { registerDragType(kind); }

bool DrawnControl::takesDrag(const DragItem& item) const {
  for (const auto& type : dragTypes_) {
    if (type == kFilesDragType) {
      for (const auto& path : item.FolderItems()) {
        const std::string extension = extensionOfPath(path);
        for (const auto& wanted : fileTypes_) {
          // A files drag is taken when any dragged path matches any wanted extension. With "png"
          // wanted, "/x/a.png" matches; an empty wanted entry matches every path.
          if (wanted.empty() || wanted == extension) return true;
        }
      }
    } else if (item.RawDataAvailable(type)) {
      return true;
    }
  }
  return false;
}

unsigned long DrawnControl::dragEntered(id draggingInfo) {
  DragItem item(draggingInfo);
  // Reset first, so a drag that is untaken or refused answers 0 to updates and is ignored by
  // dragExited and dragPerformed.
  dragAnswer_ = kOperationNone;
  if (!takesDrag(item)) return dragAnswer_;
  // DragEnter answering true refuses the drag, leaving the answer at none.
  if (DragEnter && DragEnter(item, item.DragAction())) return dragAnswer_;  // refused
  const auto offered = ns::DraggingInfo(draggingInfo).draggingSourceOperationMask();
  // A mask with the copy bit answers copy; a mask of 6 is returned unchanged; an empty mask
  // answers generic.
  dragAnswer_ = (offered & kOperationCopy) != 0 ? kOperationCopy : (offered != 0 ? offered : kOperationGeneric);
  return dragAnswer_;
}

void DrawnControl::dragExited(id draggingInfo) {
  const bool wasTaken = dragAnswer_ != kOperationNone;
  dragAnswer_ = kOperationNone;
  // DragExit is raised only for a drag that was answered on entry.
  if (!wasTaken) return;
  DragItem item(draggingInfo);
  if (DragExit) DragExit(item, item.DragAction());
}

bool DrawnControl::dragPerformed(id draggingInfo) {
  if (dragAnswer_ == kOperationNone) return false;
  // Reset before DropObject runs, so a later exit message raises no DragExit for this drag.
  dragAnswer_ = kOperationNone;
  DragItem item(draggingInfo);
  if (DropObject) DropObject(item, item.DragAction());
  return true;
}

}  // namespace crv

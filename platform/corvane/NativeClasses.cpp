#include "NativeClasses.h"

#include "ImageWell.h"
#include "Listbox.h"
#include "PushButton.h"
#include "ScrollBar.h"
#include "TextFieldControl.h"
#include "NativeViews.h"
#include "TextArea.h"
#include "WindowToolbar.h"
#include "WindowNative.h"

namespace crv {

void registerWindowClasses() {
  WindowNative::registerClasses();
  native_views::registerClasses();
}

void registerNativeClasses() {
  // Each accessor builds its class once and answers it from then on.
  registerWindowClasses();
  scrollViewClass();
  textViewClass();
  listboxViewClass();
  buttonClass();
  imageViewClass();
  scrollerClass();
  textFieldClass();
  toolbarDelegateClass();
}

}  // namespace crv

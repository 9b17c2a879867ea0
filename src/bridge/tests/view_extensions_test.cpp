// List boxes draw non-opaque; the Quick Look panel methods and data-source
// class forward to registered program objects, with the panel's protocol
// absent on this system.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/CorvaneListBoxHacker.h"
#include "bridge/TKQLPreviewController.h"

#include "corvane/Canvas.h"
#include "corvane/Listbox.h"
#include "corvane/NonVisualControl.h"
#include "corvane/TextArea.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/PreviewPanel.h"
#include "objc/ns/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Sends isOpaque to the view, so the answer comes from whatever implementation its class has at
// that moment.
bool answersOpaque(id view) { return ns::View(view).isOpaque(); }

// Records each panel callback in call order; accepts sets what the acceptance callback answers.
class RecordingPanelDelegate : public TKQLPreviewController::TKQLPreviewControllerDelegate {
 public:
  std::vector<std::string> calls;
  bool accepts = true;
  bool Quicklook_acceptsPanelControl(objc::Handle) override {
    calls.emplace_back("accepts");
    return accepts;
  }
  void Quicklook_beginPanelControl(objc::Handle) override { calls.emplace_back("begin"); }
  void Quicklook_endPanelControl(objc::Handle) override { calls.emplace_back("end"); }
};

// The panel's methods, which the bridge installs, are sent as the panel
// sends them, without a panel.
bool acceptsPanel(id receiver) { return ns::PreviewPanelController(receiver).acceptsPreviewPanelControl(nil); }

// Sent with a nil panel, as the panel would send it, so the instance's own answer can be checked.
long itemCount(id source) { return ns::PreviewPanelDataSource(source).numberOfPreviewItems(nil); }

id itemAt(id source, long index) { return ns::PreviewPanelDataSource(source).previewItemAtIndex(nil, index); }

}  // namespace

TEST(list_box_opacity, every_list_box_view_answers_not_opaque_also_after_a_second_hack) {
  auto window = bridge::test::shownWindow();
  auto before = window->add<crv::Listbox>(base::IntRect{0, 0, 100, 100});
  EXPECT_TRUE(answersOpaque(before->listView()));  // a table view draws opaque by itself
  CorvaneListBoxHacker::hack();
  auto after = window->add<crv::Listbox>(base::IntRect{120, 0, 100, 100});
  // The view made before the hack now answers not opaque too, so the hack changes the class's
  // method, not single views.
  EXPECT_FALSE(answersOpaque(before->listView()));
  EXPECT_FALSE(answersOpaque(after->listView()));
  // A second hack leaves the changed answer in place.
  CorvaneListBoxHacker::hack();
  EXPECT_FALSE(answersOpaque(after->listView()));
}

TEST(quick_look_bridge, without_a_registration_views_and_windows_decline_the_panel) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto canvas = window->add<crv::Canvas>(base::IntRect{0, 0, 50, 50});
  auto area = window->add<crv::TextArea>(base::IntRect{60, 0, 100, 100});
  auto list = window->add<crv::Listbox>(base::IntRect{180, 0, 100, 100});
  // Window, canvas, text view with its scroll view, and list view all answer the panel message and
  // decline when nothing is registered under their handle.
  for (id receiver : {window->native(), canvas->native(), area->textView(), area->scrollView(), list->listView()}) {
    EXPECT_FALSE(acceptsPanel(receiver)) << objc::classNameOf(receiver);
    // Begin and end are sent too, to show they run without a registration.
    ns::PreviewPanelController(receiver).beginPreviewPanelControl(nil);
    ns::PreviewPanelController(receiver).endPreviewPanelControl(nil);
  }
}

TEST(quick_look_bridge, registered_delegate_takes_control_of_the_panel) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto delegate = std::make_shared<RecordingPanelDelegate>();
  // Registering under the window's handle routes the three panel messages to this delegate in
  // order.
  TKQLPreviewController::forwardingMap()->registerObject(window->Handle(), delegate);
  EXPECT_TRUE(acceptsPanel(window->native()));
  const ns::PreviewPanelController panelController(window->native());
  panelController.beginPreviewPanelControl(nil);
  panelController.endPreviewPanelControl(nil);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"accepts", "begin", "end"}));
  // The registration is removed so the shared map does not keep it past this test.
  TKQLPreviewController::forwardingMap()->unregister(window->Handle());
}

TEST(quick_look_bridge, a_class_keeps_its_own_panel_method) {
  if (TKQLPreviewController::forwardingMap() != nullptr) {
    // The class's own method must be in place before the first hack, so the test reruns alone once
    // the map exists.
    return skelby::test::runCurrentTestAlone("a class's own panel method met by the first hack");
  }
  auto window = bridge::test::shownWindow();
  Class listClass = crv::listboxViewClass();
  // The unary plus turns the captureless lambda into a plain function pointer usable as an IMP.
  auto own = +[](id, SEL, id) -> unsigned char { return 1; };
  // In Objective-C type encodings, C@:@ means an unsigned char result, the receiver, the selector
  // and one object argument.
  class_addMethod(listClass, objc::sel("acceptsPreviewPanelControl:"), objc::functionCast<IMP>(own), "C@:@");
  TKQLPreviewController::hack();
  auto list = window->add<crv::Listbox>(base::IntRect{0, 0, 100, 100});
  EXPECT_TRUE(acceptsPanel(list->listView()));
  // The hack keeps the class's accept method, which still answers 1, and adds begin beside it.
  EXPECT_TRUE(objc::respondsTo(list->listView(), "beginPreviewPanelControl:"));
}

TEST(quick_look_bridge, second_hack_only_logs_and_protocol_absence_is_handled) {
  if (TKQLPreviewController::forwardingMap() != nullptr) {
    return skelby::test::runCurrentTestAlone("the first hack's log lines");
  }
  bridge::test::startedApplication();
  bridge::test::CapturedDiagnostics diagnostics;
  TKQLPreviewController::hack();
  Class dataSource = TKQLPreviewController::TKQLPreviewPanelDataSourceClass();
  ASSERT_NE(dataSource, Nil);
  auto* map = TKQLPreviewController::forwardingMap();
  TKQLPreviewController::hack();
  EXPECT_EQ(TKQLPreviewController::forwardingMap(), map);
  EXPECT_EQ(TKQLPreviewController::TKQLPreviewPanelDataSourceClass(), dataSource);
  // The second hack changes neither the map nor the data-source class; it only logs, so its line
  // is the last one.
  EXPECT_EQ(diagnostics.lines().back(), "TKQLPreviewController.hack we're already hacked in");
  // Without the protocol on the system, the first hack logs its absence yet still makes the
  // data-source class.
  if (objc_getProtocol("QLPreviewPanelDataSource") == nullptr) {
    EXPECT_NE(std::find(diagnostics.lines().begin(), diagnostics.lines().end(),
                        "TKQLPreviewController.hack no protocol QLPreviewPanelDataSource on this system"),
              diagnostics.lines().end());
  }
}

TEST(quick_look_data_source, answers_through_its_events_and_zero_without_them) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto source = crv::placeNonVisual<TKQLPreviewController::TKQLPreviewPanelDataSource>(*window);
  id native = objc::objectOf(source->dataSourceHandle());
  ASSERT_NE(native, nil);
  // With no handlers set, the instance answers 0 items and a nil item.
  EXPECT_EQ(itemCount(native), 0);
  EXPECT_EQ(itemAt(native, 0), nil);

  id item = objc::nsString("item");
  std::vector<std::int64_t> indexes;
  source->numberOfItems = [](objc::Handle) { return std::int64_t{3}; };
  source->itemAtIndex = [&](std::int64_t index, objc::Handle) {
    indexes.push_back(index);
    return objc::handleOf(item);
  };
  EXPECT_EQ(itemCount(native), 3);
  EXPECT_EQ(itemAt(native, 2), item);
  // The handler receives exactly the index that was asked.
  EXPECT_EQ(indexes, std::vector<std::int64_t>{2});
}

TEST(quick_look_data_source, close_then_destruction_releases_the_instance_once) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto source = crv::placeNonVisual<TKQLPreviewController::TKQLPreviewPanelDataSource>(*window);
  objc::Ref native = objc::Ref::retain(objc::objectOf(source->dataSourceHandle()));  // the test's own hold
  // The control and the test each hold one retain.
  EXPECT_EQ(ns::Object(native.get()).retainCount(), 2u);
  source->Close();
  EXPECT_EQ(source->dataSourceHandle(), 0u);
  // Close releases the control's hold and clears its handle.
  EXPECT_EQ(ns::Object(native.get()).retainCount(), 1u);
  window->removeControl(*source);
  source.reset();
  // Destroying the closed control does not release a second time.
  EXPECT_EQ(ns::Object(native.get()).retainCount(), 1u);
  EXPECT_EQ(itemCount(native.get()), 0);  // its control is gone: no items
  native.reset();
}

TEST(quick_look_data_source, before_the_hack_it_logs_and_has_no_instance) {
  if (TKQLPreviewController::forwardingMap() != nullptr) {
    return skelby::test::runCurrentTestAlone("a data source made before the hack");
  }
  auto window = bridge::test::shownWindow();
  bridge::test::CapturedDiagnostics diagnostics;
  auto source = crv::placeNonVisual<TKQLPreviewController::TKQLPreviewPanelDataSource>(*window);
  // A data source made before any hack gets no instance, and the reason is the first logged line.
  EXPECT_EQ(source->dataSourceHandle(), 0u);
  ASSERT_FALSE(diagnostics.lines().empty());
  EXPECT_EQ(diagnostics.lines()[0],
            "TKQLPreviewController.TKQLPreviewPanelDataSource.create We've not hacked into the Corvane Window or "
            "TextView yet");
}

TEST(extension_type_encodings, added_methods_carry_the_types_of_their_real_arguments) {
  bridge::test::startedApplication();
  CorvaneListBoxHacker::hack();
  TKQLPreviewController::hack();
  const std::string rect = objc::kNSRectEncoding;
  const struct {
    Class cls;
    const char* selector;
    std::string types;
  } cases[] = {
      {crv::listboxViewClass(), "isOpaque", "C@:"},
      {crv::listboxViewClass(), "acceptsPreviewPanelControl:", "C@:@"},
      {crv::listboxViewClass(), "beginPreviewPanelControl:", "v@:@"},
      {crv::listboxViewClass(), "endPreviewPanelControl:", "v@:@"},
      {TKQLPreviewController::TKQLPreviewPanelDataSourceClass(), "numberOfPreviewItemsInPreviewPanel:", "q@:@"},
      {TKQLPreviewController::TKQLPreviewPanelDataSourceClass(), "previewPanel:previewItemAtIndex:", "@@:@q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(objc::declaredTypes(c.cls, c.selector), c.types) << c.selector;
  }
  // The same selector as GNUstep itself declares it.
  EXPECT_EQ(objc::declaredTypes(crv::listboxViewClass(), "isOpaque"),
            objc::declaredTypes(objc::classNamed("NSView"), "isOpaque"));
}

TEST(quick_look_data_source, failing_event_handler_is_reported_and_answers_zero) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto source = crv::placeNonVisual<TKQLPreviewController::TKQLPreviewPanelDataSource>(*window);
  source->numberOfItems = [](objc::Handle) -> std::int64_t { throw std::runtime_error("count failed"); };
  int reported = 0;
  bridge::test::startedApplication().UnhandledException = [&](const std::exception_ptr&) { return ++reported > 0; };
  // The thrown exception reaches UnhandledException once, and the count answers 0.
  EXPECT_EQ(itemCount(objc::objectOf(source->dataSourceHandle())), 0);
  EXPECT_EQ(reported, 1);
  bridge::test::startedApplication().UnhandledException = nullptr;
}

TEST(quick_look_data_source, a_second_create_replaces_the_instance_and_its_registration) {
  auto window = bridge::test::shownWindow();
  TKQLPreviewController::hack();
  auto source = crv::placeNonVisual<TKQLPreviewController::TKQLPreviewPanelDataSource>(*window);
  objc::Ref first = objc::Ref::retain(objc::objectOf(source->dataSourceHandle()));
  // A second create makes a new instance and releases the first, leaving only the test's hold on
  // it.
  source->create();
  ASSERT_NE(source->dataSourceHandle(), 0u);
  EXPECT_NE(source->dataSourceHandle(), first.handle());
  EXPECT_EQ(ns::Object(first.get()).retainCount(), 1u);  // only the test's hold is left
  // The first instance's registration is removed, so the map holds only the new one.
  EXPECT_EQ(TKQLPreviewController::forwardingMap()->lookup(first.handle()).lock(), nullptr);
  EXPECT_EQ(TKQLPreviewController::forwardingMap()->size(), 1u);
}

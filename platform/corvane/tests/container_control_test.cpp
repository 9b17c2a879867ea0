// Container controls hold controls in their own coordinates, embed in a
// window or within another control with their own size or a given one, open
// their children first, follow their locks when their parent is resized,
// paint opaque or let the window show through, and take part in the window's
// Tab order, by tab index or by the window's reading-order list.
#include "ControlWindow.h"

#include "corvane/Canvas.h"
#include "corvane/ContainerControl.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/GroupBox.h"
#include "corvane/Label.h"
#include "corvane/TextFieldControl.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

class ContainerTest : public ControlWindow {};

// A container with its own design: 200 by 100, a label at 10, 10 inside.
class Panel : public crv::ContainerControl {
 public:
  Panel(crv::Window& window, std::vector<std::string>* log = nullptr)
      : crv::ContainerControl(window, base::IntRect{0, 0, 200, 100}) {
    label = add<crv::Label>(base::IntRect{10, 10, 80, 20}, "inside");
    if (log != nullptr) {
      label->Opening = [log] { log->push_back("label"); };
      Opening = [log] { log->push_back("panel"); };
    }
  }
  std::shared_ptr<crv::Label> label;
};

TEST_F(ContainerTest, children_measure_from_the_container_wherever_it_is_embedded) {
  auto panel = std::make_shared<Panel>(*window);
  panel->EmbedWithin(*window, 50, 40);  // its own size
  EXPECT_EQ(panel->Bounds(), (base::IntRect{50, 40, 200, 100}));
  EXPECT_EQ(panel->label->Bounds(), (base::IntRect{10, 10, 80, 20}));
  EXPECT_EQ(panel->label->Host(), panel.get());

  // Within a canvas, at a place in the canvas's points and a given size.
  auto canvas = window->add<crv::Canvas>(base::IntRect{100, 150, 300, 140});
  panel->EmbedWithin(*canvas, 20.9, 10.2, 150.7, 90);
  EXPECT_EQ(panel->Bounds(), (base::IntRect{120, 160, 150, 90}));  // window points, fractions dropped
  EXPECT_EQ(panel->Parent(), canvas.get());
  EXPECT_EQ(panel->label->Bounds(), (base::IntRect{10, 10, 80, 20}));
  EXPECT_EQ(window->Controls().size(), 2u);  // the canvas and the panel, once

  // A control moved into another control of the container keeps its place.
  auto inner = panel->add<crv::Canvas>(base::IntRect{40, 30, 100, 50});
  panel->label->setParent(inner.get());
  EXPECT_EQ(panel->label->Bounds(), (base::IntRect{10, 10, 80, 20}));
  inner->setLeft(50);
  EXPECT_EQ(panel->label->Left(), 20);  // it moved with its parent
  show();
  // On screen where the coordinates say.
  EXPECT_EQ(screenX(*panel->label, 0), window->Left() + 120 + 20);
}

TEST_F(ContainerTest, children_open_before_their_container_and_the_window) {
  std::vector<std::string> log;
  auto fresh = std::make_shared<crv::Window>(crv::Window::Options{});
  auto panel = std::make_shared<Panel>(*fresh, &log);
  panel->EmbedWithin(*fresh, 0, 0);
  fresh->Opening = [&] { log.push_back("window"); };
  EXPECT_TRUE(log.empty());
  fresh->open();
  EXPECT_EQ(log, (std::vector<std::string>{"label", "panel", "window"}));
  // Embedded in an open window, a container opens at once.
  log.clear();
  auto late = std::make_shared<Panel>(*fresh, &log);
  late->EmbedWithin(*fresh, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"label", "panel"}));
}

TEST_F(ContainerTest, embedding_within_a_control_of_another_window_is_refused) {
  auto other = crv::makeWindow<crv::Window>(crv::Window::Options{});
  auto canvas = other->add<crv::Canvas>(base::IntRect{0, 0, 50, 50});
  auto panel = std::make_shared<Panel>(*window);
  EXPECT_THROW(panel->EmbedWithin(*canvas, 0, 0), crv::InvalidArgumentException);
  EXPECT_THROW(panel->EmbedWithin(*other, 0, 0), crv::InvalidArgumentException);
}

TEST_F(ContainerTest, locked_edges_keep_their_distance_when_the_parent_grows) {
  using crv::Edges;
  struct Case {
    Edges locked;
    base::IntRect after;  // in a host grown by 100 x 50 from 420 x 300
  };
  const Case cases[] = {
      {Edges::Left | Edges::Top, {20, 20, 60, 30}},
      {Edges::Right | Edges::Bottom, {120, 70, 60, 30}},
      {Edges::Left | Edges::Top | Edges::Right, {20, 20, 160, 30}},
      {Edges::All, {20, 20, 160, 80}},
      {Edges::Top | Edges::Right, {120, 20, 60, 30}},
      {Edges::Left | Edges::Bottom, {20, 70, 60, 30}},
  };
  std::vector<std::shared_ptr<crv::Label>> labels;
  for (const auto& c : cases) {
    auto label = window->add<crv::Label>(base::IntRect{20, 20, 60, 30});
    label->setLockedEdges(c.locked);
    labels.push_back(label);
  }
  // The same inside a group box that grows with the window: its children
  // follow the box.
  auto group = window->add<crv::GroupBox>(base::IntRect{200, 100, 200, 150}, "Calibration");
  group->setLockRight(true);
  auto field = window->add<crv::TextField>(base::IntRect{220, 140, 100, 22});
  field->setParent(group.get());
  field->setLockRight(true);
  EXPECT_EQ(field->Bounds(), (base::IntRect{220, 140, 100, 22}));
  show();
  window->setBounds(base::IntRect{window->Left(), window->Top(), 520, 350});
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(labels[i]->Bounds(), c.after) << "edges " << static_cast<unsigned>(c.locked);
  }
  EXPECT_EQ(group->Bounds(), (base::IntRect{200, 100, 300, 150}));
  EXPECT_EQ(field->Bounds(), (base::IntRect{220, 140, 200, 22}));
}

// A drawn control hears of each change of its size once: set by its owner,
// or made by a lock as its parent grows; a move alone is no resize.
TEST_F(ContainerTest, a_drawn_control_hears_each_change_of_its_size_once) {
  auto panel = std::make_shared<Panel>(*window);
  panel->EmbedWithin(*window, 10, 10);
  auto inner = panel->add<crv::Canvas>(base::IntRect{0, 0, 200, 100});
  inner->setLockRight(true);
  inner->setLockBottom(true);
  int panelResizes = 0, innerResizes = 0;
  panel->Resized = [&] { ++panelResizes; };
  inner->Resized = [&] { ++innerResizes; };
  show();
  struct Case {
    const char* change;
    std::function<void()> make;
    int panelResizes, innerResizes;
  };
  const Case cases[] = {
      {"moved", [&] { panel->setLeft(30); }, 0, 0},
      {"higher", [&] { panel->setHeight(160); }, 1, 1},
      {"wider and lower", [&] { panel->setBounds({30, 10, 260, 120}); }, 1, 1},
      {"the same size", [&] { panel->setBounds({30, 10, 260, 120}); }, 0, 0},
      {"inner only", [&] { inner->setWidth(90); }, 0, 1},
  };
  for (const Case& c : cases) {
    panelResizes = innerResizes = 0;
    c.make();
    EXPECT_EQ(panelResizes, c.panelResizes) << c.change;
    EXPECT_EQ(innerResizes, c.innerResizes) << c.change;
  }
}

bool isGreen(Pixel p) { return p.green > 200 && p.red < 60 && p.blue < 60; }
bool isBackground(Pixel p) { return p == Pixel{236, 236, 236}; }
bool isWhite(Pixel p) { return p == Pixel{255, 255, 255}; }

TEST_F(ContainerTest, an_opaque_container_erases_its_area_and_a_transparent_one_shows_the_window) {
  window->Paint = [](crv::Graphics& g) {
    g.setDrawingColor(crv::Color::rgb(0, 255, 0));
    g.FillRectangle(0, 0, g.Width(), g.Height());
  };
  auto opaque = std::make_shared<Panel>(*window);
  opaque->EmbedWithin(*window, 10, 10);
  opaque->setTransparent(false);
  auto coloured = std::make_shared<Panel>(*window);
  coloured->EmbedWithin(*window, 10, 120);
  coloured->setTransparent(false);
  coloured->setHasBackgroundColor(true);
  coloured->setBackgroundColor(crv::kWhite);
  auto clear = std::make_shared<Panel>(*window);
  clear->EmbedWithin(*window, 220, 10);
  show();
  auto corner = [&](const crv::Control& c) { return grab(c).at(screenX(c, 150), screenY(c, 80)); };
  EXPECT_TRUE(isBackground(corner(*opaque)));
  EXPECT_TRUE(isWhite(corner(*coloured)));
  EXPECT_TRUE(isGreen(corner(*clear)));
  // Hidden, a container and its children show the window.
  opaque->setVisible(false);
  settle();
  EXPECT_TRUE(isGreen(corner(*opaque)));
  EXPECT_FALSE(opaque->label->Visible() && opaque->Visible());
}

TEST_F(ContainerTest, tab_visits_the_stops_in_tab_order_children_after_their_parent) {
  // Window order: a (2), group (1) holding c (1) and b (0), container (3)
  // holding d; e takes no tab stop.
  auto a = window->add<crv::TextField>(base::IntRect{10, 10, 100, 22});
  a->setTabIndex(2);
  auto group = window->add<crv::GroupBox>(base::IntRect{10, 40, 200, 100}, "Group");
  group->setTabIndex(1);
  auto b = window->add<crv::TextField>(base::IntRect{20, 70, 80, 22});
  auto c = window->add<crv::TextField>(base::IntRect{110, 70, 80, 22});
  b->setParent(group.get());
  c->setParent(group.get());
  b->setTabIndex(0);
  c->setTabIndex(1);
  auto panel = std::make_shared<Panel>(*window);
  panel->EmbedWithin(*window, 220, 40);
  panel->setTabIndex(3);
  auto d = panel->add<crv::TextField>(base::IntRect{10, 40, 100, 22});
  auto e = window->add<crv::TextField>(base::IntRect{10, 160, 100, 22});
  e->setTabIndex(0);
  e->setTabStop(false);
  const std::vector<crv::TextField*> order = {b.get(), c.get(), a.get(), d.get()};
  show();
  b->SetFocus();
  ASSERT_TRUE(eventually([&] { return b->HasFocus(); }));
  for (std::size_t i = 1; i <= order.size(); ++i) {
    skelby::test::pressKeys("Tab");
    crv::TextField* next = order[i % order.size()];
    EXPECT_TRUE(eventually([&] { return next->HasFocus(); })) << "stop " << i;
  }
  skelby::test::pressKeys("shift+Tab");
  EXPECT_TRUE(eventually([&] { return d->HasFocus(); }));
  EXPECT_FALSE(e->HasFocus());
}

// The window's list orders Tab as it is given: a listed group brings the
// fields inside it that the list leaves out, in their tab order, and a
// listed field inside a group stands where the list puts it; what the list
// leaves out comes last, by tab index.
TEST_F(ContainerTest, a_reading_order_list_orders_tab_with_what_lies_inside_each_listed_control) {
  auto top = window->add<crv::TextField>(base::IntRect{10, 10, 100, 22});
  auto group = window->add<crv::GroupBox>(base::IntRect{10, 40, 300, 100}, "Group");
  auto second = window->add<crv::TextField>(base::IntRect{120, 70, 80, 22});
  auto first = window->add<crv::TextField>(base::IntRect{20, 70, 80, 22});
  auto listedInside = window->add<crv::TextField>(base::IntRect{210, 70, 80, 22});
  for (const auto& field : {second, first, listedInside}) field->setParent(group.get());
  first->setTabIndex(0);
  second->setTabIndex(1);
  auto unlisted = window->add<crv::TextField>(base::IntRect{10, 160, 100, 22});
  auto bottom = window->add<crv::TextField>(base::IntRect{120, 160, 100, 22});
  window->setTabOrder({top, group, bottom, listedInside});
  const std::vector<crv::TextField*> order = {top.get(), first.get(), second.get(), bottom.get(),
                                              listedInside.get(), unlisted.get()};
  show();
  top->SetFocus();
  ASSERT_TRUE(eventually([&] { return top->HasFocus(); }));
  for (std::size_t i = 1; i <= order.size(); ++i) {
    skelby::test::pressKeys("Tab");
    crv::TextField* next = order[i % order.size()];
    EXPECT_TRUE(eventually([&] { return next->HasFocus(); })) << "stop " << i;
  }
  skelby::test::pressKeys("shift+Tab");
  EXPECT_TRUE(eventually([&] { return unlisted->HasFocus(); }));
}

TEST_F(ContainerTest, a_reading_order_list_refuses_another_windows_control_a_control_twice_and_none) {
  auto field = window->add<crv::TextField>(base::IntRect{10, 10, 100, 22});
  auto other = crv::makeWindow<crv::Window>(
      crv::Window::Options{crv::Window::Kind::Document, base::IntRect{700, 150, 200, 100}, "Other"});
  auto foreign = other->add<crv::TextField>(base::IntRect{10, 10, 100, 22});
  EXPECT_THROW(window->setTabOrder({field, foreign}), crv::InvalidArgumentException);
  EXPECT_THROW(window->setTabOrder({field, field}), crv::InvalidArgumentException);
  EXPECT_THROW(window->setTabOrder({field, nullptr}), crv::InvalidArgumentException);
  EXPECT_TRUE(window->TabOrder().empty()) << "a refused list changes nothing";
  window->setTabOrder({field});
  EXPECT_EQ(window->TabOrder(), std::vector<crv::Control*>{field.get()});
  window->removeControl(*field);
  EXPECT_TRUE(window->TabOrder().empty()) << "a removed control leaves the list";
  other->Close();
}

}  // namespace
